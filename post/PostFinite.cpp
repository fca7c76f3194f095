// post/PostFinite.cpp: the warning of a print that wrote values that are not finite.
// State: none.  Errors: none; Msg_Warning "Non-finite value of ... (%d value(s) in this print)".
#include "PostFinite.h"
#include "PostElement.h"
#include "common/Message.h"

#include <string>

void Pos_WatchReport(const Pos_FiniteWatch *W, const char *A, const char *B, const char *PlaceKind)
{
  if(!W->Count) return;
  std::string what = A ? "'" + std::string(A) + "'" : std::string("a printed expression");
  if(A && B) what += " and '" + std::string(B) + "'";
  std::string where;
  if(W->FirstPlace != POST_NO_ELEMENT)
    where = " on " + std::string(PlaceKind) + " " + std::to_string(W->FirstPlace);
  Msg_Warning("Non-finite value of %s%s (%d value%s in this print)", what.c_str(), where.c_str(),
              W->Count, W->Count > 1 ? "s" : "");
}
