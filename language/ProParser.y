/* language/ProParser.y: the grammar of the problem language: the top level with its ten
   sections, and the general statements (constants, lists, strings, DefineConstant, Printf,
   Read, loops, conditionals, Include), executed while the file is parsed.
   State:  the constants table, the reader's loop and source state (through ProblemReader.h).
   Errors: "syntax error" and "memory exhausted" through Parser_Error; rule errors through
           Parser_ErrorFormat. No error recovery: the first error ends the read.
   For, EndFor, If and Include move the input; when the parser had already read a look-ahead
   token at that point, the reader resumes after the token before it and the look-ahead is
   dropped, so no token is lost or read twice. */
%require "3.0"
%define api.prefix {kestrum_yy}
%define parse.error simple

%code requires {
#include "common/GrowList.h"
}

%{
#include "Constants.h"
#include "ProblemReader.h"
#include "common/Malloc.h"

#include <cmath>
#include <cstdlib>

#include <cstring>

static void kestrum_yyerror(const char *message) { Parser_Error(message); }

static char *copyText(const char *s)
{
  char *c = (char *)Malloc(strlen(s) + 1);
  strcpy(c, s);
  return c;
}

// A look-ahead token read before a jump belongs to the text jumped over: drop it.
#define LOOKAHEAD (yychar != KESTRUM_YYEMPTY)
#define DROP_LOOKAHEAD                                           \
  do {                                                           \
    if(yychar == tSTRING || yychar == tBIGSTR) Free(yylval.c);   \
    yyclearin;                                                   \
  } while(0)
%}

%union {
  char *c;
  int i;
  double d;
  GrowList *l;
}

%destructor { Free($$); } <c>
%destructor { List_Delete($$); } <l>

%token <c> tSTRING tBIGSTR
%token <i> tINT
%token <d> tFLOAT
%token tEND tDOTS
%token tOR tAND tEQUAL tNOTEQUAL tAPPROXEQUAL tLESSOREQUAL tGREATEROREQUAL
%token tGREATERGREATER tLESSLESS tCROSSPRODUCT tSHARPSHARP
%token tStrCat tSprintf tPrintf tRead tPrintConstants tStrCmp tNbrRegions tPi tDIM0D tDIM1D
%token tDIM2D tDIM3D tInclude tConstant tGroup tDefineGroup tAll tInSupport tMovingBand2D
%token tSaveMesh tDeformMesh tDefineFunction tDefineVariable tList tListAlt tListFromFile tExp
%token tLog tLog10 tSqrt tSin tASin tCos tACos tTan tAtan tAtan2 tSinh tCosh tTanh tFabs tFloor
%token tCeil tSign tFmod tModulo tHypot tRand tCross tSolidAngle tOrder tTrace tDofValue
%token tLinSpace tLogSpace tMHTransform tMHJacNL tConstraint tRegion tSubRegion tRegionRef
%token tSubRegionRef tCoefficient tFilter tValue tTimeFunction tBranch tNameOfResolution
%token tJacobian tMetricTensor tCase tIntegration tMatrix tCriterion tGeoElement
%token tNumberOfPoints tMaxNumberOfPoints tNumberOfDivisions tMaxNumberOfDivisions
%token tStoppingCriterion tFunctionSpace tName tType tSubType tBasisFunction tNameOfCoef
%token tFunction tdFunction tSubFunction tSubdFunction tSupport tEntity tSubSpace
%token tNameOfBasisFunction tGlobalQuantity tEntityType tEntitySubType tNameOfConstraint
%token tFormulation tQuantity tNameOfSpace tIndexOfSystem tSymmetry tGalerkin tdeRham tDt
%token tDtDof tDtDt tDtDtDof tJacNL tDtDofJacNL tNeverDt tDtNL tAtAnteriorTimeStep tIn
%token tFull_Matrix tGlobalTerm tGlobalEquation tResolution tSystem tNameOfFormulation
%token tNameOfMesh tFrequency tDummyFrequency tSolver tOriginSystem tDestinationSystem
%token tOperation tOperationEnd tSetTime tSetFrequency tUpdate tUpdateConstraint tGenerateOnly
%token tGenerateOnlyJac tFourierTransform tFourierTransformJ tLanczos tEigenSolve
%token tEigenSolveJac tEvaluate tSelectCorrection tAddCorrection tMultiplySolution
%token tAddOppositeFullSolution tIf tTimeLoopTheta tTimeLoopNewmark tTimeLoopRungeKutta
%token tTimeLoopAdaptive tTime0 tTimeMax tDTime tTheta tBeta tGamma tIterativeLoop
%token tIterativeLoopN tIterativeLinearSolver tNbrMaxIteration tRelaxationFactor
%token tIterativeTimeReduction tDivisionCoefficient tChangeOfState tChangeOfCoordinates
%token tChangeOfCoordinates2 tChangeOfValues tSystemCommand tGmshRead tGmshClearAll tBreak
%token tSolveJac_AdaptRelax tTensorProductSolve tSaveSolutionWithEntityNum
%token tSaveSolutionExtendedMH tSaveSolutionMHtoTime tInitMovingBand2D tMeshMovingBand2D
%token tGenerate_MH_Moving tGenerate_MH_Moving_Separate tAdd_MH_Moving tGenerateGroup
%token tGenerateJacGroup tGenerateRHSGroup tSetCommSelf tSetCommWorld tBarrier tPostProcessing
%token tNameOfSystem tPostOperation tNameOfPostProcessing tUsingPost tAppend tPlot tPrint
%token tPrintGroup tEcho tAdapt tWrite tOnGlobal tOnRegion tOnElementsOf tOnGrid tOnCut
%token tOnPoint tOnLine tOnPlane tOnBox tWithArgument tSmoothing tSkin tFormat tFooter tHeader
%token tDepth tDimension tComma tValueIndex tValueName tHarmonicToTime tTimeStep tTarget tFile
%token tSort tIso tNoNewLine tNoTitle tTimeLegend tFrequencyLegend tEigenvalueLegend
%token tEvaluationPoints tStore tLastTimeStepOnly tAppendTimeStepToFileName
%token tOverrideTimeStepValue tSendToServer tNewCoordinates tElse tEndIf tFor tEndFor
%token tDecomposeInSimplex tStr tDate tFlag

