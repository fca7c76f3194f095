/* language/ProParser.y: the grammar of the problem language: the top level with its ten
   sections, the general statements (constants, lists, strings, DefineConstant, Printf,
   Read, loops, conditionals, Include), executed while the file is parsed, and the rules of
   every object section with the run-time expression grammar, the operation lists of the
   resolutions and the items and options of the post-operations (actions in ParserActions.h).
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
#include "DefinitionAttributes.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "common/Malloc.h"

#include <cmath>
#include <cstdlib>

#include <cstring>
#include <string>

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
  GrowList *l;   /* owned by the value */
  GrowList *s;   /* a region item: scratch or a group's own list, never owned */
  GrowList *ll;  /* a list of number lists (owned, with its lists) */
}

%destructor { Free($$); } <c>
%destructor { List_Delete($$); } <l>
%destructor { OpItem_FreeNumberLists($$); } <ll>
%destructor { JacobianCase_FreeList($$); } JacobianCases
%destructor { IntegrationCase_FreeList($$); } IntegrationCases
%destructor { ConstraintCase_FreeList($$); } ConstraintCases
%destructor { NameList_Free($$); } NameList NameItems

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
%type <c> IndexedName CharExpr AttributeName FunctionWord GroupString
%type <l> RegionList RegionItems GroupListOrAll GroupStrings WParameters
%type <l> NameList NameItems
%type <l> ConstraintCases JacobianCases IntegrationCases IntegrationElements Definitions
%type <i> TimePrefix
%type <s> RegionItem
%type <i> PostCombination GroupOperation LegendKind
%type <l> PostPoint
%type <c> QuotedCharExpr
%type <ll> NumberLists
%type <l> NumberList
%type <i> SignedInt GroupRef Definition WArguments WArgList WQMark

%expect 0
%precedence tDOTS
%right '?'
%left tOR
%left tAND
%left tEQUAL tNOTEQUAL tAPPROXEQUAL
%left '<' tLESSOREQUAL '>' tGREATEROREQUAL
%left '+' '-'
%left '*' '/' '%' tCROSSPRODUCT
%left '|' '&'
%precedence '!' UNARYPREC
%right '^'
%precedence '#' tSHARPSHARP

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

