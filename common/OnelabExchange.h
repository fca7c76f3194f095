// common/OnelabExchange.h: the message layer's OneLab operations (option -onelab).
// The OneLab exchange is not yet available in this build: Msg_ConnectOnelab reports that
// and Msg.onelabClient stays null, so every query answers "no client".
#ifndef KESTRUM_ONELABEXCHANGE_H
#define KESTRUM_ONELABEXCHANGE_H

void Msg_ConnectOnelab(const char *name, const char *address);
// Msg_OnelabStringValue: the value of a string parameter, or null without a client.
const char *Msg_OnelabStringValue(const char *name);
// Msg_OnelabClientName / Msg_OnelabAction: "" without a client.
const char *Msg_OnelabClientName();
const char *Msg_OnelabAction();
void Msg_DeclareOnelabCommands();

// Routing of the message layer to a remote client (kind 0 info, 1 warning, 2 error).
int Msg_OnelabIsRemote();
void Msg_OnelabReport(int kind, const char *text);
void Msg_OnelabProgress(int current, int total, const char *text);

#endif
