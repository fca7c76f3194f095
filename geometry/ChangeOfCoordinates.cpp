// geometry/ChangeOfCoordinates.cpp: the changes of coordinates by field form and their choice.
// Reads:   Jac, DetJac, InvJac of the Element given.  Writes: the output value.  Globals: none.
// Errors:  Msg_Error "Unknown type of field (%s)", "Null determinant in 'ChangeOfCoord_%s'";
//          the caller stops.
#include "ChangeOfCoordinates.h"
#include "common/Message.h"
#include "language/KeywordTables.h"

namespace {

// Field-type codes of Kw_FieldTypes.
enum {
  // The numbers are spelled out because the codes have gaps, and they must stay equal to those of
  // Kw_FieldTypes, which is searched for the name of a refused code.
  FIELD_FORM0 = 0, FIELD_FORM1 = 1, FIELD_FORM2 = 2, FIELD_FORM3 = 3, FIELD_FORM1S = 5,
  FIELD_FORM1P = 11, FIELD_FORM2P = 12, FIELD_FORM3P = 13, FIELD_SCALAR = 20, FIELD_VECTOR = 21,
};

}  // namespace

// Without a Jacobian the value keeps its reference components: one-component fields get
// ChangeOfCoord_Form0 and three-component ones ChangeOfCoord_Vector, and neither reads the
// Element.
ChangeOfCoordinatesFunction Get_ChangeOfCoordinates(int WithJacobian, int FieldType)
{
  switch(FieldType) {
  case FIELD_FORM0:
  case FIELD_SCALAR: return ChangeOfCoord_Form0;
  case FIELD_FORM1: return WithJacobian ? ChangeOfCoord_Form1 : ChangeOfCoord_Vector;
  case FIELD_FORM2: return WithJacobian ? ChangeOfCoord_Form2 : ChangeOfCoord_Vector;
  case FIELD_FORM3:
  case FIELD_FORM3P: return WithJacobian ? ChangeOfCoord_Form3 : ChangeOfCoord_Form0;
  case FIELD_FORM1S: return WithJacobian ? ChangeOfCoord_Form1S : ChangeOfCoord_Vector;
  case FIELD_FORM1P: return WithJacobian ? ChangeOfCoord_Form1P : ChangeOfCoord_Vector;
  case FIELD_FORM2P: return WithJacobian ? ChangeOfCoord_Form2P : ChangeOfCoord_Vector;
  case FIELD_VECTOR: return ChangeOfCoord_Vector;
  }
  Msg_Error("Unknown type of field (%s)", Kw_NameOfCode(Kw_FieldTypes, FieldType));
  return nullptr;
}

// Writes the first component only; Out[1] and Out[2] keep what they held.
void ChangeOfCoord_Form0(Element *, double *In, double *Out) { Out[0] = In[0]; }

void ChangeOfCoord_Vector(Element *, double *In, double *Out)
{
  Out[0] = In[0];
  Out[1] = In[1];
  Out[2] = In[2];
}

// Multiplies by InvJac, as a gradient transforms. With Jac = diag(2, 2, 2), In (1, 0, 0) gives
// (0.5, 0, 0).
void ChangeOfCoord_Form1(Element *Element, double *In, double *Out)
{
  const double a = In[0], b = In[1], c = In[2];  // In and Out may be one array
  for(int i = 0; i < 3; i++)
    Out[i] = Element->InvJac[i][0] * a + Element->InvJac[i][1] * b + Element->InvJac[i][2] * c;
}

// Multiplies by the transpose of Jac and divides by the signed DetJac, so a negative determinant
// flips the result. With Jac = diag(2, 2, 2) and DetJac 8, In (1, 0, 0) gives (0.25, 0, 0).
void ChangeOfCoord_Form2(Element *Element, double *In, double *Out)
{
  const double d = Element->DetJac;
  if(d == 0.) {
    Msg_Error("Null determinant in 'ChangeOfCoord_Form2'");
    return;
  }
  const double a = In[0], b = In[1], c = In[2];
  for(int i = 0; i < 3; i++)
    Out[i] = (Element->Jac[0][i] * a + Element->Jac[1][i] * b + Element->Jac[2][i] * c) / d;
}

void ChangeOfCoord_Form3(Element *Element, double *In, double *Out)
{
  if(Element->DetJac == 0.) {
    Msg_Error("Null determinant in 'ChangeOfCoord_Form3'");
    return;
  }
  Out[0] = In[0] / Element->DetJac;
}

// Turns the single component In[0] into a vector along the third axis: In[0] = 3 with DetJac 2
// gives (0, 0, 1.5).
void ChangeOfCoord_Form1S(Element *Element, double *In, double *Out)
{
  if(Element->DetJac == 0.) {
    Msg_Error("Null determinant in 'ChangeOfCoord_Form1S'");
    return;
  }
  // Read before the zeroing below, which would wipe the input when In and Out are one array.
  const double a = In[0];
  Out[0] = Out[1] = 0.;
  Out[2] = a / Element->DetJac;
}

// Keeps only the third component and scales it by the third diagonal entry of Jac alone: 6 with
// Jac[2][2] = 2 gives (0, 0, 3).
void ChangeOfCoord_Form1P(Element *Element, double *In, double *Out)
{
  const double c = In[2];
  Out[0] = Out[1] = 0.;
  Out[2] = c / Element->Jac[2][2];
}

// The in-plane part of ChangeOfCoord_Form2: In[2] is ignored and only the upper left 2 x 2 block
// of Jac is used, though the divisor is the full DetJac.
void ChangeOfCoord_Form2P(Element *Element, double *In, double *Out)
{
  const double d = Element->DetJac;
  if(d == 0.) {
    Msg_Error("Null determinant in 'ChangeOfCoord_Form2P'");
    return;
  }
  const double a = In[0], b = In[1];
  Out[0] = (a * Element->Jac[0][0] + b * Element->Jac[1][0]) / d;
  Out[1] = (a * Element->Jac[0][1] + b * Element->Jac[1][1]) / d;
  Out[2] = 0.;
}

double ScalarProduct_Vector(double *a, double *b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Equals the full product when a third component is 0, as ChangeOfCoord_Form2P leaves it.
double ScalarProduct_2D(double *a, double *b) { return a[0] * b[0] + a[1] * b[1]; }

// Suits values whose first two components are 0, as ChangeOfCoord_Form1S and ChangeOfCoord_Form1P
// leave them.
double ScalarProduct_Perpendicular(double *a, double *b) { return a[2] * b[2]; }

// Reads the first component only, the one that ChangeOfCoord_Form0 and ChangeOfCoord_Form3 write.
double ScalarProduct_Scalar(double *a, double *b) { return a[0] * b[0]; }
