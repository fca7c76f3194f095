// common/OnelabExchange.cpp: the solver's side of the OneLab exchange: the client made by
// -onelab (remote over a socket link, or local over a database file), the shares of the
// problem's definitions (the front end's value wins unless ReadOnly), the published histories
// and output-file lists, the progress number and the compute commands declared at shutdown.
// State:  Msg.onelabClient (made here, destroyed by Msg_DeclareOnelabCommands); the text
//         that Msg_OnelabAction gives lives until the next call.
// Errors: Msg_Error "Could not connect to OneLab server". A failed get looks like an absent
//         parameter; a failed set is not noticed. Everything the front end sends is data,
//         never a format. Without a client every operation does nothing.
#include "OnelabExchange.h"
#include "Malloc.h"
#include "Message.h"
#include "OnelabClient.h"
#include "OnelabLocal.h"
#include "language/Constants.h"
#include "language/ParserActions.h"
#include "language/ProblemRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

// The first value of an attribute, or null when the attribute is absent. An attribute
// written with an empty list (ReadOnly {}) counts as absent: element 0 is never read then.
static const double *firstNumber(const OnelabNumberAttributes &numbers, const char *key)
{
  auto it = numbers.find(key);
  return it == numbers.end() || it->second.empty() ? nullptr : &it->second[0];
}

static const std::vector<double> *numberList(const OnelabNumberAttributes &numbers, const char *key)
{
  auto it = numbers.find(key);
  return it == numbers.end() || it->second.empty() ? nullptr : &it->second;
}

static const std::string *firstText(const OnelabTextAttributes &text, const char *key)
{
  auto it = text.find(key);
  return it == text.end() || it->second.empty() ? nullptr : &it->second[0];
}

static const std::vector<std::string> *textList(const OnelabTextAttributes &text, const char *key)
{
  auto it = text.find(key);
  return it == text.end() || it->second.empty() ? nullptr : &it->second;
}

static int readOnlyGiven(const OnelabNumberAttributes &numbers)
{
  const double *r = firstNumber(numbers, "ReadOnly");
  return r && *r != 0.;
}

// One get by name: the first parameter that came back into *p. A failed get (time-out, link
// error, refused answer) is an absent parameter, so the share defines it anew.
template <class T> static bool getOne(const std::string &name, T *p)
{
  std::vector<T> ps;
  if(!Msg.onelabClient->getParameters(ps, name) || ps.empty()) return false;
  *p = ps[0];
  return true;
}

// --- the client ---------------------------------------------------------------------------
static void connectRemote(const char *name, const char *address)
{
  onelab::remoteNetworkClient *remote = new onelab::remoteNetworkClient(name, address);
  if(!remote->hasLink()) {
    delete remote;
    Msg_Error("Could not connect to OneLab server");
    return;
  }
  Msg.onelabClient = remote;
  std::string prefix = name;
  onelab::string extension(prefix + "/FileExtension", ".pro");
  extension.visible = false;
  remote->setParameter(extension);
  onelab::number useCommandLine(prefix + "/UseCommandLine");
  useCommandLine.value = 1.;
  useCommandLine.visible = false;
  remote->setParameter(useCommandLine);
  onelab::number guessModelName(prefix + "/GuessModelName");
  guessModelName.value = 1.;
  guessModelName.visible = false;
  remote->setParameter(guessModelName);
  onelab::string action;
  if(getOne(prefix + "/Action", &action)) {
    Msg_Info("Performing OneLab '%s'", action.value.c_str());
    // The front end only asks the solver to announce itself: no problem is read.
    if(action.value == "initialize") Msg_Exit(0);
  }
}

void Msg_ConnectOnelab(const char *name, const char *address)
{
  // A second -onelab replaces the first client (a remote one says goodbye).
  if(Msg.onelabClient) {
    onelab::client *old = Msg.onelabClient;
    Msg.onelabClient = nullptr;
    delete old;
  }
  if(address && address[0]) {
    connectRemote(name, address);
    return;
  }
  Msg.onelabClient = new onelab::localClient("Kestrum");
  Msg_Info("Reading OneLab database '%s'", name);
  // A file that does not open, or holds nothing, leaves the server empty without a word.
  std::vector<std::string> records;
  if(onelab::readMessageFile(name, records)) Msg.onelabClient->setParametersFromList(records);
}