%type <d> FExpr OneFExpr
%type <l> MultiFExpr ListOfFExpr RecursiveListOfFExpr
%type <c> IndexedName CharExpr AttributeName

%expect 0
%precedence tDOTS
%right '?'
%left tOR
%left tAND
%left tEQUAL tNOTEQUAL
%left '<' tLESSOREQUAL '>' tGREATEROREQUAL
%left '+' '-'
%left '*' '/' '%'
%left '|' '&'
%precedence '!' UNARYPREC
%right '^'
%precedence '#'

%start ProblemFile

%%

ProblemFile
  : %empty
  | ProblemFile ProblemObject
  ;

ProblemObject
  : Section
  | Statement
  ;

/* The ten sections; their entries are general statements until their own rules exist. */
Section
  : tGroup '{' Statements '}'
  | tFunction '{' Statements '}'
  | tConstraint '{' Statements '}'
  | tFunctionSpace '{' Statements '}'
  | tJacobian '{' Statements '}'
  | tIntegration '{' Statements '}'
  | tFormulation '{' Statements '}'
  | tResolution '{' Statements '}'
  | tPostProcessing '{' Statements '}'
  | tPostOperation '{' Statements '}'
  ;

Statements
  : %empty
  | Statements Statement
  ;

Statement
  : Affectation
  | Loop
  | tInclude CharExpr
    {
      Parser_Position after = Parser_ResumePoint(LOOKAHEAD);
      if(LOOKAHEAD) DROP_LOOKAHEAD;
      if($2) Parser_Include($2, after);
      Free($2);
    }
  ;

