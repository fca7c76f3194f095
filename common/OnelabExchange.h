// common/OnelabExchange.h: the message layer's OneLab operations (option -onelab). Every
// operation does nothing, or answers "no client", when Msg.onelabClient is null.
#ifndef KESTRUM_ONELABEXCHANGE_H
#define KESTRUM_ONELABEXCHANGE_H

#include <map>
#include <string>
#include <vector>

struct Constant;
struct Group;
namespace onelab { class parameter; }

// The attributes of one DefineConstant or DefineGroup entry, collected by the parser.
typedef std::map<std::string, std::vector<double>> OnelabNumberAttributes;
typedef std::map<std::string, std::vector<std::string>> OnelabTextAttributes;

// Msg_ConnectOnelab: a remote client for a non-empty address, else a local client "Kestrum"
// filled from the database file name.
void Msg_ConnectOnelab(const char *name, const char *address);
// Msg_OnelabClientName / Msg_OnelabAction: "" without a client (or without the action).
const char *Msg_OnelabClientName();
const char *Msg_OnelabAction();
// Msg_OnelabStringValue: *variable becomes a new copy (Malloc, the caller frees it) of the
// string parameter's value, or null when absent or empty; its old content is not freed.
void Msg_OnelabStringValue(const char *name, char **variable);
std::string Msg_OnelabFullName(const char *name, const OnelabTextAttributes &text);
void Msg_CopyOnelabAttributes(onelab::parameter &p, const OnelabNumberAttributes &numbers,
                              const OnelabTextAttributes &text);
// The shares: the front end's value wins unless ReadOnly; the value may change.
void Msg_ShareOnelabConstant(Constant *c, const OnelabNumberAttributes &numbers,
                             const OnelabTextAttributes &text);
void Msg_ShareOnelabGroup(Group *g, const OnelabNumberAttributes &numbers,
                          const OnelabTextAttributes &text);
void Msg_ShareOnelabFunction(const char *name, const OnelabNumberAttributes &numbers,
                             const OnelabTextAttributes &text);
// Msg_AskOnelabRefresh: value appended to the number's history, "Gmsh/Action" "refresh".
void Msg_AskOnelabRefresh(const char *name, double value);
// Msg_AskOnelabRefreshOfClient: the same for the client's name followed by suffix (the
// solver's own histories: "/Time", "/Residual", ...); nothing is built without a client.
void Msg_AskOnelabRefreshOfClient(const char *suffix, double value);
// Msg_OnelabStringChoices: value added once to the string's choices and made its value.
void Msg_OnelabStringChoices(const char *name, const char *kind, const char *value);
// Msg_DeclareOnelabCommands: at shutdown; destroys the client in every case.
void Msg_DeclareOnelabCommands();

// Routing of the message layer to a remote client (kind 0 info, 1 warning, 2 error).
int Msg_OnelabIsRemote();
void Msg_OnelabReport(int kind, const char *text);
// Msg_OnelabProgress: the number client name + "/Progress".
void Msg_OnelabProgress(int current, int total, const char *text);

#endif