/* The ten sections. */
Section
  : tGroup '{' GroupItems '}'
  | tFunction '{' FunctionItems '}'
  | tConstraint '{' ConstraintItems '}'
  | tFunctionSpace '{' SpaceItems '}'
  | tJacobian '{' JacobianItems '}'
  | tIntegration '{' IntegrationItems '}'
  | tFormulation '{' FormulationItems '}'
  | tResolution '{' { Resolution_SectionBegin(); } ResolutionItems '}'
  | tPostProcessing '{' { PostProcessing_SectionBegin(); } PostProcessingItems '}'
  | tPostOperation '{' { PostOperation_SectionBegin(); } PostOperationItems '}'
  | tPostOperation IndexedName tUsingPost IndexedName '{' { PostOperation_ShortBegin($2, $4); $2 = $4 = nullptr; }
    PostItems '}'                               { PostOperation_ShortEnd(); }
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
   its value. The attributes of an entry are collected into the attribute maps (emptied when
   the entry's list starts) and shared with a OneLab front end together with the value. */
DefineConstants
  : %empty
  | DefineConstants DefineConstant
  | DefineConstants ',' DefineConstant
  ;

DefineConstant
  : IndexedName                                 { Stmt_DefineNumber($1, 0, 0.); }
  | IndexedName '{' FExpr '}'                   { Stmt_DefineIndexed($1, $3); }
  | IndexedName '=' FExpr                       { Attr_Clear(); Stmt_DefineNumber($1, 1, $3); }
  | IndexedName '=' '{' FExpr NumberAttributes '}'
                                                { Stmt_DefineNumber($1, 1, $4); }
  | IndexedName '=' tBIGSTR                     { Attr_Clear(); Stmt_DefineString($1, $3); }
  | IndexedName '=' '{' tBIGSTR StringAttributes '}'
                                                { Stmt_DefineString($1, $4); }
  ;

AttributeName
  : tSTRING
  | tName                                       { $$ = copyText("Name"); }
  ;

NumberAttributes
  : %empty                                      { Attr_Clear(); }
  | NumberAttributes ',' AttributeName FExpr    { Attr_AddNumber($3, $4); }
  | NumberAttributes ',' AttributeName MultiFExpr
                                                { Attr_AddNumbers($3, $4); }
  | NumberAttributes ',' AttributeName tBIGSTR  { Attr_AddText($3, $4); }
  | NumberAttributes ',' AttributeName '{' NumberChoices '}'
                                                { Attr_AddPending($3); }
  ;

/* {e1 = s1, e2 = s2, ...}: each number with its label, under the attribute's name. */
NumberChoices
  : FExpr '=' tBIGSTR                           { Attr_PendChoice(1, $1, $3); }
  | NumberChoices ',' FExpr '=' tBIGSTR         { Attr_PendChoice(0, $3, $5); }
  ;

StringAttributes
  : %empty                                      { Attr_Clear(); }
  | StringAttributes ',' AttributeName FExpr    { Attr_AddNumber($3, $4); }
  | StringAttributes ',' AttributeName tBIGSTR  { Attr_AddText($3, $4); }
  | StringAttributes ',' AttributeName '{' Strings '}'
                                                { Attr_AddPending($3); }
  ;

Strings
  : tBIGSTR                                     { Attr_PendText(1, $1); }
  | Strings ',' tBIGSTR                         { Attr_PendText(0, $3); }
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
  : QuotedCharExpr
  | IndexedName                                 { $$ = Str_OfName($1); }
  ;

/* The string forms that cannot be a name. */
QuotedCharExpr
  : tBIGSTR
  | tStrCat '[' CharExpr ',' CharExpr ']'       { $$ = Str_Cat($3, $5); }
  | tSprintf '(' CharExpr ')'                   { $$ = $3; }
  | tSprintf '(' CharExpr ',' RecursiveListOfFExpr ')'
                                                { $$ = Str_Sprintf($3, $5); }
  | tDate                                       { $$ = Str_Date(); }
  ;

/* ---------------------------------------------------------------------------------------
   Groups: definitions, region lists and group references. */
GroupItems
  : %empty
  | GroupItems GroupItem
  ;

GroupItem
  : IndexedName '=' GroupRHS tEND               { Group_Define($1, 0); }
  | IndexedName '+' '=' GroupRHS tEND           { Group_Define($1, 1); }
  | IndexedName '=' tMovingBand2D '[' RegionList ',' RegionList ',' RegionList ',' FExpr ']' tEND
                                                { Group_MovingBand($1, $5, $7, $9, $11); }
  | tDefineGroup '[' DefineGroups ']' tEND
  | Statement
  ;

/* The right-hand side is read into the group row under construction. */
GroupRHS
  : tRegion '[' GroupArguments ']'              { Group_SetFunction(GF_REGION); }
  | tSTRING '[' GroupArguments ']'              { Group_SetFunction(Group_FunctionCode($1)); }
  | '#' RegionList                              { Group_SetRHS(GF_REGION, $2, GM_NONE, nullptr); }
  ;

GroupArguments
  : GroupListOrAll                              { Group_SetRHS(GF_REGION, $1, GM_NONE, nullptr); }
  | GroupListOrAll ',' tSTRING RegionList
    { int m = Group_ModifierCode($3); Group_SetRHS(GF_REGION, $1, m, $4); }
  | GroupListOrAll ',' tInSupport IndexedName
    { GrowList *s = Group_InSupport($4); Group_SetRHS(GF_REGION, $1, GM_INSUPPORT, s); }
  ;

GroupListOrAll
  : RegionList
  | tAll                                        { $$ = nullptr; }
  ;

RegionList
  : RegionItem                                  { $$ = Region_CopyItem($1); }
  | '{' RegionItems '}'                         { $$ = $2; }
  ;

RegionItems
  : %empty                                      { $$ = List_Create(5, 5, sizeof(int)); }
  | RegionItems RegionItem                      { $$ = Region_Append($1, $2, 0); }
  | RegionItems ',' RegionItem                  { $$ = Region_Append($1, $3, 0); }
  | RegionItems '-' RegionItem                  { $$ = Region_Append($1, $3, 1); }
  | RegionItems ',' '-' RegionItem              { $$ = Region_Append($1, $4, 1); }
  ;

RegionItem
  : tINT                                        { $$ = Region_Int($1); }
  | tINT tDOTS tINT                             { $$ = Region_Range($1, $3); }
  | tINT tDOTS tINT tDOTS SignedInt             { $$ = Region_RangeStep($1, $3, $5); }
  | IndexedName                                 { $$ = Region_Name($1); }
  | '(' FExpr ')'                               { $$ = Region_Number($2); }
  | '(' MultiFExpr ')'                          { $$ = Region_List($2); }
  | '@' ListOfFExpr '@'                         { $$ = Region_List($2); }
  ;

SignedInt
  : tINT
  | '-' tINT                                    { $$ = -$2; }
  ;

DefineGroups
  : %empty
  | DefineGroups DefineGroup
  | DefineGroups ',' DefineGroup
  ;

DefineGroup
  : IndexedName                                 { Group_DefineEmpty($1); }
  | IndexedName '{' FExpr '}'                   { Group_DefineIndexed($1, $3); }
  | IndexedName '=' '{' '{' GroupStrings '}' NumberAttributes '}'
                                                { Group_DefineStrings($1, $5); }
  ;

GroupStrings
  : %empty                                      { $$ = nullptr; }
  | GroupStrings GroupString                    { $$ = Group_AddString($1, $2); }
  | GroupStrings ',' GroupString                { $$ = Group_AddString($1, $3); }
  ;

GroupString
  : tSTRING
  | tINT                                        { $$ = copyText(std::to_string($1).c_str()); }
  ;

/* A group used by another section: inline (-1), All (-3) or an existing group's index. */
GroupRef
  : GroupRHS                                    { $$ = GROUP_INLINE; }
  | tAll                                        { $$ = GROUP_ALL; }
  | IndexedName                                 { $$ = Group_Reference($1); }
  ;

/* ---------------------------------------------------------------------------------------
   Functions and run-time expressions. */
FunctionItems
  : %empty
  | FunctionItems FunctionItem
  ;

FunctionItem
  : tDefineFunction '[' DefineFunctions ']' tEND
  | IndexedName '[' ']' '=' Definition tEND     { Function_Define($1, $5); }
  | IndexedName '[' GroupRef ']' <l>{ $$ = Group_TakeRegions($3); } '=' Definition tEND
                                                { Function_DefinePiece($1, $3, $5, $7); }
  | Statement
  ;

DefineFunctions
  : %empty
  | DefineFunctions DefineFunction
  | DefineFunctions ',' DefineFunction
  ;

DefineFunction
  : IndexedName                                 { Function_Declare($1); }
  | IndexedName '{' FExpr '}'                   { Function_DeclareIndexed($1, $3); }
  ;

/* An expression definition; its value is an index in the Expression list. */
Definition
  : tConstant '[' FExpr ']'                     { $$ = Expression_Constant($3); }
  | tFunction '[' IndexedName ']'               { $$ = Expression_Named($3); }
  | WQBegin WExpr                               { $$ = WQ_EndDefinition(); }
  | '*' '*' '*'                                 { $$ = Expression_Undefined(); }
  ;

WQBegin
  : %empty                                      { WQ_Begin(-2); }
  ;

/* Each rule appends its term when it ends: operands come before their operators. */
WExpr
  : WTerm
  | '(' WExpr ')'
  | WExpr '+' WExpr                             { WQ_Binary(1); }
  | WExpr '-' WExpr                             { WQ_Binary(2); }
  | WExpr '*' WExpr                             { WQ_Binary(3); }
  | WExpr '/' WExpr                             { WQ_Binary(4); }
  | WExpr '%' WExpr                             { WQ_Binary(5); }
  | WExpr '^' WExpr                             { WQ_Binary(6); }
  | WExpr tCROSSPRODUCT WExpr                   { WQ_Binary(7); }
  | WExpr '<' WExpr                             { WQ_Binary(8); }
  | WExpr '>' WExpr                             { WQ_Binary(9); }
  | WExpr tLESSOREQUAL WExpr                    { WQ_Binary(10); }
  | WExpr tGREATEROREQUAL WExpr                 { WQ_Binary(11); }
  | WExpr tEQUAL WExpr                          { WQ_Binary(12); }
  | WExpr tNOTEQUAL WExpr                       { WQ_Binary(13); }
  | WExpr tAPPROXEQUAL WExpr                    { WQ_Binary(14); }
  | WExpr tAND WExpr                            { WQ_Binary(15); }
  | WExpr tOR WExpr                             { WQ_Binary(16); }
  | '-' WExpr %prec UNARYPREC                   { WQ_Unary(17); }
  | '!' WExpr                                   { WQ_Unary(18); }
  | '+' WExpr %prec UNARYPREC
  | WExpr '?' { WQ_TestBegin(); } WExpr tDOTS { WQ_TestElse(); } WExpr %prec '?'
                                                { WQ_TestEnd(); }
  | WExpr '#' tINT                              { WQ_SaveValue($3); }
  | WExpr tSHARPSHARP OneFExpr                  { WQ_ShowValue($3); }
  ;

WTerm
  : tINT                                        { WQ_Constant($1); }
  | tFLOAT                                      { WQ_Constant($1); }
  | tPi                                         { WQ_Constant(3.141592653589793); }
  | tDIM0D                                      { WQ_Constant(0.); }
  | tDIM1D                                      { WQ_Constant(1.); }
  | tDIM2D                                      { WQ_Constant(2.); }
  | tDIM3D                                      { WQ_Constant(3.); }
  | tStrCmp '[' CharExpr ',' CharExpr ']'       { WQ_Constant(Expr_StrCmp($3, $5)); }
  | tNbrRegions '[' tSTRING ']'                 { WQ_Constant(Expr_NbrRegions($3)); }
  | IndexedName                                 { WQ_NameOrForward($1); }
  | tSTRING WArguments WParameters              { WQ_Call($1, $2, $3); }
  | FunctionWord WArguments WParameters         { WQ_Call($1, $2, $3); }
  | WQuantity                                   { WQ_Quantity(nullptr); }
  | tSTRING WQuantity                           { WQ_Quantity($1); }
  | WQuantity '[' WArgList ']'                  { WQ_QuantityEval($3); }
  | tCross '[' WExpr ',' WExpr ']'              { WQ_Binary(7); }
  | tDt '[' WQMark WExpr ']'                    { WQ_TimeDerivative($3); }
  | tAtAnteriorTimeStep '[' WQMark WExpr ',' tINT ']'
                                                { WQ_AtAnteriorTimeStep($3, $6); }
  | tMHTransform '[' tSTRING '[' WQMark WExpr ']' ']' '{' FExpr '}'
                                                { WQ_MHTransform($5, $3, $10); }
  | tMHJacNL '[' tSTRING ']' '{' FExpr ',' FExpr '}'
                                                { WQ_MHJacNL($3, $6, $8); }
  | tSolidAngle '[' WQuantity ']'               { WQ_SolidAngle(); }
  | tOrder '[' WQuantity ']'                    { WQ_Order(); }
  | tTrace '[' WQMark WExpr ',' GroupRef ']'    { WQ_Trace($3, $6); }
  | '<' tSTRING '>' '[' WQMark WExpr ']'        { WQ_Cast($2); }
  | '$' tSTRING                                 { WQ_CurrentValue($2); Free($2); }
  | '$' tTimeStep                               { WQ_CurrentValue("TimeStep"); }
  | '$' tDTime                                  { WQ_CurrentValue("DTime"); }
  | '$' tTheta                                  { WQ_CurrentValue("Theta"); }
  | '$' tINT                                    { WQ_Argument($2); }
  | '#' tINT                                    { WQ_ValueSaved($2); }
  ;

/* A sub-expression in its own term list; the value is the Dof context before it. */
WQMark
  : %empty                                      { $$ = WQ_MarkDof(); }
  ;

WQuantity
  : '{' tSTRING IndexedName '}'                 { WQ_QuantityRef($2, $3); }
  | '{' IndexedName '}'                         { WQ_QuantityRef(nullptr, $2); }
  ;

WArguments
  : '[' ']'                                     { $$ = 0; }
  | '[' WArgList ']'                            { $$ = $2; }
  ;

WArgList
  : WExpr                                       { $$ = 1; }
  | WArgList ',' WExpr                          { $$ = $1 + 1; }
  ;

WParameters
  : %empty                                      { $$ = nullptr; }
  | '{' '}'                                     { $$ = nullptr; }
  | '{' RecursiveListOfFExpr '}'                { $$ = $2; }
  | '{' tRegion '[' GroupRef ']' '}'            { $$ = WQ_RegionParameter($4); }
  ;

/* The reserved words of the constant functions also name built-in functions. */
FunctionWord
  : tExp                                        { $$ = copyText("Exp"); }
  | tLog                                        { $$ = copyText("Log"); }
  | tLog10                                      { $$ = copyText("Log10"); }
  | tSqrt                                       { $$ = copyText("Sqrt"); }
  | tSin                                        { $$ = copyText("Sin"); }
  | tASin                                       { $$ = copyText("Asin"); }
  | tCos                                        { $$ = copyText("Cos"); }
  | tACos                                       { $$ = copyText("Acos"); }
  | tTan                                        { $$ = copyText("Tan"); }
  | tAtan                                       { $$ = copyText("Atan"); }
  | tAtan2                                      { $$ = copyText("Atan2"); }
  | tSinh                                       { $$ = copyText("Sinh"); }
  | tCosh                                       { $$ = copyText("Cosh"); }
  | tTanh                                       { $$ = copyText("Tanh"); }
  | tFabs                                       { $$ = copyText("Fabs"); }
  | tFloor                                      { $$ = copyText("Floor"); }
  | tCeil                                       { $$ = copyText("Ceil"); }
  | tSign                                       { $$ = copyText("Sign"); }
  | tFmod                                       { $$ = copyText("Fmod"); }
  | tModulo                                     { $$ = copyText("Modulo"); }
  | tHypot                                      { $$ = copyText("Hypot"); }
  | tRand                                       { $$ = copyText("Rand"); }
  ;

/* ---------------------------------------------------------------------------------------
   Constraints. */
ConstraintItems
  : %empty
  | ConstraintItems '{' { Constraint_Begin(); } ConstraintEntryItems '}' { Constraint_End(); }
  | ConstraintItems Statement
  ;

ConstraintEntryItems
  : %empty
  | ConstraintEntryItems ConstraintEntryItem
  ;

ConstraintEntryItem
  : tName IndexedName tEND                      { Constraint_Name($2); }
  | tType tSTRING tEND                          { Constraint_Type($2); }
  | tCase '{' ConstraintCases '}'               { Constraint_Cases($3); }
  | tCase tSTRING '{' ConstraintCases '}'       { Constraint_NamedCases($2, $4); }
  ;

ConstraintCases
  : %empty                                      { $$ = nullptr; }
  | ConstraintCases '{' { ConstraintCase_Begin(); } ConstraintCaseItems '}'
                                                { $$ = ConstraintCase_Append($1); }
  | ConstraintCases Loop                        { $$ = $1; }
  ;

ConstraintCaseItems
  : %empty
  | ConstraintCaseItems ConstraintCaseItem
  ;

ConstraintCaseItem
  : tType tSTRING tEND                          { ConstraintCase_Type($2); }
  | tRegion GroupRef tEND                       { ConstraintCase_Region($2, 0); }
  | tSubRegion GroupRef tEND                    { ConstraintCase_Region($2, 1); }
  | tTimeFunction Definition tEND               { ConstraintCase_TimeFunction($2); }
  | tValue Definition tEND                      { ConstraintCase_Value($2); }
  | tNameOfResolution IndexedName tEND          { ConstraintCase_NameOfResolution($2); }
  | tBranch '{' FExpr ',' FExpr '}' tEND        { ConstraintCase_Branch($3, $5); }
  | tBranch '{' OneFExpr OneFExpr '}' tEND      { ConstraintCase_Branch($3, $4); }
  | tRegionRef GroupRef tEND                    { ConstraintCase_RegionRef($2); }
  | tSubRegionRef GroupRef tEND                 { ConstraintCase_SubRegionRef($2); }
  | tFunction Definition tEND                   { ConstraintCase_Function($2, -2); }
  | tFunction '[' Definition ',' Definition ']' tEND
                                                { ConstraintCase_Function($3, $5); }
  | tCoefficient Definition tEND                { ConstraintCase_Coefficient($2, -2); }
  | tCoefficient '[' Definition ',' Definition ']' tEND
                                                { ConstraintCase_Coefficient($3, $5); }
  | tFilter Definition tEND                     { ConstraintCase_Filter($2, -2); }
  | tFilter '[' Definition ',' Definition ']' tEND
                                                { ConstraintCase_Filter($3, $5); }
  ;

/* ---------------------------------------------------------------------------------------
   Jacobian and integration methods. */
JacobianItems
  : %empty
  | JacobianItems '{' { Jacobian_Begin(); } JacobianEntryItems '}' { Jacobian_End(); }
  | JacobianItems Statement
  ;

JacobianEntryItems
  : %empty
  | JacobianEntryItems tName IndexedName tEND   { Jacobian_Name($3); }
  | JacobianEntryItems tCase '{' JacobianCases '}' { Jacobian_Cases($4); }
  ;

JacobianCases
  : %empty                                      { $$ = nullptr; }
  | JacobianCases '{' { JacobianCase_Begin(); } JacobianCaseItems '}'
                                                { $$ = JacobianCase_Append($1); }
  ;

JacobianCaseItems
  : %empty
  | JacobianCaseItems tRegion GroupRef tEND     { JacobianCase_Region($3); }
  | JacobianCaseItems tJacobian IndexedName WParameters tEND
                                                { JacobianCase_Type($3, $4); }
  ;

IntegrationItems
  : %empty
  | IntegrationItems '{' { Integration_Begin(); } IntegrationEntryItems '}' { Integration_End(); }
  | IntegrationItems Statement
  ;

IntegrationEntryItems
  : %empty
  | IntegrationEntryItems tName tSTRING tEND    { Integration_Name($3); }
  | IntegrationEntryItems tCriterion Definition tEND { Integration_Criterion($3); }
  | IntegrationEntryItems tCase '{' IntegrationCases '}' { Integration_Cases($4); }
  ;

IntegrationCases
  : %empty                                      { $$ = nullptr; }
  | IntegrationCases '{' { IntegrationCase_Begin(); } IntegrationCaseItems '}'
                                                { $$ = IntegrationCase_Append($1); }
  ;

IntegrationCaseItems
  : %empty
  | IntegrationCaseItems tType tSTRING tEND     { IntegrationCase_Type($3); }
  | IntegrationCaseItems tSubType tSTRING tEND  { IntegrationCase_SubType($3); }
  | IntegrationCaseItems tCase '{' IntegrationElements '}' { IntegrationCase_Elements($4); }
  ;

IntegrationElements
  : %empty                                      { $$ = nullptr; }
  | IntegrationElements '{' { IntegrationElement_Begin(); } IntegrationElementItems '}'
                                                { $$ = IntegrationElement_Append($1); }
  ;

IntegrationElementItems
  : %empty
  | IntegrationElementItems tGeoElement tSTRING tEND { IntegrationElement_GeoElement($3); }
  | IntegrationElementItems tNumberOfPoints FExpr tEND { IntegrationElement_Count(0, $3); }
  | IntegrationElementItems tMaxNumberOfPoints FExpr tEND { IntegrationElement_Count(1, $3); }
  | IntegrationElementItems tNumberOfDivisions FExpr tEND { IntegrationElement_Count(2, $3); }
  | IntegrationElementItems tMaxNumberOfDivisions FExpr tEND { IntegrationElement_Count(3, $3); }
  | IntegrationElementItems tStoppingCriterion FExpr tEND
                                                { IntegrationElement_StoppingCriterion($3); }
  ;

/* ---------------------------------------------------------------------------------------
   Function spaces. */
SpaceItems
  : %empty
  | SpaceItems '{' { Space_Begin(); } SpaceEntryItems '}' { Space_End(); }
  | SpaceItems Statement
  ;

SpaceEntryItems
  : %empty
  | SpaceEntryItems SpaceEntryItem
  ;

SpaceEntryItem
  : tName IndexedName tEND                      { Space_Name($2); }
  | tType tSTRING tEND                          { Space_Type($2); }
  | tBasisFunction '{' { Space_BasisFunctionsBegin(); } BasisFunctionEntries '}'
  | tSubSpace '{' { Space_SubSpacesBegin(); } SubSpaceEntries '}'
  | tGlobalQuantity '{' { Space_GlobalQuantitiesBegin(); } GlobalQuantityEntries '}'
  | tConstraint '{' { Space_ConstraintsBegin(); } SpaceConstraintEntries '}'
  | Statement
  ;

BasisFunctionEntries
  : %empty
  | BasisFunctionEntries '{' { BasisFunction_Begin(); } BasisFunctionItems '}'
                                                { BasisFunction_End(); }
  | BasisFunctionEntries Statement
  ;

BasisFunctionItems
  : %empty
  | BasisFunctionItems BasisFunctionItem
  ;

BasisFunctionItem
  : tName IndexedName tEND                      { BasisFunction_Name($2); }
  | tNameOfCoef IndexedName tEND                { BasisFunction_NameOfCoef($2); }
  | tFunction tSTRING tEND                      { BasisFunction_Function($2); }
  | tFunction tSTRING '{' tQuantity tSTRING tEND tFormulation tSTRING '{' FExpr '}' tEND
      tGroup GroupRef tEND tResolution tSTRING '{' FExpr '}' tEND '}' tEND
    { BasisFunction_Function($2); BasisFunction_GlobalData($5, $8, $10, $14, $17, $19); }
  | tdFunction '{' tSTRING ',' tSTRING '}' tEND { BasisFunction_dFunction($3, $5); }
  | tdFunction '{' tSTRING tSTRING '}' tEND     { BasisFunction_dFunction($3, $4); }
  | tSubFunction tEND                           { BasisFunction_SubFunction(0, nullptr); }
  | tSubFunction '{' Definitions '}' tEND       { BasisFunction_SubFunction(0, $3); }
  | tSubdFunction tEND                          { BasisFunction_SubFunction(1, nullptr); }
  | tSubdFunction '{' Definitions '}' tEND      { BasisFunction_SubFunction(1, $3); }
  | tSupport GroupRef tEND                      { BasisFunction_Support($2); }
  | tEntity GroupRef tEND                       { BasisFunction_Entity($2); }
  ;

Definitions
  : %empty                                      { $$ = nullptr; }
  | Definition                                  { $$ = Definition_Append(nullptr, $1); }
  | Definitions ',' Definition                  { $$ = Definition_Append($1, $3); }
  ;

SubSpaceEntries
  : %empty
  | SubSpaceEntries '{' { SubSpace_Begin(); } SubSpaceItems '}' { SubSpace_End(); }
  | SubSpaceEntries Statement
  ;

SubSpaceItems
  : %empty
  | SubSpaceItems SubSpaceItem
  ;

SubSpaceItem
  : tName tSTRING tEND                          { SubSpace_Name($2); }
  | tNameOfBasisFunction { SubSpace_NamesBegin(); } SubSpaceNames tEND
  | tNameOfCoef { SubSpace_NamesBegin(); } SubSpaceCoefs tEND
  ;

SubSpaceNames
  : tSTRING                                     { SubSpace_BasisFunctionName($1); }
  | '{' SubSpaceNameList '}'
  ;

SubSpaceNameList
  : %empty
  | SubSpaceNameList tSTRING                    { SubSpace_BasisFunctionName($2); }
  | SubSpaceNameList ',' tSTRING                { SubSpace_BasisFunctionName($3); }
  ;

SubSpaceCoefs
  : tSTRING                                     { SubSpace_CoefName($1); }
  | '{' SubSpaceCoefList '}'
  ;

SubSpaceCoefList
  : %empty
  | SubSpaceCoefList tSTRING                    { SubSpace_CoefName($2); }
  | SubSpaceCoefList ',' tSTRING                { SubSpace_CoefName($3); }
  ;

GlobalQuantityEntries
  : %empty
  | GlobalQuantityEntries '{' { GlobalQuantity_Begin(); } GlobalQuantityItems '}'
                                                { GlobalQuantity_End(); }
  | GlobalQuantityEntries Statement
  ;

GlobalQuantityItems
  : %empty
  | GlobalQuantityItems tName IndexedName tEND  { GlobalQuantity_Name($3); }
  | GlobalQuantityItems tType tSTRING tEND      { GlobalQuantity_Type($3); }
  | GlobalQuantityItems tNameOfCoef IndexedName tEND { GlobalQuantity_NameOfCoef($3); }
  ;

SpaceConstraintEntries
  : %empty
  | SpaceConstraintEntries '{' { SpaceConstraint_Begin(); } SpaceConstraintItems '}'
                                                { SpaceConstraint_End(); }
  | SpaceConstraintEntries Statement
  ;

SpaceConstraintItems
  : %empty
  | SpaceConstraintItems SpaceConstraintItem
  ;

SpaceConstraintItem
  : tNameOfCoef IndexedName tEND                { SpaceConstraint_NameOfCoef($2); }
  | tEntityType tSTRING tEND                    { SpaceConstraint_EntityType($2); }
  | tEntityType tRegion tEND                    { SpaceConstraint_EntityType(nullptr); }
  | tEntitySubType tSTRING tEND                 { SpaceConstraint_EntitySubType($2); }
  | tEntitySubType tInSupport tEND              { SpaceConstraint_EntitySubType(copyText("InSupport")); }
  | tNameOfConstraint IndexedName tEND          { SpaceConstraint_NameOfConstraint($2); }
  ;

/* ---------------------------------------------------------------------------------------
   Formulations. */
FormulationItems
  : %empty
  | FormulationItems '{' { Formulation_Begin(); } FormulationEntryItems '}' { Formulation_End(); }
  | FormulationItems Statement
  ;

FormulationEntryItems
  : %empty
  | FormulationEntryItems FormulationEntryItem
  ;

FormulationEntryItem
  : tName IndexedName tEND                      { Formulation_Name($2); }
  | tType tSTRING tEND                          { Formulation_Type($2); }
  | tType tGlobalEquation tEND                  { Formulation_Type(copyText("GlobalEquation")); }
  | tQuantity '{' { Formulation_QuantitiesBegin(); } QuantityEntries '}'
  | tSTRING '{' { Formulation_EquationBegin(); } EquationTerms '}' { Free($1); }  /* the word is free */
  | Loop
  ;

QuantityEntries
  : %empty
  | QuantityEntries '{' { Quantity_Begin(); } QuantityItems '}' { Quantity_End(); }
  | QuantityEntries Loop
  ;

QuantityItems
  : %empty
  | QuantityItems QuantityItem
  ;

QuantityItem
  : tName IndexedName tEND                      { Quantity_Name($2); }
  | tType tGlobalQuantity tEND                  { Quantity_Type(QUANTITY_GLOBAL, nullptr); }
  | tType tGalerkin tEND                        { Quantity_Type(QUANTITY_INTEGRAL, nullptr); }
  | tType tSTRING tEND                          { Quantity_Type(0, $2); }
  | tNameOfSpace IndexedName tEND               { Quantity_NameOfSpace($2, nullptr); }
  | tNameOfSpace IndexedName '[' IndexedName ']' tEND { Quantity_NameOfSpace($2, $4); }
  | tDummyFrequency ListOfFExpr tEND            { Quantity_DummyFrequency($2); }
  | tIndexOfSystem FExpr tEND                   { Quantity_IndexOfSystem($2); }
  | tSymmetry FExpr tEND                        { Quantity_Symmetry($2); }
  | '[' { Quantity_KernelBegin(); } WExpr ']' tEND { Quantity_Kernel(); }
  | tIn GroupRef tEND                           { Quantity_In($2); }
  | tIntegration IndexedName tEND               { Quantity_Integration($2); }
  | tJacobian IndexedName tEND                  { Quantity_Jacobian($2); }
  ;

EquationTerms
  : %empty
  | EquationTerms EquationTerm
  | EquationTerms Loop
  ;

EquationTerm
  : tGalerkin '{' { Term_Begin(EQUATION_GALERKIN); } GalerkinItems '}' { Term_End(); }
  | tdeRham '{' { Term_Begin(EQUATION_DERHAM); } GalerkinItems '}' { Term_End(); }
  | tGlobalTerm '{' { Term_Begin(EQUATION_GLOBALTERM); } GlobalTermItems '}' { Term_End(); }
  | tGlobalEquation '{' { Term_Begin(EQUATION_GLOBALEQUATION); } GlobalEquationItems '}'
                                                { Term_End(); }
  ;

TimePrefix
  : %empty                                      { $$ = TD_NONE; }
  | tDt                                         { $$ = TD_DT; }
  | tDtDof                                      { $$ = TD_DTDOF; }
  | tDtDt                                       { $$ = TD_DTDT; }
  | tDtDtDof                                    { $$ = TD_DTDTDOF; }
  | tJacNL                                      { $$ = TD_JACNL; }
  | tNeverDt                                    { $$ = TD_NEVERDT; }
  | tDtNL                                       { $$ = TD_DTNL; }
  | tDtDofJacNL                                 { $$ = TD_DTDOFJACNL; }
  ;

GalerkinItems
  : %empty
  | GalerkinItems GalerkinItem
  ;

GalerkinItem
  : TimePrefix '[' { Term_DensityBegin($1); } WExpr ',' { Term_DensityFirst(); } WExpr ']' tEND
                                                { Term_DensityTest(); }
  | tIn GroupRef tEND                           { Term_In($2); }
  | tJacobian IndexedName tEND                  { Term_Jacobian($2); }
  | tIntegration IndexedName tEND               { Term_Integration($2); }
  | tFull_Matrix tEND                           { Term_FullMatrix(); }
  | tMatrix '[' FExpr ']' tEND                  { Term_Matrix($3); }
  | tMetricTensor Definition tEND               { Term_MetricTensor($2); }
  ;

GlobalTermItems
  : %empty
  | GlobalTermItems tIn GroupRef tEND           { Term_In($3); }
  | GlobalTermItems TimePrefix '[' { Term_DensityBegin($2); } WExpr ',' { Term_DensityFirst(); }
      WQuantity ']' tEND                        { Term_GlobalTest(); }
  ;

GlobalEquationItems
  : %empty
  | GlobalEquationItems tType tSTRING tEND      { Term_EquationType($3); }
  | GlobalEquationItems tNameOfConstraint IndexedName tEND { Term_NameOfConstraint($3); }
  | GlobalEquationItems '{' { Term_EquationItemBegin(); } EquationItems '}'
                                                { Term_EquationItemEnd(); }
  ;

EquationItems
  : %empty
  | EquationItems tSTRING WQuantity tEND        { Term_EquationItemQuantity($2); }
  | EquationItems tIn GroupRef tEND             { Term_EquationItemIn($3); }
  ;


/* --- Resolution section ------------------------------------------------------------------ */
ResolutionItems
  : %empty
  | ResolutionItems '{' { Resolution_Begin(); } ResolutionEntryItems '}' { Resolution_End(); }
  | ResolutionItems Statement
  ;

ResolutionEntryItems
  : %empty
  | ResolutionEntryItems ResolutionEntryItem
  ;

ResolutionEntryItem
  : tName IndexedName tEND                      { Resolution_Name($2); }
  | tSystem '{' { Resolution_SystemsBegin(); } SystemEntries '}' { Resolution_SystemsEnd(); }
  | tOperation '{' { OpItem_ListBegin(); } OperationItems '}'
                                                { Resolution_Operations(OpItem_ListEnd()); }
  | Loop
  ;

SystemEntries
  : %empty
  | SystemEntries '{' { System_Begin(); } SystemItems '}' { System_End(); }
  | SystemEntries Loop
  ;

SystemItems
  : %empty
  | SystemItems SystemItem
  ;

SystemItem
  : tName IndexedName tEND                      { System_Name($2); }
  | tType tSTRING tEND                          { System_Type($2); }
  | tNameOfFormulation NameList tEND            { System_Formulations($2); }
  | tNameOfMesh CharExpr tEND                   { System_NameOfMesh($2); }
  | tOriginSystem NameList tEND                 { System_OriginSystems($2); }
  | tDestinationSystem IndexedName tEND         { System_DestinationSystem($2); }
  | tFrequency ListOfFExpr tEND                 { System_Frequency($2); }
  | tSolver CharExpr tEND                       { System_Solver($2); }
  | Loop
  ;

/* One name, or braced names with optional commas: a list of char* (owned). */
NameList
  : IndexedName                   { $$ = List_Create(2, 5, sizeof(char *)); List_Add($$, &$1); }
  | '{' NameItems '}'                           { $$ = $2; }
  ;

NameItems
  : %empty                                      { $$ = List_Create(5, 5, sizeof(char *)); }
  | NameItems IndexedName                       { $$ = $1; List_Add($$, &$2); }
  | NameItems ',' IndexedName                   { $$ = $1; List_Add($$, &$3); }
  ;

OperationItems
  : %empty
  | OperationItems OperationItem
  ;

/* A nested operation list, kept until the operation that encloses it ends. */
OperationList
  : '{' { OpItem_ListBegin(); } OperationItems '}' { OpItem_ListClose(); }
  ;

/* A number list: a braced list or a single number. */
NumberList
  : ListOfFExpr
  ;

OperationItem
  : tSTRING IndexedName tEND                    { OpItem_Generic($1, $2, 0, -1.); }
  | tSTRING '[' IndexedName ']' tEND            { OpItem_Generic($1, $3, 0, -1.); }
  | tSTRING '[' IndexedName ',' FExpr ']' tEND  { OpItem_Generic($1, $3, 1, $5); }
  | tSetCommSelf tEND                           { OpItem_Communicator(OPERATION_SETCOMMSELF); }
  | tSetCommWorld tEND                          { OpItem_Communicator(OPERATION_SETCOMMWORLD); }
  | tBarrier tEND                               { OpItem_Communicator(OPERATION_BARRIER); }
  | tGmshClearAll tEND                          { OpItem_Plain(OPERATION_GMSHCLEARALL, nullptr); }
  | tBreak tEND                                 { OpItem_Plain(OPERATION_BREAK, nullptr); }
  | tSetTime Definition tEND                    { OpItem_Expression(OPERATION_SETTIME, nullptr, $2); }
  | tSetTime '[' Definition ']' tEND            { OpItem_Expression(OPERATION_SETTIME, nullptr, $3); }
  | tEvaluate '[' Definition ']' tEND           { OpItem_Expression(OPERATION_EVALUATE, nullptr, $3); }
  | tSetFrequency '[' IndexedName ',' Definition ']' tEND
                                                { OpItem_Expression(OPERATION_SETFREQUENCY, $3, $5); }
  | tUpdate '[' IndexedName ',' Definition ']' tEND
                                                { OpItem_Expression(OPERATION_UPDATE, $3, $5); }
  | tUpdateConstraint '[' IndexedName ']' tEND  { OpItem_UpdateConstraint($3, 0, 0, nullptr); }
  | tUpdateConstraint '[' IndexedName ',' GroupRef ',' IndexedName ']' tEND
                                                { OpItem_UpdateConstraint($3, 1, $5, $7); }
  | tGenerateOnly '[' IndexedName ',' NumberList ']' tEND
                                                { OpItem_GenerateOnly(OPERATION_GENERATEONLY, $3, $5); }
  | tGenerateOnlyJac '[' IndexedName ',' NumberList ']' tEND
                                                { OpItem_GenerateOnly(OPERATION_GENERATEONLYJAC, $3, $5); }
  | GroupOperation '[' IndexedName ',' IndexedName ']' tEND
                                                { OpItem_GenerateGroup($1, $3, $5, 0, -1.); }
  | GroupOperation '[' IndexedName ',' IndexedName ',' FExpr ']' tEND
                                                { OpItem_GenerateGroup($1, $3, $5, 1, $7); }
  | tFourierTransform '[' IndexedName ',' IndexedName ',' NumberList ']' tEND
                                                { OpItem_FourierTransform($3, $5, $7); }
  | tFourierTransformJ '[' IndexedName ',' IndexedName ',' FExpr ']' tEND
                                                { OpItem_FourierTransformJ($3, $5, $7); }
  | tLanczos '[' IndexedName ',' FExpr ',' NumberList ',' FExpr ']' tEND
                                                { OpItem_Lanczos($3, $5, $7, $9); }
  | tEigenSolve '[' IndexedName ',' FExpr ',' FExpr ',' FExpr ']' tEND
                                                { OpItem_EigenSolve(OPERATION_EIGENSOLVE, $3, $5, $7, $9); }
  | tEigenSolveJac '[' IndexedName ',' FExpr ',' FExpr ',' FExpr ']' tEND
                                                { OpItem_EigenSolve(OPERATION_EIGENSOLVEJAC, $3, $5, $7, $9); }
  | tSelectCorrection '[' IndexedName ',' FExpr ']' tEND
                                                { OpItem_SelectCorrection($3, $5); }
  | tAddCorrection '[' IndexedName ']' tEND     { OpItem_Factor(OPERATION_ADDCORRECTION, $3, 1.0); }
  | tAddCorrection '[' IndexedName ',' FExpr ']' tEND
                                                { OpItem_Factor(OPERATION_ADDCORRECTION, $3, $5); }
  | tMultiplySolution '[' IndexedName ',' FExpr ']' tEND
                                                { OpItem_Factor(OPERATION_MULTIPLYSOLUTION, $3, $5); }
  | tAdd_MH_Moving '[' IndexedName ',' FExpr ']' tEND
                                                { OpItem_Factor(OPERATION_ADD_MH_MOVING, $3, $5); }
  | tAddOppositeFullSolution '[' IndexedName ']' tEND
                                                { OpItem_Plain(OPERATION_ADDOPPOSITEFULLSOLUTION, $3); }
  | tPrint { OpItem_PrintBegin(OPERATION_PRINT); } '[' PrintHead PrintOptions ']' tEND
                                                { OpItem_Append(); }
  | tWrite { OpItem_PrintBegin(OPERATION_WRITE); } '[' PrintHead PrintOptions ']' tEND
                                                { OpItem_Append(); }
  | tChangeOfCoordinates '[' GroupRef ',' Definition ']' tEND
                                                { OpItem_ChangeOfCoordinates($3, $5, 0, 0., -1); }
  | tChangeOfCoordinates '[' GroupRef ',' Definition ',' FExpr ',' Definition ']' tEND
                                                { OpItem_ChangeOfCoordinates($3, $5, 1, $7, $9); }
  | tPostOperation '[' IndexedName ']' tEND     { OpItem_PostOperation($3, 0, -1.); }
  | tPostOperation '[' IndexedName ',' FExpr ']' tEND
                                                { OpItem_PostOperation($3, 1, $5); }
  | tSystemCommand '[' CharExpr ']' tEND        { OpItem_Text(OPERATION_SYSTEMCOMMAND, $3); }
  | tGmshRead '[' CharExpr ']' tEND             { OpItem_Text(OPERATION_GMSHREAD, $3); }
  | tSolveJac_AdaptRelax '[' IndexedName ',' NumberList ',' FExpr ']' tEND
                                                { OpItem_AdaptRelax($3, $5, $7); }
  | tSaveSolutionWithEntityNum '[' IndexedName ']' tEND
                                                { OpItem_SaveWithEntityNum($3, 0, 0, 0, 0.); }
  | tSaveSolutionWithEntityNum '[' IndexedName ',' GroupRef ']' tEND
                                                { OpItem_SaveWithEntityNum($3, 1, $5, 0, 0.); }
  | tSaveSolutionWithEntityNum '[' IndexedName ',' GroupRef ',' FExpr ']' tEND
                                                { OpItem_SaveWithEntityNum($3, 1, $5, 1, $7); }
  | tSaveSolutionExtendedMH '[' IndexedName ',' FExpr ',' CharExpr ']' tEND
                                                { OpItem_SaveExtendedMH($3, $5, $7); }
  | tSaveSolutionMHtoTime '[' IndexedName ',' NumberList ',' CharExpr ']' tEND
                                                { OpItem_SaveMHtoTime($3, $5, $7); }
  | tInitMovingBand2D '[' IndexedName ']' tEND  { OpItem_MovingBand(OPERATION_INITMOVINGBAND2D, $3); }
  | tMeshMovingBand2D '[' IndexedName ']' tEND  { OpItem_MovingBand(OPERATION_MESHMOVINGBAND2D, $3); }
  | tSaveMesh '[' IndexedName ',' GroupRef ',' CharExpr ']' tEND
                                                { OpItem_SaveMesh($3, $5, $7, -1); }
  | tSaveMesh '[' IndexedName ',' GroupRef ',' CharExpr ',' Definition ']' tEND
                                                { OpItem_SaveMesh($3, $5, $7, $9); }
  | tDeformMesh '[' tSTRING ',' tSTRING ']' tEND
                                                { OpItem_DeformMesh($3, $5, nullptr, 1.0); }
  | tDeformMesh '[' tSTRING ',' tSTRING ',' tNameOfMesh CharExpr ']' tEND
                                                { OpItem_DeformMesh($3, $5, $8, 1.0); }
  | tDeformMesh '[' tSTRING ',' tSTRING ',' tNameOfMesh CharExpr ',' FExpr ']' tEND
                                                { OpItem_DeformMesh($3, $5, $8, $10); }
  | tTensorProductSolve '[' '{' NameItems '}' ',' '{' NameItems '}' ',' NumberList ',' '{' NumberLists '}' ']' tEND
                                                { OpItem_TensorProductSolve($4, $8, $11, $14); }
  | tIf '[' Definition ']' OperationList        { OpItem_If($3, 0); }
  | tIf '[' Definition ']' OperationList tElse OperationList
                                                { OpItem_If($3, 1); }
  | tTimeLoopTheta '[' FExpr ',' FExpr ',' Definition ',' Definition ']' OperationList
                                                { OpItem_TimeLoopTheta($3, $5, $7, $9); }
  | tTimeLoopTheta '{' { OpItem_BlockBegin(OPERATION_TIMELOOPTHETA); } ThetaItems '}'
                                                { OpItem_BlockEnd(); }
  | tTimeLoopNewmark '[' FExpr ',' FExpr ',' Definition ',' FExpr ',' FExpr ']' OperationList
                                                { OpItem_TimeLoopNewmark($3, $5, $7, $9, $11); }
  | tTimeLoopNewmark '{' { OpItem_BlockBegin(OPERATION_TIMELOOPNEWMARK); } NewmarkItems '}'
                                                { OpItem_BlockEnd(); }
  | tTimeLoopRungeKutta '[' IndexedName ',' FExpr ',' FExpr ',' Definition ',' NumberList ',' NumberList ','
      NumberList ']' tEND                       { OpItem_TimeLoopRungeKutta($3, $5, $7, $9, $11, $13, $15); }
  | tTimeLoopAdaptive '[' { OpItem_BlockBegin(OPERATION_TIMELOOPADAPTIVE); } FExpr ',' FExpr ',' FExpr ','
      FExpr ',' FExpr ',' CharExpr ',' NumberList ',' tSystem '{' AdaptiveSystems '}' ']'
    {
      OpItem_TimeLoopAdaptive($4, $6, $8, $10, $12, $14, $16);
      $14 = nullptr;  /* taken: not for the destructor of an interrupted read */
      $16 = nullptr;
    }
      OperationList OperationList               { OpItem_TimeLoopAdaptiveEnd(); }
  | tIterativeLoop '[' FExpr ',' FExpr ',' Definition ']' OperationList
                                                { OpItem_IterativeLoop($3, $5, $7, 0, 0.); }
  | tIterativeLoop '[' FExpr ',' FExpr ',' Definition ',' FExpr ']' OperationList
                                                { OpItem_IterativeLoop($3, $5, $7, 1, $9); }
  | tIterativeLoop '{' { OpItem_BlockBegin(OPERATION_ITERATIVELOOP); } IterativeLoopItems '}'
                                                { OpItem_BlockEnd(); }
  | tIterativeLoopN '[' { OpItem_BlockBegin(OPERATION_ITERATIVELOOPN); } FExpr ',' Definition ','
      tSystem '{' LoopNSystems '}' ']'          { OpItem_IterativeLoopN($4, $6); }
      OperationList                             { OpItem_IterativeLoopNEnd(); }
  | tIterativeTimeReduction '{' { OpItem_BlockBegin(OPERATION_ITERATIVETIMEREDUCTION); } TimeReductionItems '}'
                                                { OpItem_BlockEnd(); }
  | tIterativeLinearSolver '[' CharExpr ',' FExpr ',' FExpr ',' FExpr ',' NumberList ',' NumberList ']'
      OperationList                             { OpItem_IterativeLinearSolver($3, $5, $7, $9, $11, $13); }
  | tGenerate_MH_Moving '[' IndexedName ',' IndexedName ',' FExpr ',' FExpr ']' OperationList tEND
    { OpItem_Generate_MH_Moving(OPERATION_GENERATE_MH_MOVING, $3, $5, $7, $9); }
  | tGenerate_MH_Moving_Separate '[' IndexedName ',' IndexedName ',' FExpr ',' FExpr ']' OperationList tEND
    { OpItem_Generate_MH_Moving(OPERATION_GENERATE_MH_MOVING_SEPARATE, $3, $5, $7, $9); }
  | Statement
  ;

GroupOperation
  : tGenerateGroup                              { $$ = OPERATION_GENERATE; }
  | tGenerateJacGroup                           { $$ = OPERATION_GENERATEJAC; }
  | tGenerateRHSGroup                           { $$ = OPERATION_GENERATERHS; }
  ;

NumberLists
  : MultiFExpr                                  { $$ = OpItem_AddNumberList(nullptr, $1); }
  | NumberLists ',' MultiFExpr                  { $$ = OpItem_AddNumberList($1, $3); }
  ;

/* The head of Print and Write: a system, or a braced list of expressions. */
PrintHead
  : IndexedName                                 { OpItem_PrintSystem($1); }
  | '{' Definitions '}'                         { OpItem_PrintExpressions($2); }
  ;

PrintOptions
  : %empty
  | PrintOptions ',' tFile CharExpr             { OpItem_PrintFile($4); }
  | PrintOptions ',' tTimeStep NumberList       { OpItem_PrintNumbers(1, $4); }
  | PrintOptions ',' NumberList                 { OpItem_PrintNumbers(0, $3); }
  ;

/* The items of the block forms, each block with its own set. */
ThetaItems
  : %empty
  | ThetaItems TimeLoopItem
  | ThetaItems tTheta Definition tEND          { OpItem_BlockExpression(BLOCK_THETA, $3); }
  ;

NewmarkItems
  : %empty
  | NewmarkItems TimeLoopItem
  | NewmarkItems tBeta FExpr tEND               { OpItem_BlockNumber(BLOCK_BETA, $3); }
  | NewmarkItems tGamma FExpr tEND              { OpItem_BlockNumber(BLOCK_GAMMA, $3); }
  ;

TimeLoopItem
  : tTime0 FExpr tEND                           { OpItem_BlockNumber(BLOCK_TIME0, $2); }
  | tTimeMax FExpr tEND                         { OpItem_BlockNumber(BLOCK_TIMEMAX, $2); }
  | tDTime Definition tEND                      { OpItem_BlockExpression(BLOCK_DTIME, $2); }
  | BlockItem
  ;

IterativeLoopItems
  : %empty
  | IterativeLoopItems IterationItem
  | IterativeLoopItems tRelaxationFactor Definition tEND
                                                { OpItem_BlockExpression(BLOCK_RELAXATIONFACTOR, $3); }
  ;

TimeReductionItems
  : %empty
  | TimeReductionItems IterationItem
  | TimeReductionItems tDivisionCoefficient FExpr tEND
                                                { OpItem_BlockNumber(BLOCK_DIVISIONCOEFFICIENT, $3); }
  | TimeReductionItems tSystem IndexedName tEND { OpItem_BlockSystem($3); }
  | TimeReductionItems tChangeOfState '{' ChangeOfStateEntries '}'
  | TimeReductionItems tOperationEnd OperationList { OpItem_BlockList(1); }
  ;

IterationItem
  : tNbrMaxIteration FExpr tEND                 { OpItem_BlockNumber(BLOCK_NBRMAXITERATION, $2); }
  | tCriterion FExpr tEND                       { OpItem_BlockNumber(BLOCK_CRITERION, $2); }
  | tFlag FExpr tEND                            { OpItem_BlockNumber(BLOCK_FLAG, $2); }
  | BlockItem
  ;

BlockItem
  : tOperation OperationList                    { OpItem_BlockList(0); }
  | Loop
  ;

AdaptiveSystems
  : %empty
  | AdaptiveSystems '{' IndexedName ',' FExpr ',' FExpr ',' tSTRING '}'
                                                { OpItem_AdaptiveSystem($3, $5, $7, $9); }
  ;

LoopNSystems
  : %empty
  | LoopNSystems '{' IndexedName ',' FExpr ',' FExpr ',' tSTRING tSTRING '}'
                                                { OpItem_LoopNSystem($3, $5, $7, $9, $10); }
  ;

ChangeOfStateEntries
  : %empty
  | ChangeOfStateEntries '{' { ChangeOfState_Begin(); } ChangeOfStateItems '}' { ChangeOfState_End(); }
  | ChangeOfStateEntries Loop
  ;

ChangeOfStateItems
  : %empty
  | ChangeOfStateItems ChangeOfStateItem
  ;

ChangeOfStateItem
  : tType tSTRING tEND                          { ChangeOfState_Type($2); }
  | tQuantity tSTRING tEND                      { ChangeOfState_Quantity($2); }
  | tIn GroupRef tEND                           { ChangeOfState_In($2); }
  | tCriterion FExpr tEND                       { ChangeOfState_Criterion($2); }
  | tFunction Definition tEND                   { ChangeOfState_Function($2); }
  | tFlag tSTRING tEND                          { ChangeOfState_Flag($2); }
  ;


/* --- PostProcessing section -------------------------------------------------------------- */
PostProcessingItems
  : %empty
  | PostProcessingItems '{' { PostProcessing_Begin(); } PostProcessingEntryItems '}'
                                                { PostProcessing_End(); }
  | PostProcessingItems Statement
  ;

PostProcessingEntryItems
  : %empty
  | PostProcessingEntryItems PostProcessingEntryItem
  ;

PostProcessingEntryItem
  : tName IndexedName tEND                      { PostProcessing_Name($2); }
  | tNameOfFormulation IndexedName tEND         { PostProcessing_NameOfFormulation($2); }
  | tNameOfSystem IndexedName tEND              { PostProcessing_NameOfSystem($2); }
  | tQuantity '{' { PostProcessing_QuantitiesBegin(); } PostQuantityEntries '}'
  | Loop
  ;

PostQuantityEntries
  : %empty
  | PostQuantityEntries '{' { PostQuantity_Begin(); } PostQuantityItems '}' { PostQuantity_End(); }
  | PostQuantityEntries Loop
  ;

PostQuantityItems
  : %empty
  | PostQuantityItems PostQuantityItem
  ;

PostQuantityItem
  : tName IndexedName tEND                      { PostQuantity_Name($2); }
  | tValue '{' { PostQuantity_ValueBegin(); } PostTermEntries '}'
  | Loop
  ;

PostTermEntries
  : %empty
  | PostTermEntries tSTRING '{' { PostTerm_Begin($2); } PostTermItems '}' { PostTerm_End(); Free($2); }
  | PostTermEntries tGalerkin '{' { PostTerm_Begin(nullptr); } PostTermItems '}' { PostTerm_End(); }
  | PostTermEntries Loop
  ;

PostTermItems
  : %empty
  | PostTermItems PostTermItem
  ;

PostTermItem
  : TimePrefix '[' { PostTerm_ExpressionBegin($1); } WExpr ']' tEND { PostTerm_ExpressionEnd(); }
  | tType tSTRING tEND                          { PostTerm_Type($2); }
  | tIn GroupRef tEND                           { PostTerm_In($2); }
  | tJacobian IndexedName tEND                  { PostTerm_Jacobian($2); }
  | tIntegration IndexedName tEND               { PostTerm_Integration($2); }
  ;

/* ---------------------------------------------------------------------------------------
   Post-operations: entries, their items and the print options. */
PostOperationItems
  : %empty
  | PostOperationItems '{' { PostOperation_Begin(); } PostOperationEntryItems '}'
                                                { PostOperation_End(); }
  | PostOperationItems Statement
  ;

PostOperationEntryItems
  : %empty
  | PostOperationEntryItems PostOperationEntryItem
  ;

PostOperationEntryItem
  : tName IndexedName tEND                      { PostOperation_Name($2); }
  | tNameOfPostProcessing IndexedName tEND      { PostOperation_NameOfPostProcessing($2); }
  | tFormat tSTRING tEND                        { PostOperation_Format($2); }
  | tAppend CharExpr tEND                       { PostOperation_Append($2); }
  | tOperation '{' { PostOperation_OperationBegin(); } PostItems '}'
  | Loop
  ;

PostItems
  : %empty
  | PostItems PostItem
  ;

PostItem
  : tPrint '[' PostItemBegin PostQuantityPart ',' PostEvaluation PostOptions ']' tEND
                                                { PostItem_End(1); }
  | tPrint '[' PostItemBegin QuotedCharExpr ',' Definition PostOptions ']' tEND
                                                { PostItem_Text($4, nullptr, $6); PostItem_End(4); }
  | tPrint '[' PostItemBegin QuotedCharExpr ',' tStr '[' CharExpr ']' PostOptions ']' tEND
                                                { PostItem_Text($4, $8, -1); PostItem_End(4); }
  | tEcho '[' PostItemBegin CharExpr { PostItem_Text($4, nullptr, -1); $4 = nullptr; } PostOptions ']' tEND
                                                { PostItem_End(4); }
  | tPrintGroup '[' PostItemBegin GroupRef { PostItem_PrintGroup($4); } ',' tIn GroupRef PostOptions ']' tEND
                                                { PostItem_PrintGroupIn($8); PostItem_End(2); }
  | tPlot                                       { PostItem_Plot(); }
  | Statement
  ;

/* Every item starts from the option defaults. */
PostItemBegin
  : %empty                                      { PostItem_Begin(); }
  ;

PostQuantityPart
  : PostQuantityRef
  | PostQuantityRef PostCombination PostQuantityRef { PostItem_Combination($2); }
  ;

PostCombination
  : '+'                                         { $$ = 1; }
  | '-'                                         { $$ = 2; }
  | '*'                                         { $$ = 3; }
  | '/'                                         { $$ = 4; }
  ;

PostQuantityRef
  : IndexedName                                 { PostItem_Quantity($1, 0, 0); }
  | IndexedName '[' GroupRef ']'                { PostItem_Quantity($1, 1, $3); }
  ;

/* A point: a braced list of coordinates (three expected). */
PostPoint
  : '{' RecursiveListOfFExpr '}'                { $$ = $2; }
  ;

PostEvaluation
  : tOnGlobal                                   { PostItem_OnGlobal(); }
  | tOnRegion GroupRef                          { PostItem_OnRegion($2); }
  | tOnElementsOf GroupRef                      { PostItem_OnElementsOf($2); }
  | tOnGrid GroupRef                            { PostItem_OnGrid($2); }
  | tOnPoint PostPoint                          { PostItem_Points(6, $2, nullptr, nullptr, nullptr); }
  | tOnLine '{' PostPoint PostPoint '}' '{' FExpr '}'
    { PostItem_Points(7, $3, $4, nullptr, nullptr); PostItem_Divisions($7, 0., 0.); }
  | tOnCut '{' PostPoint PostPoint PostPoint '}' { PostItem_Points(4, $3, $4, $5, nullptr); }
  | tOnPlane '{' PostPoint PostPoint PostPoint '}' '{' FExpr ',' FExpr '}'
    { PostItem_Points(8, $3, $4, $5, nullptr); PostItem_Divisions($8, $10, 0.); }
  | tOnBox '{' PostPoint PostPoint PostPoint PostPoint '}' '{' FExpr ',' FExpr ',' FExpr '}'
    { PostItem_Points(9, $3, $4, $5, $6); PostItem_Divisions($9, $11, $13); }
  | tOnGrid '{' Definition ',' Definition ',' Definition '}' '{' NumberList ',' NumberList ',' NumberList '}'
                                                { PostItem_OnParamGrid($3, $5, $7, $10, $12, $14); }
  | tOnRegion GroupRef tWithArgument tSTRING '{' FExpr ',' FExpr '}' '{' FExpr '}'
                                                { PostItem_WithArgument($2, $4, $6, $8, $11); }
  ;

PostOptions
  : %empty                                      { PostItem_OptionsBegin(); }
  | PostOptions ',' PostOption
  ;

/* A format string: quoted strings one after the other, possibly none. */
FormatStrings
  : %empty
  | FormatStrings tBIGSTR                       { PostItem_FormatString($2); }
  ;

PostOption
  : tFile CharExpr                              { PostItem_OptionFile(0, $2); }
  | tFile '>' CharExpr                          { PostItem_OptionFile(1, $3); }
  | tFile tGREATERGREATER CharExpr              { PostItem_OptionFile(2, $3); }
  | tFormat tSTRING                             { PostItem_OptionFormat($2); }
  | tFormat { PostItem_FormatBegin(); } FormatStrings { PostItem_FormatEnd(POST_FORMAT_VALUE); }
  | tHeader { PostItem_FormatBegin(); } FormatStrings { PostItem_FormatEnd(POST_FORMAT_HEADER); }
  | tFooter { PostItem_FormatBegin(); } FormatStrings { PostItem_FormatEnd(POST_FORMAT_FOOTER); }
  | tDepth FExpr                                { PostItem_OptionNumber(POST_DEPTH, $2); }
  | tSkin                                       { PostItem_OptionNumber(POST_SKIN, 1.); }
  | tSmoothing                                  { PostItem_OptionNumber(POST_SMOOTHING, 1.); }
  | tHarmonicToTime FExpr                       { PostItem_OptionNumber(POST_HARMONICTOTIME, $2); }
  | tComma                                      { PostItem_OptionNumber(POST_COMMA, 1.); }
  | tValueIndex FExpr                           { PostItem_OptionNumber(POST_VALUEINDEX, $2); }
  | tDimension FExpr                            { PostItem_OptionNumber(POST_DIMENSION, $2); }
  | tTarget FExpr                               { PostItem_OptionNumber(POST_TARGET, $2); }
  | tIso FExpr                                  { PostItem_OptionNumber(POST_ISO, $2); }
  | tNoNewLine                                  { PostItem_OptionNumber(POST_NONEWLINE, 1.); }
  | tNoTitle                                    { PostItem_OptionNumber(POST_NOTITLE, 1.); }
  | tDecomposeInSimplex                         { PostItem_OptionNumber(POST_DECOMPOSEINSIMPLEX, 1.); }
  | tLastTimeStepOnly                           { PostItem_OptionNumber(POST_LASTTIMESTEPONLY, 1.); }
  | tAppendTimeStepToFileName                   { PostItem_OptionNumber(POST_APPENDTIMESTEPTOFILENAME, 1.); }
  | tOverrideTimeStepValue FExpr                { PostItem_OptionNumber(POST_OVERRIDETIMESTEPVALUE, $2); }
  | tStore tINT                                 { PostItem_OptionNumber(POST_STORE, $2); }
  | tValueName CharExpr                         { PostItem_OptionText(POST_VALUENAME, $2); }
  | tSendToServer CharExpr                      { PostItem_OptionText(POST_SENDTOSERVER, $2); }
  | tNewCoordinates CharExpr                    { PostItem_OptionText(POST_NEWCOORDINATES, $2); }
  | tAdapt tSTRING                              { PostItem_OptionAdapt($2); }
  | tSort tSTRING                               { PostItem_OptionSort($2); }
  | tTimeStep NumberList                        { PostItem_OptionList(POST_TIMESTEP, $2); }
  | tValue NumberList                           { PostItem_OptionList(POST_VALUE, $2); }
  | tFrequency NumberList                       { PostItem_OptionList(POST_FREQUENCY, $2); }
  | tIso '{' RecursiveListOfFExpr '}'           { PostItem_OptionList(POST_ISOVALUES, $3); }
  | tEvaluationPoints '{' RecursiveListOfFExpr '}' { PostItem_OptionList(POST_EVALUATIONPOINTS, $3); }
  | tChangeOfCoordinates '{' Definition ',' Definition ',' Definition '}'
                                                { PostItem_OptionChangeOfCoordinates($3, $5, $7); }
  | tChangeOfValues '{' Definitions '}'         { PostItem_OptionChangeOfValues($3); }
  | LegendKind                                  { PostItem_OptionLegend($1, 0, 0., 0., 0.); }
  | LegendKind '{' FExpr ',' FExpr ',' FExpr '}' { PostItem_OptionLegend($1, 1, $3, $5, $7); }
  ;

LegendKind
  : tTimeLegend                                 { $$ = 1; }
  | tFrequencyLegend                            { $$ = 2; }
  | tEigenvalueLegend                           { $$ = 3; }
  ;

%%