Affectation
  : tDefineVariable '[' DefineConstants ']' tEND
  | IndexedName '=' ListOfFExpr tEND                      { Stmt_Assign($1, $3); }
  | IndexedName '(' RecursiveListOfFExpr ')' '=' ListOfFExpr tEND
                                                          { Stmt_AssignIndices($1, $3, $6); }
  | IndexedName '+' '=' ListOfFExpr tEND                  { Stmt_AddTo($1, $4); }
  | IndexedName '-' '=' ListOfFExpr tEND                  { Stmt_RemoveFrom($1, $4); }
  | IndexedName '=' tBIGSTR tEND                          { Stmt_AssignString($1, $3); }
  | IndexedName '=' tStr '[' CharExpr ']' tEND            { Stmt_AssignString($1, $5); }
  | IndexedName '=' tStrCat '[' CharExpr ',' CharExpr ']' tEND
                                                          { Stmt_AssignString($1, Str_Cat($5, $7)); }
  | IndexedName '=' tListFromFile '[' CharExpr ']' tEND   { Stmt_ListFromFile($1, $5); }
  | tPrintf '(' tBIGSTR ')' tEND                          { Stmt_Printf($3, nullptr); }
  | tPrintf '(' tBIGSTR ',' RecursiveListOfFExpr ')' tEND { Stmt_Printf($3, $5); }
  | tPrintf IndexedName tEND                              { Stmt_PrintConstant($2); }
  | tPrintf '#' tEND                                      { Stmt_PrintLine(); }
  | tRead '(' IndexedName ')' tEND                        { Parser_ReadConstant($3, 0, 0.); Free($3); }
  | tRead '(' IndexedName ')' '[' FExpr ']' tEND          { Parser_ReadConstant($3, 1, $6); Free($3); }
  | tPrintConstants tEND                                  { Print_Constants(); }
  ;

Loop
  : tFor '(' FExpr tDOTS FExpr ')'
    { Loop_Begin($3, $5, 1., nullptr, LOOKAHEAD); if(LOOKAHEAD) DROP_LOOKAHEAD; }
  | tFor '(' FExpr tDOTS FExpr tDOTS FExpr ')'
    { Loop_Begin($3, $5, $7, nullptr, LOOKAHEAD); if(LOOKAHEAD) DROP_LOOKAHEAD; }
  | tFor IndexedName tIn '{' FExpr tDOTS FExpr '}'
    { Loop_Begin($5, $7, 1., $2, LOOKAHEAD); Free($2); if(LOOKAHEAD) DROP_LOOKAHEAD; }
  | tFor IndexedName tIn '{' FExpr tDOTS FExpr tDOTS FExpr '}'
    { Loop_Begin($5, $7, $9, $2, LOOKAHEAD); Free($2); if(LOOKAHEAD) DROP_LOOKAHEAD; }
  | tEndFor
    { if(Loop_End() && LOOKAHEAD) DROP_LOOKAHEAD; }
  | tIf '(' FExpr ')'
    { Parser_If($3, LOOKAHEAD); if(!$3 && LOOKAHEAD) DROP_LOOKAHEAD; }
  | tEndIf
  ;

/* DefineConstant[ entries ]: entries separated by optional commas; an existing constant keeps
   its value. Without a OneLab front end the attributes are read and have no effect. */
DefineConstants
  : %empty
  | DefineConstants DefineConstant
  | DefineConstants ',' DefineConstant
  ;

DefineConstant
  : IndexedName                                 { Stmt_DefineNumber($1, 0, 0.); }
  | IndexedName '{' FExpr '}'                   { Stmt_DefineIndexed($1, $3); }
  | IndexedName '=' FExpr                       { Stmt_DefineNumber($1, 1, $3); }
  | IndexedName '=' '{' FExpr NumberAttributes '}'
                                                { Stmt_DefineNumber($1, 1, $4); }
  | IndexedName '=' tBIGSTR                     { Stmt_DefineString($1, $3); }
  | IndexedName '=' '{' tBIGSTR StringAttributes '}'
                                                { Stmt_DefineString($1, $4); }
  ;

AttributeName
  : tSTRING
  | tName                                       { $$ = copyText("Name"); }
  ;

NumberAttributes
  : %empty
  | NumberAttributes ',' AttributeName FExpr    { Free($3); }
  | NumberAttributes ',' AttributeName MultiFExpr
                                                { Free($3); List_Delete($4); }
  | NumberAttributes ',' AttributeName tBIGSTR  { Free($3); Free($4); }
  | NumberAttributes ',' AttributeName '{' NumberChoices '}'
                                                { Free($3); }
  ;

NumberChoices
  : FExpr '=' tBIGSTR                           { Free($3); }
  | NumberChoices ',' FExpr '=' tBIGSTR         { Free($5); }
  ;