const char *Msg_OnelabClientName()
{
  return Msg.onelabClient ? Msg.onelabClient->getName().c_str() : "";
}

const char *Msg_OnelabAction()
{
  static std::string action;
  action.clear();
  onelab::string p;
  if(Msg.onelabClient && getOne(Msg.onelabClient->getName() + "/Action", &p)) action = p.value;
  return action.c_str();
}

void Msg_OnelabStringValue(const char *name, char **variable)
{
  *variable = nullptr;
  onelab::string p;
  if(Msg.onelabClient && getOne(name, &p) && !p.value.empty())
    *variable = Malloc_CopyString(p.value.c_str());
}

// --- names and attributes -----------------------------------------------------------------
std::string Msg_OnelabFullName(const char *name, const OnelabTextAttributes &text)
{
  const std::string *path = firstText(text, "Path");
  if(!path) return name;
  char last = path->empty() ? '\0' : (*path)[path->size() - 1];
  // A path ending in a digit or "/" joins directly: Input/1 and Radius give Input/1Radius.
  if((last >= '0' && last <= '9') || last == '/') return *path + name;
  return *path + "/" + name;
}

void Msg_CopyOnelabAttributes(onelab::parameter &p, const OnelabNumberAttributes &numbers,
                              const OnelabTextAttributes &text)
{
  if(const std::string *s = firstText(text, "Label")) p.label = *s;
  if(const std::string *s = firstText(text, "ShortHelp")) p.label = *s;
  if(const std::string *s = firstText(text, "Help")) p.help = *s;
  if(const double *v = firstNumber(numbers, "Visible")) p.visible = *v != 0.;
  if(const double *v = firstNumber(numbers, "ReadOnly")) p.readOnly = *v != 0.;
  if(const std::string *s = firstText(text, "Highlight")) p.attributes["Highlight"] = *s;
}

// --- the shares ---------------------------------------------------------------------------
static const char *const preservedTexts[] = {"Loop", "Graph", "Closed"};

// A text attribute that the front end set (non-empty) stays as it is.
static bool frontEndSetText(const onelab::parameter &p, const char *key)
{
  auto it = p.attributes.find(key);
  return it != p.attributes.end() && !it->second.empty();
}

// Unless the front end set it, the definition's text attribute key gives its first value.
static void takeText(onelab::parameter &p, bool keep, const OnelabTextAttributes &text, const char *key)
{
  if(keep) return;
  if(const std::string *s = firstText(text, key)) p.attributes[key] = *s;
}

// Truncation toward zero that gives +0 rather than -0 (-0.3 becomes 0, not -0).
static double wholePart(double x) { return std::trunc(x) + 0.; }

// The range of a number that the front end did not set: from the attributes, or else from
// the value (factor 10 for a whole number, 100 otherwise; whole numbers keep whole bounds).
static void setRange(onelab::number &p, const OnelabNumberAttributes &numbers)
{
  const std::vector<double> *range = numberList(numbers, "Range");
  const double *min = firstNumber(numbers, "Min"), *max = firstNumber(numbers, "Max");
  const double *step = firstNumber(numbers, "Step");
  if(range && range->size() == 2) {
    p.min = (*range)[0];
    p.max = (*range)[1];
  }
  else if(min && max) {
    p.min = *min;
    p.max = *max;
  }
  else if(min) {
    p.min = *min;
    p.max = 1e200;
  }
  else if(max) {
    p.max = *max;
    p.min = -1e200;
  }
  if(step) p.step = *step;
  if(range || min || max || step) return;
  double v = p.value;
  bool whole = std::floor(v) == v;
  double f = whole ? 10. : 100.;
  if(v > 0.) {
    p.min = v / f;
    p.max = v * f;
  }
  else if(v < 0.) {
    p.min = v * f;
    p.max = v / f;
  }
  else
    return;
  p.step = (p.max - p.min) / 100.;
  if(whole) {
    p.min = wholePart(p.min);
    p.max = wholePart(p.max);
    p.step = wholePart(p.step);
  }
}

