// assembly/FormRules.h: selection rules shared by term preparation and post-processing: the
// value type of a field form, the basis-function slot and result form of an operator, and the
// integration case that applies on an element.
#ifndef KESTRUM_FORMRULES_H
#define KESTRUM_FORMRULES_H

#include "common/GrowList.h"
#include "geometry/BasisFunctionTable.h"

struct Element;
struct IntegrationCase;

// Field-form codes (Kw_FieldTypes) and operator codes (Kw_Operators) these rules read.
// ORDER: Kw_FieldTypes
enum { FORM0 = 0, FORM1 = 1, FORM2 = 2, FORM3 = 3, FORM0S = 4, FORM1S = 5, FORM2S = 6, FORM3S = 7,
       FORM0P = 10, FORM1P = 11, FORM2P = 12, FORM3P = 13, FORM_SCALAR = 20, FORM_VECTOR = 21,
       FORM_VECTORP = 31 };
// ORDER: Kw_Operators
enum { OP_NOOP = 0, OP_EXTERIORDERIVATIVE = 1, OP_GRAD = 2, OP_CURL = 3, OP_DIV = 4,
       OP_EXTERIORDERIVATIVEINV = 5, OP_GRADINV = 6, OP_CURLINV = 7, OP_DIVINV = 8, OP_D1 = 21,
       OP_D2 = 22 };

// Get_ValueFromForm: 21 (vector) for Form1, Form2, Form1S, Form2S, Form1P, Form2P, Vector,
// VectorP; 20 (scalar) for Form0, Form3, Form3P, Scalar.  State: none.
// On failure: Msg_Error "Unknown Form type in 'Get_ValueFromForm'"; returns -1.
int Get_ValueFromForm(int Form);

// Get_FunctionValue: for each of NbrBasisFunctions basis functions (rows BasisFunctions[i]) the
// function the operator evaluates (Functions[i]: value, derivative or inverse-derivative slot;
// null where the operator has none for the form) and the form of the result (*Form).
// In: QuantityForm, the form of the quantity.  State: none.
// On failure: Msg_Error "Unknown operator in 'Get_FunctionValue'"; returns -1, nothing written.
int Get_FunctionValue(int NbrBasisFunctions, BasisFunctionPointer *Functions, int Operator,
                      const BasisFunctionRow *const *BasisFunctions, int QuantityForm, int *Form);
// Get_InitFunctionValue: the same form rule without the slots.
// On failure: Msg_Error "Unknown operator in 'Get_InitFunctionValue'"; returns -1.
int Get_InitFunctionValue(int Operator, int QuantityForm, int *Form);

// Get_IntegrationCase: the case of Cases (of IntegrationCase) for Element: without criterion
// (CriterionIndex < 0) the first; otherwise the criterion expression, evaluated with Element as
// current and source element, indexes the cases (truncated).
// State: Current.Element and ElementSource for the evaluation (restored).
// On failure: Msg_Error "Missing integration criterion", "Integration criterion out of range";
//        returns null.
struct IntegrationCase *Get_IntegrationCase(struct Element *Element, GrowList *Cases, int CriterionIndex);

#endif
