// Legacy/LinAlg_Scalar.cpp: arithmetic, printing and reading of LinAlg_Scalar.
// Complex in Kestrum (re, im), real in Kestrum-real; every operation computes into a
// temporary first, so the result may alias an operand.
// State:  none.  Errors: "'LinAlg_GetComplexInScalar' not available with this Solver" (real);
//         the unfinished ReadScalar and WriteScalar report "... not yet implemented".
#include "LinAlg_Private.h"
#include "common/Message.h"

// Sums, differences, products and quotients convert their operands with LinAlg_ToPetsc, let
// PetscScalar do the arithmetic and convert back, so one body serves both builds. Code that
// touches the parts directly is split by KESTRUM_COMPLEX instead. Scanning accepts the text that
// printing produces.
void LinAlg_ZeroScalar(LinAlg_Scalar *S) { *S = LinAlg_FromPetsc(0.); }

// d must hold two doubles in the complex build but only one in the real build: {3, 4} becomes 3+4i
// or 3.
void LinAlg_SetScalar(LinAlg_Scalar *S, const double *d)
{
#if KESTRUM_COMPLEX
  S->re = d[0];
  S->im = d[1];
#else
  S->re = d[0];
#endif
}

void LinAlg_CopyScalar(LinAlg_Scalar *S1, const LinAlg_Scalar *S2) { *S1 = *S2; }

// In the complex build the imaginary part is dropped without a message.
void LinAlg_GetDoubleInScalar(double *d, const LinAlg_Scalar *S) { *d = S->re; }

void LinAlg_GetComplexInScalar(double *re, double *im, const LinAlg_Scalar *S)
{
#if KESTRUM_COMPLEX
  *re = S->re;
  *im = S->im;
#else
  // *re and *im stay unwritten on this path.
  Msg_Error("'LinAlg_GetComplexInScalar' not available with this Solver");
#endif
}

void LinAlg_AddScalarScalar(const LinAlg_Scalar *S1, const LinAlg_Scalar *S2, LinAlg_Scalar *S3)
{
  *S3 = LinAlg_FromPetsc(LinAlg_ToPetsc(*S1) + LinAlg_ToPetsc(*S2));
}

void LinAlg_SubScalarScalar(const LinAlg_Scalar *S1, const LinAlg_Scalar *S2, LinAlg_Scalar *S3)
{
  *S3 = LinAlg_FromPetsc(LinAlg_ToPetsc(*S1) - LinAlg_ToPetsc(*S2));
}

void LinAlg_ProdScalarScalar(const LinAlg_Scalar *S1, const LinAlg_Scalar *S2, LinAlg_Scalar *S3)
{
  *S3 = LinAlg_FromPetsc(LinAlg_ToPetsc(*S1) * LinAlg_ToPetsc(*S2));
}

void LinAlg_ProdScalarDouble(const LinAlg_Scalar *S1, double d, LinAlg_Scalar *S2)
{
  *S2 = LinAlg_FromPetsc(LinAlg_ToPetsc(*S1) * d);
}

// The factor may be complex even in the real build: S = 2 times 1+2i gives 2 and 4.
void LinAlg_ProdScalarComplex(const LinAlg_Scalar *S, double re, double im, double *re2, double *im2)
{
#if KESTRUM_COMPLEX
  PetscScalar p = LinAlg_ToPetsc(*S) * PetscScalar(re, im);
  *re2 = PetscRealPart(p);
  *im2 = PetscImaginaryPart(p);
#else
  // Read before the first write, since re2 may point at S->re.
  double s = S->re;
  *re2 = re * s;
  *im2 = im * s;
#endif
}

// The divisor is not tested for zero.
void LinAlg_DivScalarScalar(const LinAlg_Scalar *S1, const LinAlg_Scalar *S2, LinAlg_Scalar *S3)
{
  *S3 = LinAlg_FromPetsc(LinAlg_ToPetsc(*S1) / LinAlg_ToPetsc(*S2));
}

void LinAlg_DivScalarDouble(const LinAlg_Scalar *S1, double d, LinAlg_Scalar *S2)
{
  *S2 = LinAlg_FromPetsc(LinAlg_ToPetsc(*S1) / d);
}

void LinAlg_PrintScalar(FILE *file, const LinAlg_Scalar *S)
{
#if KESTRUM_COMPLEX
  fprintf(file, "%.16g %.16g", S->re, S->im);
#else
  fprintf(file, "%.16g", S->re);
#endif
}

// Returns 1 on success, 0 at end of file or on malformed text.
int LinAlg_ScanScalar(FILE *file, LinAlg_Scalar *S)
{
  LinAlg_ZeroScalar(S);
#if KESTRUM_COMPLEX
  double re, im;
  // "1.5 abc" matches one number: S stays zero, though 1.5 is consumed from the stream.
  if(fscanf(file, "%lf %lf", &re, &im) != 2) return 0;
  S->re = re;
  S->im = im;
#else
  double re;
  if(fscanf(file, "%lf", &re) != 1) return 0;
  S->re = re;
#endif
  return 1;
}

void ReadScalar(FILE *file, LinAlg_Scalar *S) { Msg_Error("ReadScalar not yet implemented"); }

void WriteScalar(FILE *file, LinAlg_Scalar *S) { Msg_Error("WriteScalar not yet implemented"); }
