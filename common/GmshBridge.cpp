// common/GmshBridge.cpp: mesher library start, stop and message bridge.
// State: the installed bridge (one per run) and whether the library runs.
#include "GmshBridge.h"
#include "Message.h"

#include <gmsh.h>
#include <vector>

// Carries the mesher library's log to the message layer and tracks whether the library runs.
// Start, flush, discard and stop all test the running flag, so repeated starts and calls outside a
// run do nothing. The handler is kept as a plain pointer and never freed here, so it must outlive
// the last flush, including the one made by Gmsh_Finalize.
static GmshMsg *bridgeHandler = nullptr;
static int gmshRunning = 0;

void GmshMsg::operator()(std::string level, std::string message)
{
  if(level == "Fatal")
    Msg_Fatal("%s", message.c_str());
  else if(level == "Error")
    Msg_Error("%s", message.c_str());
  else if(level == "Warning")
    Msg_Warning("%s", message.c_str());
  else
    Msg_Info("%s", message.c_str());
}

void Gmsh_SplitLogLine(const std::string &line, std::string &level, std::string &text)
{
  size_t colon = line.find(": ");
  size_t blank = line.find(' ');
  // The level must be a single word: "Warning: a: b" splits into "Warning" and "a: b", while "Mesh
  // done: 5" has a blank before the colon and stays whole with an empty level.
  if(colon == std::string::npos || (blank != std::string::npos && blank < colon)) {
    level.clear();
    text = line;
    return;
  }
  level = line.substr(0, colon);
  text = line.substr(colon + 2);
}

void Gmsh_Initialize()
{
  if(gmshRunning) return;
  gmsh::initialize(0, nullptr, false);
  gmsh::option::setNumber("General.Terminal", 0);
  gmsh::logger::start();
  gmshRunning = 1;
}

void Gmsh_SetMessageHandler(GmshMsg *handler) { bridgeHandler = handler; }

int Gmsh_FlushMessages()
{
  if(!gmshRunning) return 0;
  std::vector<std::string> lines;
  gmsh::logger::get(lines);
  // get() does not empty the log: restart it so each line is handed on once.
  Gmsh_DiscardMessages();
  int errors = 0;
  for(const std::string &line : lines) {
    std::string level, text;
    Gmsh_SplitLogLine(line, level, text);
    // Counted even when no handler is installed to receive the line.
    errors += level == "Error";
    if(bridgeHandler) (*bridgeHandler)(level, text);
  }
  return errors;
}

void Gmsh_DiscardMessages()
{
  if(!gmshRunning) return;
  gmsh::logger::stop();
  gmsh::logger::start();
}

void Gmsh_ReportFailure(const std::string &what)
{
  // A nonzero count means the log already told of the failure. When the library is not running the
  // count is 0, so the text is still reported.
  if(Gmsh_FlushMessages()) return;
  if(bridgeHandler)
    (*bridgeHandler)("Error", what);
  else
    Msg_Error("%s", what.c_str());
}

void Gmsh_Finalize()
{
  if(!gmshRunning) return;
  // Must come before the flag is cleared, or the flush would return at once and the last lines
  // would be lost.
  Gmsh_FlushMessages();
  gmsh::logger::stop();
  gmshRunning = 0;
  gmsh::finalize();
}