StringAttributes
  : %empty
  | StringAttributes ',' AttributeName FExpr    { Free($3); }
  | StringAttributes ',' AttributeName tBIGSTR  { Free($3); Free($4); }
  | StringAttributes ',' AttributeName '{' Strings '}'
                                                { Free($3); }
  ;

Strings
  : tBIGSTR                                     { Free($1); }
  | Strings ',' tBIGSTR                         { Free($3); }
  ;

/* Names, with indices: x~{e} names x_e. */
IndexedName
  : tSTRING
  | IndexedName '~' '{' FExpr '}'               { $$ = Expr_IndexedName($1, $4); }
  ;

FExpr
  : OneFExpr
  | '(' FExpr ')'                               { $$ = $2; }
  | '-' FExpr %prec UNARYPREC                   { $$ = -$2; }
  | '!' FExpr                                   { $$ = !$2; }
  | FExpr '-' FExpr                             { $$ = $1 - $3; }
  | FExpr '+' FExpr                             { $$ = $1 + $3; }
  | FExpr '*' FExpr                             { $$ = $1 * $3; }
  | FExpr '/' FExpr                             { $$ = $1 / $3; }
  | FExpr '%' FExpr                             { $$ = Expr_Modulo($1, $3); }
  | FExpr '|' FExpr                             { $$ = Expr_BitOr($1, $3); }
  | FExpr '&' FExpr                             { $$ = Expr_BitAnd($1, $3); }
  | FExpr '^' FExpr                             { $$ = pow($1, $3); }
  | FExpr '<' FExpr                             { $$ = $1 < $3; }
  | FExpr '>' FExpr                             { $$ = $1 > $3; }
  | FExpr tLESSOREQUAL FExpr                    { $$ = $1 <= $3; }
  | FExpr tGREATEROREQUAL FExpr                 { $$ = $1 >= $3; }
  | FExpr tEQUAL FExpr                          { $$ = $1 == $3; }
  | FExpr tNOTEQUAL FExpr                       { $$ = $1 != $3; }
  | FExpr tAND FExpr                            { $$ = $1 && $3; }
  | FExpr tOR FExpr                             { $$ = $1 || $3; }
  | FExpr '?' FExpr tDOTS FExpr %prec '?'       { $$ = $1 ? $3 : $5; }
  | FExpr '#'                                   { $$ = Expr_Echo($1); }
  | tExp '[' FExpr ']'                          { $$ = exp($3); }
  | tLog '[' FExpr ']'                          { $$ = log($3); }
  | tLog10 '[' FExpr ']'                        { $$ = log10($3); }
  | tSqrt '[' FExpr ']'                         { $$ = sqrt($3); }
  | tSin '[' FExpr ']'                          { $$ = sin($3); }
  | tASin '[' FExpr ']'                         { $$ = asin($3); }
  | tCos '[' FExpr ']'                          { $$ = cos($3); }
  | tACos '[' FExpr ']'                         { $$ = acos($3); }
  | tTan '[' FExpr ']'                          { $$ = tan($3); }
  | tAtan '[' FExpr ']'                         { $$ = atan($3); }
  | tAtan2 '[' FExpr ',' FExpr ']'              { $$ = atan2($3, $5); }
  | tSinh '[' FExpr ']'                         { $$ = sinh($3); }
  | tCosh '[' FExpr ']'                         { $$ = cosh($3); }
  | tTanh '[' FExpr ']'                         { $$ = tanh($3); }
  | tFabs '[' FExpr ']'                         { $$ = fabs($3); }
  | tFloor '[' FExpr ']'                        { $$ = floor($3); }
  | tCeil '[' FExpr ']'                         { $$ = ceil($3); }
  | tSign '[' FExpr ']'                         { $$ = $3 > 0. ? 1. : $3 < 0. ? -1. : 0.; }
  | tFmod '[' FExpr ',' FExpr ']'               { $$ = fmod($3, $5); }
  | tModulo '[' FExpr ',' FExpr ']'             { $$ = fmod($3, $5); }
  | tHypot '[' FExpr ',' FExpr ']'              { $$ = sqrt($3 * $3 + $5 * $5); }
  | tRand '[' FExpr ']'                         { $$ = Expr_Rand($3); }
  ;

