// geometry/ChangeOfCoordinates.h: carrying a basis-function value from reference to real
// coordinates by the differential form of its field, and the products of two mapped values.
#ifndef KESTRUM_CHANGEOFCOORDINATES_H
#define KESTRUM_CHANGEOFCOORDINATES_H

#include "Element.h"

// A change of coordinates: reads Jac, DetJac and InvJac of the element at the current point.
typedef void (*ChangeOfCoordinatesFunction)(Element *Element, double *In, double *Out);

// Get_ChangeOfCoordinates: the function of a field type (Kw_FieldTypes code), with or without
// a Jacobian.  State: none.  On failure: Msg_Error("Unknown type of field (%s)") with the
// field type's keyword; returns null.
ChangeOfCoordinatesFunction Get_ChangeOfCoordinates(int WithJacobian, int FieldType);

// The changes of coordinates (In and Out of three doubles; Form0 and Form3 use the first).
// On failure (Form2, Form3, Form1S, Form2P): Msg_Error("Null determinant in
// 'ChangeOfCoord_...'") when DetJac is 0; Out is not written.
void ChangeOfCoord_Form0(Element *Element, double *In, double *Out);
void ChangeOfCoord_Vector(Element *Element, double *In, double *Out);
void ChangeOfCoord_Form1(Element *Element, double *In, double *Out);
void ChangeOfCoord_Form2(Element *Element, double *In, double *Out);
void ChangeOfCoord_Form3(Element *Element, double *In, double *Out);
void ChangeOfCoord_Form1S(Element *Element, double *In, double *Out);
void ChangeOfCoord_Form1P(Element *Element, double *In, double *Out);
void ChangeOfCoord_Form2P(Element *Element, double *In, double *Out);

// Products of two mapped values (three doubles each).
double ScalarProduct_Vector(double *a, double *b);
double ScalarProduct_2D(double *a, double *b);
double ScalarProduct_Perpendicular(double *a, double *b);
double ScalarProduct_Scalar(double *a, double *b);

#endif
