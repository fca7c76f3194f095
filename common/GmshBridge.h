// common/GmshBridge.h: the solver's adapter over the mesher library (Gmsh public API).
// The library never writes to the console itself: its messages are collected by its logger
// and handed, after each call, to the installed GmshMsg bridge, which passes them to the
// message layer. Library errors (thrown as text) are caught here and reported as errors.
#ifndef KESTRUM_GMSHBRIDGE_H
#define KESTRUM_GMSHBRIDGE_H

#include <string>

// GmshMsg: receives one mesher message. "Fatal" goes to Msg_Fatal, "Error" to Msg_Error,
// "Warning" to Msg_Warning, any other level word to Msg_Info; the text is never a format.
class GmshMsg {
 public:
  virtual ~GmshMsg() {}
  virtual void operator()(std::string level, std::string message);
};

// Gmsh_Initialize: starts the library quietly and starts its logger.
void Gmsh_Initialize();
// Gmsh_SetMessageHandler: the bridge that receives every later message (null: none).
void Gmsh_SetMessageHandler(GmshMsg *handler);
// Gmsh_FlushMessages: hands the logged lines to the bridge, in order; gives the number of
// error lines among them.
int Gmsh_FlushMessages();
// Gmsh_Finalize: flushes, then shuts the library down; nothing when it is not running.
void Gmsh_Finalize();
// Gmsh_SplitLogLine: level word and text of one logger line ("Warning: text").
void Gmsh_SplitLogLine(const std::string &line, std::string &level, std::string &text);

// Gmsh_DiscardMessages: drops the logged lines unread (after a call whose failure is an
// answer, not an error).
void Gmsh_DiscardMessages();

// Gmsh_ReportFailure: a library call threw: hands on the log, and the thrown text as "Error"
// unless the log already carried an error.
void Gmsh_ReportFailure(const std::string &what);

// Gmsh_Call: runs one library call, reports a library failure as an error, then hands on the
// log. Returns 1 on success, 0 when the library failed.
template <class F> int Gmsh_Call(F call)
{
  try {
    call();
  }
  catch(const std::string &what) {
    Gmsh_ReportFailure(what);
    return 0;
  }
  catch(...) {
    Gmsh_ReportFailure("Mesher library call failed");
    return 0;
  }
  Gmsh_FlushMessages();
  return 1;
}

#endif