static void setChoices(onelab::number &p, const OnelabNumberAttributes &numbers,
                       const OnelabTextAttributes &text)
{
  if(const std::vector<double> *choices = numberList(numbers, "Choices")) p.choices = *choices;
  const std::vector<std::string> *labels = textList(text, "Choices");
  if(labels && !p.choices.empty() && labels->size() == p.choices.size())
    for(size_t i = 0; i < p.choices.size(); i++) p.labelsByValue[p.choices[i]] = (*labels)[i];
}

static void shareNumber(Constant *c, const std::string &name, const OnelabNumberAttributes &numbers,
                        const OnelabTextAttributes &text)
{
  onelab::number p(name);
  bool keepRange = false, keepChoices = false;
  bool keepText[3] = {false, false, false};
  if(getOne(name, &p)) {
    if(readOnlyGiven(numbers)) p.value = c->Value.Float;
    else c->Value.Float = p.value;
    keepRange = p.min != -1e200 || p.max != 1e200 || p.step != 0.;
    keepChoices = !p.choices.empty();
    for(int i = 0; i < 3; i++) keepText[i] = frontEndSetText(p, preservedTexts[i]);
  }
  else
    p.value = c->Value.Float;
  if(!keepRange) setRange(p, numbers);
  if(!keepChoices) setChoices(p, numbers, text);
  for(int i = 0; i < 3; i++) takeText(p, keepText[i], text, preservedTexts[i]);
  Msg_CopyOnelabAttributes(p, numbers, text);
  Msg.onelabClient->setParameter(p);
}

static void shareString(Constant *c, const std::string &name, const OnelabNumberAttributes &numbers,
                        const OnelabTextAttributes &text)
{
  onelab::string p(name);
  bool keepClosed = false;
  if(getOne(name, &p)) {
    if(readOnlyGiven(numbers))
      p.value = c->Value.Char ? c->Value.Char : "";
    else {
      char *old = c->Value.Char;
      c->Value.Char = Malloc_CopyString(p.value.c_str());
      Free(old);
    }
    keepClosed = frontEndSetText(p, "Closed");
  }
  else
    p.value = c->Value.Char ? c->Value.Char : "";
  if(const std::vector<std::string> *choices = textList(text, "Choices")) p.choices = *choices;
  takeText(p, keepClosed, text, "Closed");
  Msg_CopyOnelabAttributes(p, numbers, text);
  Msg.onelabClient->setParameter(p);
}

void Msg_ShareOnelabConstant(Constant *c, const OnelabNumberAttributes &numbers,
                             const OnelabTextAttributes &text)
{
  if(!Msg.onelabClient || !c) return;
  std::string name = Msg_OnelabFullName(c->Name, text);
  if(c->Type == CONSTANT_NUMBER) shareNumber(c, name, numbers, text);
  else if(c->Type == CONSTANT_STRING) shareString(c, name, numbers, text);
}

static std::set<std::string> groupStrings(const OnelabTextAttributes &text)
{
  std::set<std::string> names;
  if(const std::vector<std::string> *strings = textList(text, "Strings"))
    names.insert(strings->begin(), strings->end());
  return names;
}

