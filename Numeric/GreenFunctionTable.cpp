// Numeric/GreenFunctionTable.cpp: the Green-function table {kernel, closed-form integral}.
// State: none (read-only data).  Errors: none.
#include "GreenFunctionTable.h"

const GreenFunctionRow GreenFunctionTable[GREEN_FUNCTION_ROWS + 1] = {
  //  Kernel                  Closed-form integral
  { GF_Laplace,            GF_LaplacexForm            },
  { GF_GradLaplace,        GF_GradLaplacexForm        },
  { GF_NPxGradLaplace,     GF_NPxGradLaplacexForm     },
  { GF_NSxGradLaplace,     GF_NSxGradLaplacexForm     },
  { GF_ApproximateLaplace, GF_ApproximateLaplacexForm },
  { GF_Helmholtz,          GF_HelmholtzxForm          },
  { nullptr,               nullptr                    },
};
