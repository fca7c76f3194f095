// tests/fuzz/FuzzOnelabDb.cpp: a OneLab database file read as -onelab FILE reads it: its
// records into the in-process server through a local client, then the mesh name asked for
// as the solver asks for it.
#include "FuzzMain.h"
#include "common/Malloc.h"
#include "common/OnelabExchange.h"
#include "common/OnelabLocal.h"

#include <string>
#include <vector>

static void Fuzz_Setup(int *, char ***) {}

static void Fuzz_Read(const char *path)
{
  onelab::localClient client("Kestrum");
  Msg.onelabClient = &client;
  std::vector<std::string> msg;
  if(onelab::readMessageFile(path, msg)) client.setParametersFromList(msg);
  char *mesh = nullptr;
  Msg_OnelabStringValue("Gmsh/MshFileName", &mesh);
  Free(mesh);
  Msg.onelabClient = nullptr;
}
