// Numeric/Min1D.h: one-dimensional minimisation: a downhill bracket of a minimum and GSL's
// Brent minimiser on it. Used by the mesh adaptation (post/Adaptation.cpp) and by the
// ellipse projection built-in (assembly/F_Coord.cpp).
// Errors: Msg_Error "MIN1D not converged: f(%g) = %g"; the point reached is still returned.
#ifndef KESTRUM_MIN1D_H
#define KESTRUM_MIN1D_H

// The function minimised: F(x, Data).
typedef double (*Min1D_Function)(double x, void *Data);

// Min1D_Bracket: expands the pair *a, *b downhill into a bracket *a, *b, *c whose inner
// point *b has F below F(*a) and F(*c) (golden-ratio steps 1.618034 with parabolic steps at
// most 100 times the last one). The bracket may run either way (*c < *a when F falls to
// the left). Ties or values that are not finite end the search with a bracket that does not
// strictly enclose a minimum; MIN1D then says so.
// State: none.  On failure: none (F's own errors stay with F).
void Min1D_Bracket(double *a, double *b, double *c, Min1D_Function F, void *Data);

// MIN1D: the minimum of F in the bracket (a, b, c) (b inside, a and c in either order) by
// GSL's Brent minimiser, at most 100 iterations, converged when the interval is below Tol
// (absolute and relative). A bracket narrower than Tol gives *XMin = a at once. Returns
// F(*XMin).
// State: GSL's error handler is switched off during the search and put back after it.
// On failure: Msg_Error("MIN1D not converged: f(%g) = %g") with the point reached (also for
//        a bracket that does not enclose a minimum); that point and its value are returned.
//        A flat bracket (F(b) equal to the lower end value) returns b without a message.
double MIN1D(double a, double b, double c, Min1D_Function F, void *Data, double Tol, double *XMin);

#endif