OneFExpr
  : tINT                                        { $$ = $1; }
  | tFLOAT                                      { $$ = $1; }
  | tPi                                         { $$ = 3.141592653589793; }
  | tDIM0D                                      { $$ = 0.; }
  | tDIM1D                                      { $$ = 1.; }
  | tDIM2D                                      { $$ = 2.; }
  | tDIM3D                                      { $$ = 3.; }
  | IndexedName                                 { $$ = Expr_NumberOfName($1); }
  | tStrCmp '[' CharExpr ',' CharExpr ']'       { $$ = Expr_StrCmp($3, $5); }
  | tNbrRegions '[' tSTRING ']'                 { $$ = Expr_NbrRegions($3); }
  ;

/* An assigned value: a number or a list. */
ListOfFExpr
  : FExpr                                       { $$ = List_OfOne($1); }
  | MultiFExpr
  ;

/* Numbers and lists separated by commas concatenate. */
RecursiveListOfFExpr
  : FExpr                                       { $$ = List_AppendNumber(nullptr, $1); }
  | MultiFExpr
  | RecursiveListOfFExpr ',' FExpr              { $$ = List_AppendNumber($1, $3); }
  | RecursiveListOfFExpr ',' MultiFExpr         { $$ = List_Append($1, $3); }
  ;

MultiFExpr
  : '{' '}'                                     { $$ = List_Create(20, 20, sizeof(double)); }
  | '{' RecursiveListOfFExpr '}'                { $$ = $2; }
  | '(' MultiFExpr ')'                          { $$ = $2; }
  | '-' MultiFExpr %prec UNARYPREC              { $$ = List_Neg($2); }
  | FExpr '*' MultiFExpr                        { $$ = List_ScalarOp($3, $1, '*', 1); }
  | MultiFExpr '*' FExpr                        { $$ = List_ScalarOp($1, $3, '*', 0); }
  | FExpr '/' MultiFExpr                        { $$ = List_ScalarOp($3, $1, '/', 1); }
  | MultiFExpr '/' FExpr                        { $$ = List_ScalarOp($1, $3, '/', 0); }
  | MultiFExpr '^' FExpr                        { $$ = List_ScalarOp($1, $3, '^', 0); }
  | MultiFExpr '+' MultiFExpr                   { $$ = List_ListOp($1, $3, '+'); }
  | MultiFExpr '-' MultiFExpr                   { $$ = List_ListOp($1, $3, '-'); }
  | MultiFExpr '*' MultiFExpr                   { $$ = List_ListOp($1, $3, '*'); }
  | MultiFExpr '/' MultiFExpr                   { $$ = List_ListOp($1, $3, '/'); }
  | FExpr tDOTS FExpr                           { $$ = List_Range($1, $3, 1., 0); }
  | FExpr tDOTS FExpr tDOTS FExpr               { $$ = List_Range($1, $3, $5, 1); }
  | IndexedName '(' ')'                         { $$ = List_OfConstant($1); }
  | IndexedName '{' '}'                         { $$ = List_OfConstant($1); }
  | IndexedName '(' RecursiveListOfFExpr ')'    { $$ = List_Elements($1, $3); }
  | tList '[' IndexedName ']'                   { $$ = List_Copy($3); }
  | tListAlt '[' IndexedName ',' IndexedName ']' { $$ = List_Alternate($3, $5); }
  | tLinSpace '[' FExpr ',' FExpr ',' FExpr ']' { $$ = List_LinSpace($3, $5, $7, 0); }
  | tLogSpace '[' FExpr ',' FExpr ',' FExpr ']' { $$ = List_LinSpace($3, $5, $7, 1); }
  ;

CharExpr
  : tBIGSTR
  | IndexedName                                 { $$ = Str_OfName($1); }
  | tStrCat '[' CharExpr ',' CharExpr ']'       { $$ = Str_Cat($3, $5); }
  | tSprintf '(' CharExpr ')'                   { $$ = $3; }
  | tSprintf '(' CharExpr ',' RecursiveListOfFExpr ')'
                                                { $$ = Str_Sprintf($3, $5); }
  | tDate                                       { $$ = Str_Date(); }
  ;

%%
