// assembly/FormRules.cpp: the form, operator and integration-case rules.
// Reads:   the basis-function rows given, the Expression list (criterion).  Writes: nothing
//          (Current.Element and ElementSource are restored after the criterion).
// Errors:  Msg_Error "Unknown Form type in 'Get_ValueFromForm'", "Unknown operator in
//          'Get_FunctionValue'", "Unknown operator in 'Get_InitFunctionValue'", "Missing
//          integration criterion", "Integration criterion out of range".
#include "FormRules.h"
#include "Cal_WholeQuantity.h"
#include "EvaluationState.h"
#include "Value.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

// Maps forms and operators to value types, result forms and basis-function slots, and picks the
// integration case of an element. Get_FunctionValue and Get_InitFunctionValue both go through
// formRule, so the same operator and form give the same result form in either. The form rules
// touch no shared state; the case selection borrows Current while its criterion is evaluated.
int Get_ValueFromForm(int Form)
{
  switch(Form) {
  case FORM1: case FORM2: case FORM1S: case FORM2S: case FORM1P: case FORM2P:
  case FORM_VECTOR: case FORM_VECTORP: return VECTOR;
  case FORM0: case FORM3: case FORM3P: case FORM_SCALAR: return SCALAR;
  default: Msg_Error("Unknown Form type in 'Get_ValueFromForm'"); return -1;
  }
}

enum { SLOT_NONE = 0, SLOT_VALUE = 1, SLOT_DERIVATIVE = 2, SLOT_INVERSE = 3 };

// formRule: the result form and the slot of an operator on a form; -1 for an unknown operator.
static int formRule(int Operator, int F, int *Form, int *Slot)
{
  *Form = F;
  *Slot = SLOT_NONE;
  // An operator that is known but has no rule for F still returns 0, with the form unchanged and
  // SLOT_NONE: Curl on FORM3 gives FORM3 and no function.
  switch(Operator) {
  case OP_NOOP: *Slot = SLOT_VALUE; return 0;
  // Relies on consecutive codes within a family: FORM1 (1) becomes FORM2 (2), FORM1P (11) becomes
  // FORM2P (12).
  case OP_EXTERIORDERIVATIVE: *Form = F + 1, *Slot = SLOT_DERIVATIVE; return 0;
  case OP_EXTERIORDERIVATIVEINV: *Form = F - 1, *Slot = SLOT_INVERSE; return 0;
  case OP_GRAD:
    if(F == FORM0) *Form = FORM1, *Slot = SLOT_DERIVATIVE;
    else if(F == FORM_SCALAR) *Form = FORM_VECTOR, *Slot = SLOT_DERIVATIVE;
    return 0;
  case OP_CURL:
    if(F == FORM1) *Form = FORM2, *Slot = SLOT_DERIVATIVE;
    else if(F == FORM1P) *Form = FORM2P, *Slot = SLOT_DERIVATIVE;
    else if(F == FORM_VECTOR) *Slot = SLOT_DERIVATIVE;
    return 0;
  // For FORM_VECTOR, Curl reads D1 and Div reads D2, so SLOT_INVERSE means the second derivative
  // pointer here, not an inverse.
  case OP_DIV:
    if(F == FORM2) *Form = FORM3, *Slot = SLOT_DERIVATIVE;
    else if(F == FORM_VECTOR) *Form = FORM_SCALAR, *Slot = SLOT_INVERSE;
    return 0;
  case OP_GRADINV:
    if(F == FORM1) *Form = FORM0, *Slot = SLOT_INVERSE;
    else if(F == FORM_VECTOR) *Form = FORM_SCALAR, *Slot = SLOT_INVERSE;
    return 0;
  case OP_CURLINV:
    if(F == FORM2) *Form = FORM1, *Slot = SLOT_INVERSE;
    else if(F == FORM_VECTOR) *Slot = SLOT_INVERSE;
    return 0;
  case OP_DIVINV:
    if(F == FORM3) *Form = FORM2, *Slot = SLOT_INVERSE;
    else if(F == FORM3P) *Form = FORM2P, *Slot = SLOT_INVERSE;
    else if(F == FORM0) *Form = FORM1, *Slot = SLOT_INVERSE;  // other forms as Grad
    else if(F == FORM_SCALAR) *Form = FORM_VECTOR, *Slot = SLOT_INVERSE;
    return 0;
  case OP_D1: if(F == FORM_VECTOR) *Slot = SLOT_DERIVATIVE; return 0;
  case OP_D2: if(F == FORM_VECTOR) *Slot = SLOT_INVERSE; return 0;
  default: return -1;
  }
}

int Get_FunctionValue(int NbrBasisFunctions, BasisFunctionPointer *Functions, int Operator,
                      const BasisFunctionRow *const *BasisFunctions, int QuantityForm, int *Form)
{
  int form, slot;
  // The rule fills locals, so an unknown operator leaves Functions and *Form untouched.
  if(formRule(Operator, QuantityForm, &form, &slot)) {
    Msg_Error("Unknown operator in 'Get_FunctionValue'");
    return -1;
  }
  for(int i = 0; i < NbrBasisFunctions; i++) {
    const BasisFunctionRow *row = BasisFunctions[i];
    // SLOT_NONE stores null while the call still returns 0, so success does not imply usable
    // pointers.
    Functions[i] = slot == SLOT_VALUE ? row->Function : slot == SLOT_DERIVATIVE ? row->D1
                 : slot == SLOT_INVERSE ? row->D2 : nullptr;
  }
  *Form = form;
  return 0;
}

int Get_InitFunctionValue(int Operator, int QuantityForm, int *Form)
{
  int form, slot;
  if(formRule(Operator, QuantityForm, &form, &slot)) {
    Msg_Error("Unknown operator in 'Get_InitFunctionValue'");
    return -1;
  }
  *Form = form;
  return 0;
}

IntegrationCase *Get_IntegrationCase(Element *Element, GrowList *Cases, int CriterionIndex)
{
  int n = Cases ? List_Count(Cases) : 0;
  if(CriterionIndex < 0) {
    // Without a criterion a single case is the only unambiguous choice; an empty or null list
    // returns null with no message.
    if(n > 1) {
      Msg_Error("Missing integration criterion");
      return nullptr;
    }
    return n ? (IntegrationCase *)List_ElementPtr(Cases, 0) : nullptr;
  }
  // The parameter Element hides the type of that name, hence the struct keyword.
  struct Element *savedElement = Current.Element, *savedSource = Current.ElementSource;
  Current.Element = Element;
  Current.ElementSource = Element;
  Value criterion;
  Cal_ExpressionAtPointByIndexN(CriterionIndex, nullptr, 0., 0., 0., 0, &criterion);
  // Restored before the range check, so the error return leaves Current as it was too.
  Current.Element = savedElement;
  Current.ElementSource = savedSource;
  double d = criterion.Val[0];
  // Tested before truncation: with 3 cases, 2.9 selects case 2, while 3.0 and -0.5 are refused. An
  // empty list refuses every value.
  if(!(d >= 0.) || d >= n) {  // also refuses NaN
    Msg_Error("Integration criterion out of range");
    return nullptr;
  }
  return (IntegrationCase *)List_ElementPtr(Cases, (int)d);
}