void Msg_ShareOnelabGroup(Group *g, const OnelabNumberAttributes &numbers,
                          const OnelabTextAttributes &text)
{
  if(!Msg.onelabClient || !g) return;
  std::string name = Msg_OnelabFullName(g->Name, text);
  onelab::region p(name);
  bool keepClosed = false;
  if(getOne(name, &p)) {
    if(readOnlyGiven(numbers))
      p.value = groupStrings(text);
    else {
      // The front end's region names replace the group's regions, in the names' order.
      if(!g->InitialList) g->InitialList = List_Create(5, 5, sizeof(int));
      List_Clear(g->InitialList);
      for(const std::string &region : p.value) Group_FromString(g->InitialList, region.c_str());
    }
    keepClosed = frontEndSetText(p, "Closed");
  }
  else
    p.value = groupStrings(text);
  takeText(p, keepClosed, text, "Closed");
  Msg_CopyOnelabAttributes(p, numbers, text);
  Msg.onelabClient->setParameter(p);
}

void Msg_ShareOnelabFunction(const char *name, const OnelabNumberAttributes &numbers,
                             const OnelabTextAttributes &text)
{
  if(!Msg.onelabClient) return;
  // Functions are not exchanged yet; the line says which one would be.
  fprintf(stdout, "exchanging function %s with OneLab!\n", Msg_OnelabFullName(name, text).c_str());
  fflush(stdout);
}

// --- publishing ---------------------------------------------------------------------------
void Msg_AskOnelabRefresh(const char *name, double value)
{
  if(!Msg.onelabClient) return;
  // The front end's number, or a new one; every value is kept in its choices, also a
  // repeated one: the history is the run's, step by step.
  onelab::number p(name);
  getOne(name, &p);
  p.value = value;
  p.choices.push_back(value);
  Msg.onelabClient->setParameter(p);
  onelab::string refresh("Gmsh/Action", "refresh");
  refresh.visible = false;
  Msg.onelabClient->setParameter(refresh);
}

void Msg_AskOnelabRefreshOfClient(const char *suffix, double value)
{
  if(!Msg.onelabClient) return;
  Msg_AskOnelabRefresh((Msg.onelabClient->getName() + suffix).c_str(), value);
}

void Msg_OnelabStringChoices(const char *name, const char *kind, const char *value)
{
  if(!Msg.onelabClient) return;
  // The front end's string keeps its kind; a new one takes kind. The value is listed once.
  onelab::string p(name);
  if(!getOne(name, &p)) p.kind = kind;
  if(std::find(p.choices.begin(), p.choices.end(), value) == p.choices.end())
    p.choices.push_back(value);
  p.value = value;
  Msg.onelabClient->setParameter(p);
}

void Msg_OnelabProgress(int current, int total, const char *text)
{
  if(!Msg.onelabClient) return;
  // The value comes as the message layer decided it (0 once the loop is complete).
  onelab::number p(Msg.onelabClient->getName() + "/Progress");
  p.value = current;
  p.min = 0.;
  p.max = total;
  p.label = std::string("Kestrum ") + text;
  p.visible = false;
  p.readOnly = true;
  Msg.onelabClient->setParameter(p);
}

void Msg_DeclareOnelabCommands()
{
  if(!Msg.onelabClient) return;
  std::string prefix = Msg.onelabClient->getName();
  onelab::string action;
  // A front end that only asked the solver to announce itself runs no command of it.
  if(getOne(prefix + "/Action", &action) && action.value != "initialize") {
    std::string name = prefix + "/9ComputeCommand";
    onelab::string command(name);
    if(!getOne(name, &command)) command.value = "-solve -pos";
    command.label = "Compute command";
    command.choices = {"-pre", "-cal", "-pos", "-solve", "-solve -pos"};
    Msg.onelabClient->setParameter(command);
  }
  // Messages raised while the client goes (a remote one sends Stop) reach the console.
  onelab::client *c = Msg.onelabClient;
  Msg.onelabClient = nullptr;
  delete c;
}

// A local client receives no texts; only a remote one reports to its server.
int Msg_OnelabIsRemote() { return Msg.onelabClient && Msg.onelabClient->isRemote(); }

void Msg_OnelabReport(int kind, const char *text)
{
  if(!Msg.onelabClient) return;
  if(kind == 2) Msg.onelabClient->reportError(text);
  else if(kind == 1) Msg.onelabClient->reportWarning(text);
  else Msg.onelabClient->reportInfo(text);
}
