// common/SocketLink.cpp: stand-in for the monitor socket link.
// Errors: Msg_Error "Socket link to a monitor is not yet available" on -socket.
#include "SocketLink.h"
#include "Message.h"

int MonitorSocketClient::sendFrame(int type, const char *body, int length) { return -1; }

void Msg_ConnectSocket(const char *name)
{
  Msg_Error("Socket link to a monitor is not yet available (-socket %s)", name);
}

void Msg_CloseSocketClient() {}
void Msg_SendOptionText(int index, const char *text) {}
void Msg_AskClientToLoadFile(const char *fileName) {}
