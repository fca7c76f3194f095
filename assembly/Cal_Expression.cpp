// assembly/Cal_Expression.cpp: values of named expressions (constant, term list, piecewise by
// region, undefined) and the 100 process-wide registers.
// Reads:   Problem_S.Expression, Current.Region.  Writes: each piecewise row's one-entry region
//          cache, the registers, the last undefined name warned about.
// Errors:  Msg_Error "Function '%s' undefined in expressions without support", "Function '%s'
//          undefined in Region %d", "Unknown type (%d) of Expression (%s)", "Unknown Expression
//          index %d", "Expression '%s' nested more than %d levels deep", "Register Size
//          Exceeded (%d)", "Register size exceeded (%d)"; warning "Undefined expression '%s'
//          (assuming zero)".
#include "Cal_WholeQuantity.h"
#include "EvaluationState.h"
#include "Value.h"
#include "common/Message.h"
#include "language/ProblemStructure.h"

#include <cstring>

// Registers: zero at start; written by SaveValue terms and print operations, kept for the run.
static Value registers[NBR_REGISTERS];
// The name of the last undefined expression warned about (a copy, cut at 255 bytes); never reset.
static char lastUndefinedName[256];
static int warnedUndefined = 0;
// Named expressions being evaluated inside each other.
static int nesting = 0;

void Cal_StoreInRegister(Value *V, int n)
{
  if(n < 0 || n >= NBR_REGISTERS) {
    Msg_Error("Register Size Exceeded (%d)", NBR_REGISTERS);
    return;
  }
  registers[n] = *V;
}

void Cal_ReadRegister(int n, Value *V)
{
  if(n < 0 || n >= NBR_REGISTERS) {
    Msg_Error("Register size exceeded (%d)", NBR_REGISTERS);
    Cal_ZeroScalar(V);
    return;
  }
  *V = registers[n];
  if(!V->Type) V->Type = SCALAR;  // a register never written holds a zero scalar
}

// pieceOfRegion: the expression defined for Region, cached in the row.
static Expression *pieceOfRegion(Expression *E)
{
  if(E->NumLastRegion == Current.Region && E->ExpressionForLastRegion) return E->ExpressionForLastRegion;
  GrowList *pieces = E->Case.PieceWiseFunction;
  int n = pieces ? List_Count(pieces) : 0;
  for(int i = 0; i < n; i++) {
    const ExpressionPerRegion *p = (const ExpressionPerRegion *)List_ElementPtr(pieces, i);
    if(p->RegionIndex == Current.Region && p->ExpressionIndex >= 0 &&
       p->ExpressionIndex < List_Count(Problem_S.Expression)) {
      E->NumLastRegion = Current.Region;
      E->ExpressionForLastRegion = (Expression *)List_ElementPtr(Problem_S.Expression, p->ExpressionIndex);
      return E->ExpressionForLastRegion;
    }
  }
  if(Current.Region == -999) Msg_Error("Function '%s' undefined in expressions without support", E->Name);
  else Msg_Error("Function '%s' undefined in Region %d", E->Name, Current.Region);
  return nullptr;
}

void Cal_ExpressionAtPointN(Expression *E, QuantityOnElement *QuantityStorage0, double u, double v, double w,
                            int NbrArguments, Value *V)
{
  {
    switch(E->Type) {
    case EXPRESSION_CONSTANT:
      Cal_ZeroScalar(V);
      V->Val[0] = E->Case.Constant;
      return;
    case EXPRESSION_WHOLEQUANTITY:
      if(nesting >= WQ_MAX_NESTING) {
        Msg_Error("Expression '%s' nested more than %d levels deep", E->Name, WQ_MAX_NESTING);
        Cal_ZeroScalar(V);
        return;
      }
      nesting++;
      Cal_WholeQuantity(Current.Element, QuantityStorage0, E->Case.WholeQuantity, u, v, w, -1, NbrArguments, V);
      nesting--;
      return;
    case EXPRESSION_PIECEWISE:
      if(nesting >= WQ_MAX_NESTING) {  // pieces that name each other
        Msg_Error("Expression '%s' nested more than %d levels deep", E->Name, WQ_MAX_NESTING);
        Cal_ZeroScalar(V);
        return;
      }
      {
        Expression *piece = pieceOfRegion(E);
        if(!piece) {
          Cal_ZeroScalar(V);
          return;
        }
        nesting++;
        Cal_ExpressionAtPointN(piece, QuantityStorage0, u, v, w, NbrArguments, V);
        nesting--;
      }
      return;
    case EXPRESSION_UNDEFINED:
      Cal_ZeroScalar(V);
      {
        const char *name = E->Name ? E->Name : "";
        if(!warnedUndefined || strncmp(lastUndefinedName, name, sizeof(lastUndefinedName) - 1)) {
          Msg_Warning("Undefined expression '%s' (assuming zero)", name);
          strncpy(lastUndefinedName, name, sizeof(lastUndefinedName) - 1);
          warnedUndefined = 1;
        }
      }
      return;
    default:
      Msg_Error("Unknown type (%d) of Expression (%s)", E->Type, E->Name ? E->Name : "");
      Cal_ZeroScalar(V);
      return;
    }
  }
}

void Cal_ExpressionAtPoint(Expression *E, QuantityOnElement *QuantityStorage0, double u, double v, double w,
                           Value *V)
{
  Cal_ExpressionAtPointN(E, QuantityStorage0, u, v, w, 1, V);
}

void Cal_ExpressionAtPointByIndexN(int Index, QuantityOnElement *QuantityStorage0, double u, double v, double w,
                                   int NbrArguments, Value *V)
{
  if(!Problem_S.Expression || Index < 0 || Index >= List_Count(Problem_S.Expression)) {
    Msg_Error("Unknown Expression index %d", Index);
    Cal_ZeroScalar(V);
    return;
  }
  Cal_ExpressionAtPointN((Expression *)List_ElementPtr(Problem_S.Expression, Index), QuantityStorage0, u, v, w,
                         NbrArguments, V);
}

void Cal_ExpressionAtPointByIndex(int Index, QuantityOnElement *QuantityStorage0, double u, double v, double w,
                                  Value *V)
{
  Cal_ExpressionAtPointByIndexN(Index, QuantityStorage0, u, v, w, 1, V);
}
