// geometry/IntegrationRuleTables.h: the integration rules and the three tables that map an
// element-type bit to the rule of an integration method (type Gauss with criterion Standard,
// type GaussLegendre, type Gauss with criterion Singular).
#ifndef KESTRUM_INTEGRATIONRULETABLES_H
#define KESTRUM_INTEGRATIONRULETABLES_H

// Point Num (0 .. NbrPoints - 1) of a rule on the reference element, and its weight.
typedef void (*IntegrationRule)(int NbrPoints, int Num, double &u, double &v, double &w,
                                double &weight);

struct IntegrationRuleRow {
  int ElementType;  // element-type bit; 0 ends the table
  IntegrationRule Rule;
};

// ORDER: ElementTypeBits (rows keyed by the element-type bits of the mesh model)
extern const IntegrationRuleRow GaussTable[];
extern const IntegrationRuleRow GaussLegendreTable[];
extern const IntegrationRuleRow GaussModifiedTable[];

void Gauss_Point(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void Gauss_Line(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void Gauss_Triangle(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void Gauss_Quadrangle(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void Gauss_Tetrahedron(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void Gauss_Hexahedron(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void Gauss_Prism(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void Gauss_Pyramid(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void GaussLegendre_Triangle(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void GaussLegendre_Quadrangle(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void GaussLegendre_Tetrahedron(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void GaussLegendre_Hexahedron(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void GaussModified_Triangle(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);
void GaussModified_Quadrangle(int NbrPoints, int Num, double &u, double &v, double &w, double &weight);

#endif
