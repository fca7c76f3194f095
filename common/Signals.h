// common/Signals.h: the stop signals (SIGINT, SIGTERM, SIGHUP) of a run.
// The first one asks the run to stop at its next safe point (between operations, time steps,
// iterations and post-operation prints), where "Stopped by signal %d" is reported as an error
// and the run ends with status 1; a second one ends the process at once, its open temporary
// files removed and nothing renamed over an earlier result.
#ifndef KESTRUM_SIGNALS_H
#define KESTRUM_SIGNALS_H

// Sig_InstallStopHandlers: catches the stop signals from now on (after the numerical
// libraries started, so that none of them takes these signals over).
// In: none.  State: the signal dispositions of the process.  On failure: Msg_Warning naming
//     the signal, which then keeps its default action.
void Sig_InstallStopHandlers();

// Sig_StopRequested: the stop signal received so far, 0 when none.
// In: none.  State: reads the flag the handler sets.  Never fails.
int Sig_StopRequested();

// Sig_StopAtSafePoint: for the loops, at a point where no file is half written: 1 when a stop
// signal came, after Msg_Error("Stopped by signal %d") on the first such call (which ends the
// run with status 1 once exit-on-error is set); 0 otherwise.
// In: none.  State: reads the handler's flag, remembers that the stop was reported.
int Sig_StopAtSafePoint();

#endif
