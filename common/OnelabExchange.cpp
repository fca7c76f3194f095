// common/OnelabExchange.cpp: stand-in for the OneLab exchange of the solver.
// Errors: Msg_Error "OneLab exchange is not yet available" on -onelab.
#include "OnelabExchange.h"
#include "Message.h"

void Msg_ConnectOnelab(const char *name, const char *address)
{
  Msg_Error("OneLab exchange is not yet available (-onelab %s)", name);
}

const char *Msg_OnelabStringValue(const char *name) { return nullptr; }
const char *Msg_OnelabClientName() { return ""; }
const char *Msg_OnelabAction() { return ""; }
void Msg_DeclareOnelabCommands() {}
int Msg_OnelabIsRemote() { return 0; }
void Msg_OnelabReport(int kind, const char *text) {}
void Msg_OnelabProgress(int current, int total, const char *text) {}
