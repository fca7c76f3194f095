// geometry/IntegrationRuleTables.cpp: the three {element type, rule} tables, ended by code 0.
// State: none (read-only data).  Errors: none.
#include "IntegrationRuleTables.h"

// ORDER: ElementTypeBits. Point 1, Line 2, Triangle 4, Quadrangle 8, Tetrahedron 16,
// Hexahedron 32, Prism 64, Pyramid 128, Line2 256, Triangle2 512, Quadrangle2 1024,
// Quadrangle2_8N 65536.
const IntegrationRuleRow GaussTable[] = {
  //  Type    Rule
  { 1,     Gauss_Point       },
  { 2,     Gauss_Line        },
  { 256,   Gauss_Line        },
  { 4,     Gauss_Triangle    },
  { 512,   Gauss_Triangle    },
  { 8,     Gauss_Quadrangle  },
  { 1024,  Gauss_Quadrangle  },
  { 65536, Gauss_Quadrangle  },
  { 16,    Gauss_Tetrahedron },
  { 32,    Gauss_Hexahedron  },
  { 64,    Gauss_Prism       },
  { 128,   Gauss_Pyramid     },
  { 0,     nullptr           },
};

const IntegrationRuleRow GaussLegendreTable[] = {
  //  Type  Rule
  { 1,   Gauss_Point               },
  { 2,   Gauss_Line                },
  { 4,   GaussLegendre_Triangle    },
  { 8,   GaussLegendre_Quadrangle  },
  { 16,  GaussLegendre_Tetrahedron },
  { 32,  GaussLegendre_Hexahedron  },
  { 0,   nullptr                   },
};

const IntegrationRuleRow GaussModifiedTable[] = {
  //  Type  Rule
  { 4,   GaussModified_Triangle   },
  { 8,   GaussModified_Quadrangle },
  { 0,   nullptr                  },
};
