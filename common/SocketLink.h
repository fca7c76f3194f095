// common/SocketLink.h: the TCP link to an outside monitor (option -socket).
// The monitor link is not yet available in this build: Msg_ConnectSocket reports that and
// Msg.socketClient stays null, so every other operation here does nothing.
#ifndef KESTRUM_SOCKETLINK_H
#define KESTRUM_SOCKETLINK_H

class MonitorSocketClient {
 public:
  // sendFrame: one frame (type, length, body); returns the bytes sent or -1.
  int sendFrame(int type, const char *body, int length);
};

void Msg_ConnectSocket(const char *name);
void Msg_CloseSocketClient();
void Msg_SendOptionText(int index, const char *text);
void Msg_AskClientToLoadFile(const char *fileName);

#endif
