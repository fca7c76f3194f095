// language/ParserActions.h: the actions of the grammar rules of the object sections, and the
// registration helpers the sections share (groups, expressions, group references, run-time
// expressions). Not for other subsystems; every error goes through Parser_ErrorFormat with file
// and line.
#ifndef KESTRUM_PARSERACTIONS_H
#define KESTRUM_PARSERACTIONS_H

#include "ProblemRows.h"

// --- registration ------------------------------------------------------------------------
// Add_Group: registers Row under Name (mode 0: Name itself, owned from then on; 1:
// "_%s_%d" of Name and the group count; 2: "%s_%d" of Name and Index; 1 and 2 copy Name).
// A new name is appended (Num, extended lists, Multivalued set); an existing one is merged
// (Merge: region numbers appended, All absorbing) or overwritten. Returns the row's index.
int Add_Group(Group *Row, char *Name, int Merge, int Mode, int Index);
// Add_Expression: registers Row (mode 0: Name itself; 1: "_%s_%d" of Name and the expression
// count; 2: a copy); an existing name is overwritten in place. Returns the index.
int Add_Expression(Expression *Row, char *Name, int Mode);
// Group_Number: a group reference value as an index: an inline definition (-1) held by the
// group row under construction is registered in mode 1 under Base; an unknown name (-2,
// reported when it was read) gives -1; other negative values: "Bad Group right hand side" and
// the value itself.
int Group_Number(int Value, const char *Base);
// Group_FromString: appends the regions a text names (group, numeric constant, or a positive
// integer) to List; else "Unknown Group '%s'".
void Group_FromString(GrowList *List, const char *Name);
// Expression_IsPiecewise: the expression is piecewise, or its first reference to another
// expression leads to one.
int Expression_IsPiecewise(int Index);
// Group_Current: the group row under construction (the last group right-hand side or named
// reference read).
Group *Group_Current();
// Group_DropInline: frees the lists of an inline group definition that was not registered.
void Group_DropInline();
// Group_TakeRegions: a copy of the region list of the group reference just read (null for
// All or a bad reference); an inline definition's own lists are freed.
GrowList *Group_TakeRegions(int value);

// Parser_ResetRules: drops the working state of these rules (lists under construction),
// at the start and the end of every read.
void Parser_ResetRules();

// --- Group section -----------------------------------------------------------------------
GrowList *Region_Int(int a);                       // scratch list (not owned by the caller)
GrowList *Region_Range(int a, int b);
GrowList *Region_RangeStep(int a, int b, int c);
GrowList *Region_Name(char *name);                 // frees name
GrowList *Region_Number(double a);
GrowList *Region_List(GrowList *numbers);          // frees numbers
GrowList *Region_CopyItem(GrowList *item);         // a one-item region list, new
GrowList *Region_Append(GrowList *list, GrowList *item, int remove);
int Group_FunctionCode(char *name);                // frees name; unknown: error, 0
void Group_SetRHS(int function, GrowList *list, int modifier, GrowList *supp);
void Group_SetFunction(int function);             // the function code of the rhs just read
int Group_ModifierCode(char *name);                // frees name; unknown: error, 0
GrowList *Group_InSupport(char *name);             // frees name; the support's index
void Group_Define(char *name, int merge);          // name = rhs; / name += rhs;
void Group_MovingBand(char *name, GrowList *band, GrowList *c1, GrowList *c2, double n);
void Group_DefineEmpty(char *name);                // DefineGroup[ name ]
void Group_DefineIndexed(char *name, double n);    // DefineGroup[ name{n} ]
void Group_DefineStrings(char *name, GrowList *strings);  // DefineGroup[ name = {{...}} ]
GrowList *Group_AddString(GrowList *strings, char *text);
int Group_Reference(char *name);                   // frees name; index, or error and -2

// --- Function section and run-time expressions -------------------------------------------
// WQ_Begin: starts an expression definition; DofAllowed selects the context (-1 when a Dof
// term is allowed, -2 when not); both stacks are emptied and a fresh list is pushed.
void WQ_Begin(int DofAllowed);
void WQ_Push();                                    // a fresh list for a sub-expression
GrowList *WQ_Pop();                                // the finished list
void WQ_Free(GrowList *terms);                     // a term list with its sub-lists and parameters
int WQ_EndDefinition();                            // pops, registers "Exp_Fct"; the index
int WQ_DofTermPosition();                          // the Dof context after the expression
int WQ_NoDofTermPosition();
void WQ_Constant(double a);
void WQ_NameOrForward(char *name);                 // a constant, or "." of F[.]; frees name
void WQ_Binary(int code);
void WQ_Unary(int code);
void WQ_TestBegin();
void WQ_TestElse();
void WQ_TestEnd();
void WQ_Call(char *name, int nbrArguments, GrowList *parameters);  // frees name, parameters
GrowList *WQ_RegionParameter(int group);           // {Region[g]}
void WQ_QuantityRef(char *op, char *name);         // {op q}; op may be null; frees both
void WQ_Quantity(char *prefix);                    // appends the last {op q}; frees prefix
void WQ_QuantityEval(int nbrArguments);
int WQ_MarkDof();                                  // saved Dof context for the nesting checks
void WQ_TimeDerivative(int saved);
void WQ_AtAnteriorTimeStep(int saved, int n);
void WQ_MHTransform(int saved, char *name, double n);
void WQ_MHJacNL(char *name, double n, double m);
void WQ_SolidAngle();
void WQ_Order();
void WQ_Trace(int saved, int group);
void WQ_TracedDof(int *Operator, int *Index);  // the Dof term found inside the last Trace
void WQ_Cast(char *name);
void WQ_CurrentValue(const char *name);            // $name (name not freed)
void WQ_Argument(int n);
void WQ_SaveValue(int n);
void WQ_ValueSaved(int n);
void WQ_ShowValue(double n);
// The last {op q} read (the formulation rules read it).
void WQ_LastQuantity(int *Operator, int *Index);
// WQ_SetQuantityList: the current formulation's quantity list (null outside a formulation).
void WQ_SetQuantityList(GrowList *Quantities);

int Expression_Constant(double a);                 // Constant[a]
int Expression_Named(char *name);                  // Function[g]; frees name
int Expression_Undefined();                        // ***
void Function_Declare(char *name);                 // DefineFunction[ f ]; frees name
void Function_DeclareIndexed(char *name, double n);
void Function_Define(char *name, int definition);  // f[] = d;
// Function_DefinePiece: f[g] = d; regions is the group's region list taken right after g
// was read (Group_TakeRegions), before d could read another group; it is freed here.
void Function_DefinePiece(char *name, int group, GrowList *regions, int definition);

// --- Constraint section ------------------------------------------------------------------
void Constraint_Begin();
void Constraint_Name(char *name);
void Constraint_Type(char *name);
void Constraint_Cases(GrowList *cases);            // Case { } (takes the list)
void Constraint_NamedCases(char *name, GrowList *cases);
void Constraint_End();
GrowList *ConstraintCase_Append(GrowList *cases);  // appends the case under construction
void ConstraintCase_FreeList(GrowList *cases);     // a case list with what its cases own
void ConstraintCase_Begin();
void ConstraintCase_Type(char *name);
void ConstraintCase_Region(int group, int sub);
void ConstraintCase_TimeFunction(int definition);
void ConstraintCase_Value(int definition);
void ConstraintCase_NameOfResolution(char *name);
void ConstraintCase_Branch(double a, double b);
void ConstraintCase_RegionRef(int group);
void ConstraintCase_SubRegionRef(int group);
void ConstraintCase_Function(int f, int f2);       // f2 -2: not given
void ConstraintCase_Coefficient(int f, int f2);
void ConstraintCase_Filter(int f, int f2);

// --- Jacobian and Integration sections ----------------------------------------------------
void Jacobian_Begin();
void Jacobian_Name(char *name);
void Jacobian_Cases(GrowList *cases);
void Jacobian_End();
void JacobianCase_Begin();
void JacobianCase_Region(int group);
void JacobianCase_Type(char *name, GrowList *parameters);
GrowList *JacobianCase_Append(GrowList *cases);
void JacobianCase_FreeList(GrowList *cases);       // a case list with its parameters
void IntegrationCase_FreeList(GrowList *cases);    // a case list with its element cases
void Integration_Begin();
void Integration_Name(char *name);
void Integration_Criterion(int definition);
void Integration_Cases(GrowList *cases);
void Integration_End();
void IntegrationCase_Begin();
void IntegrationCase_Type(char *name);
void IntegrationCase_SubType(char *name);
void IntegrationCase_Elements(GrowList *elements);
GrowList *IntegrationCase_Append(GrowList *cases);
void IntegrationElement_Begin();
void IntegrationElement_GeoElement(char *name);
void IntegrationElement_Count(int which, double value);  // 0 points, 1 max points, 2, 3
void IntegrationElement_StoppingCriterion(double value);
GrowList *IntegrationElement_Append(GrowList *elements);

// --- FunctionSpace section ----------------------------------------------------------------
void Space_Begin();
void Space_Name(char *name);
void Space_Type(char *name);
void Space_End();
void Space_BasisFunctionsBegin();                  // a block replaces an earlier one
void Space_SubSpacesBegin();
void Space_GlobalQuantitiesBegin();
void Space_ConstraintsBegin();
void BasisFunction_Begin();
void BasisFunction_Name(char *name);
void BasisFunction_NameOfCoef(char *name);
void BasisFunction_Function(char *name);
// BasisFunction_GlobalData: { Quantity q; Formulation f {n}; Group g; Resolution r {m}; }.
void BasisFunction_GlobalData(char *quantity, char *formulation, double n, int group,
                              char *resolution, double m);
void BasisFunction_dFunction(char *name1, char *name2);
void BasisFunction_SubFunction(int derivative, GrowList *definitions);  // takes the list
GrowList *Definition_Append(GrowList *definitions, int definition);
void BasisFunction_Support(int group);
void BasisFunction_Entity(int group);
void BasisFunction_End();
void SubSpace_Begin();
void SubSpace_Name(char *name);
void SubSpace_NamesBegin();                        // each item sets a new list
void SubSpace_BasisFunctionName(char *name);
void SubSpace_CoefName(char *name);
void SubSpace_End();
void GlobalQuantity_Begin();
void GlobalQuantity_Name(char *name);
void GlobalQuantity_Type(char *name);
void GlobalQuantity_NameOfCoef(char *name);
void GlobalQuantity_End();
void SpaceConstraint_Begin();
void SpaceConstraint_NameOfCoef(char *name);
void SpaceConstraint_EntityType(char *name);       // null: Region
void SpaceConstraint_EntitySubType(char *name);
void SpaceConstraint_NameOfConstraint(char *name);
void SpaceConstraint_End();

// --- Formulation section ------------------------------------------------------------------
void Formulation_Begin();
void Formulation_Name(char *name);
void Formulation_Type(char *name);
void Formulation_QuantitiesBegin();                // the quantity list becomes current
void Formulation_EquationBegin();                  // the term list replaces an earlier one
void Formulation_End();
void Quantity_Begin();
void Quantity_Name(char *name);
void Quantity_Type(int code, char *name);          // name null: the code as given
void Quantity_NameOfSpace(char *name, char *sub);  // sub may be null
void Quantity_DummyFrequency(GrowList *numbers);
void Quantity_IndexOfSystem(double n);
void Quantity_Symmetry(double n);
void Quantity_KernelBegin();
void Quantity_Kernel();
void Quantity_In(int group);
void Quantity_Integration(char *name);
void Quantity_Jacobian(char *name);
void Quantity_End();
void Term_Begin(int type);                         // EQUATION_*
void Term_DensityBegin(int prefix);                // TD_* code
void Term_DensityFirst();                          // after e1
void Term_DensityTest();                           // after e2 (Galerkin)
void Term_GlobalTest();                            // after {op q} (GlobalTerm)
void Term_In(int group);
void Term_Jacobian(char *name);
void Term_Integration(char *name);
void Term_FullMatrix();
void Term_Matrix(double n);
void Term_MetricTensor(int definition);
void Term_EquationType(char *name);
void Term_NameOfConstraint(char *name);
void Term_EquationItemBegin();
void Term_EquationItemQuantity(char *word);
void Term_EquationItemIn(int group);
void Term_EquationItemEnd();
void Term_End();

// --- Resolution section --------------------------------------------------------------------
void Resolution_SectionBegin();                    // the list exists from the first section on
void Resolution_Begin();
void Resolution_Name(char *name);
void Resolution_SystemsBegin();
void Resolution_SystemsEnd();                      // the new list replaces an earlier one
void Resolution_End();
void System_Begin();
void System_Name(char *name);
void System_Type(char *name);
void System_Formulations(GrowList *names);         // names: list of char* (taken)
void System_NameOfMesh(char *file);
void System_OriginSystems(GrowList *names);        // names: list of char* (taken)
void NameList_Free(GrowList *names);               // a list of char* with its names
void System_DestinationSystem(char *name);
void System_Frequency(GrowList *values);           // list of double (taken)
void System_Solver(char *file);
void System_End();
GrowList *Resolution_CurrentSystems();             // the systems operations name
void Resolution_Operations(GrowList *operations);  // the top-level list (taken)

// --- operation lists ------------------------------------------------------------------------
// Every open list has its own working record; an operation starts from a zeroed payload and
// keeps the list's Rank and system (OpItem_Start), and is appended when read.
void OpItem_ListBegin();                        // a list opens
GrowList *OpItem_ListEnd();                     // the innermost list closes: the list
void OpItem_ListClose();                        // a nested list closes, kept for its operation
GrowList *OpItem_TakeClosed();                  // the last nested list closed (null if none)
void OpItem_FreeList(GrowList *Operations);     // a list with what its operations own
void OpItem_FreeLoopPayload(Operation *Op);     // what a loop's payload owns
void Parser_ResetRules_Operations();
Operation *OpItem_Working();                    // the working record of the innermost list
void OpItem_Start(int Type);
void OpItem_Append();
int OpItem_SystemIndex(char *Name);             // frees Name; "Unknown System: %s", -1
int OpItem_GroupIndex(char *Name);              // frees Name; "Unknown Group: %s", -1
void OpItem_Generic(char *opname, char *system, int hasRank, double rank);
void OpItem_Communicator(int type);             // OPERATION_SETCOMMSELF/WORLD, _BARRIER
void OpItem_Plain(int type, char *system);      // system may be null
void OpItem_Expression(int type, char *system, int expression);  // system may be null
void OpItem_UpdateConstraint(char *system, int hasGroup, int group, char *type);
void OpItem_GenerateOnly(int type, char *system, GrowList *numbers);
void OpItem_GenerateGroup(int type, char *system, char *group, int hasRank, double rank);
void OpItem_FourierTransform(char *system1, char *system2, GrowList *frequencies);
void OpItem_FourierTransformJ(char *system1, char *system2, double period);
void OpItem_Lanczos(char *system, double size, GrowList *save, double shift);
void OpItem_EigenSolve(int type, char *system, double n, double shiftRe, double shiftIm);
void OpItem_SelectCorrection(char *system, double flag);
void OpItem_Factor(int type, char *system, double value);  // 81, 83, 9992
void OpItem_PrintBegin(int type);               // Print 25, Write 26
void OpItem_PrintSystem(char *system);
void OpItem_PrintExpressions(GrowList *expressions);  // null: an empty head
void OpItem_PrintFile(char *file);
void OpItem_PrintNumbers(int timeSteps, GrowList *numbers);
void OpItem_ChangeOfCoordinates(int group, int expression, int hasMore, double num, int expression2);
void OpItem_PostOperation(char *name, int hasRank, double rank);
void OpItem_Text(int type, char *text);         // SystemCommand 50, GmshRead 61
void OpItem_AdaptRelax(char *system, GrowList *factors, double checkFirst);
void OpItem_SaveWithEntityNum(char *system, int hasGroup, int group, int hasFlag, double flag);
void OpItem_SaveExtendedMH(char *system, double n, char *file);
void OpItem_SaveMHtoTime(char *system, GrowList *times, char *file);
void OpItem_MovingBand(int type, char *group);  // 222, 444
void OpItem_SaveMesh(char *system, int group, char *file, int expression);
void OpItem_DeformMesh(char *system, char *quantity, char *mesh, double factor);
void OpItem_TensorProductSolve(GrowList *names1, GrowList *names2, GrowList *values, GrowList *lists);
GrowList *OpItem_AddNumberList(GrowList *lists, GrowList *numbers);
void OpItem_FreeNumberLists(GrowList *lists);

// Loops, conditions and the operations with nested lists; the nested lists come back through
// OpItem_TakeClosed.
enum { BLOCK_TIME0 = 1, BLOCK_TIMEMAX, BLOCK_DTIME, BLOCK_THETA, BLOCK_BETA, BLOCK_GAMMA,
       BLOCK_NBRMAXITERATION, BLOCK_CRITERION, BLOCK_RELAXATIONFACTOR, BLOCK_FLAG,
       BLOCK_DIVISIONCOEFFICIENT };
void OpItem_If(int expression, int hasElse);
void OpItem_TimeLoopTheta(double time0, double timeMax, int dtime, int theta);
void OpItem_TimeLoopNewmark(double time0, double timeMax, int dtime, double beta, double gamma);
void OpItem_TimeLoopRungeKutta(char *system, double time0, double timeMax, int dtime, GrowList *a,
                                  GrowList *b, GrowList *c);
void OpItem_IterativeLoop(double nbrMax, double criterion, int relaxation, int hasFlag, double flag);
void OpItem_IterativeLinearSolver(char *type, double tolerance, double maxIter, double restart,
                                     GrowList *fields, GrowList *deflation);
void OpItem_Generate_MH_Moving(int type, char *system, char *group, double period, double nbrStep);
void OpItem_BlockBegin(int type);               // block forms, and forms with entry lists
void OpItem_BlockNumber(int item, double value);
void OpItem_BlockExpression(int item, int expression);
void OpItem_BlockList(int end);                 // Operation (0) or OperationEnd (1)
void OpItem_BlockSystem(char *system);
void OpItem_BlockEnd();                         // checks and appends
void OpItem_AdaptiveSystem(char *system, double relative, double absolute, char *norm);
void OpItem_TimeLoopAdaptive(double time0, double timeMax, double dtInit, double dtMin, double dtMax,
                                char *scheme, GrowList *breakpoints);
void OpItem_TimeLoopAdaptiveEnd();              // takes its two lists
void OpItem_LoopNSystem(char *system, double relative, double absolute, char *object, char *norm);
void OpItem_IterativeLoopN(double nbrMax, int relaxation);
void OpItem_IterativeLoopNEnd();
void ChangeOfState_Begin();
void ChangeOfState_Type(char *name);
void ChangeOfState_Quantity(char *name);
void ChangeOfState_In(int group);
void ChangeOfState_Criterion(double value);
void ChangeOfState_Function(int expression);
void ChangeOfState_Flag(char *name);
void ChangeOfState_End();

// --- PostProcessing section ----------------------------------------------------------------
void PostProcessing_SectionBegin();
void PostProcessing_Begin();
void PostProcessing_Name(char *name);
void PostProcessing_NameOfFormulation(char *name);  // the current formulation from now on
void PostProcessing_NameOfSystem(char *name);
void PostProcessing_QuantitiesBegin();             // the new list replaces an earlier one
void PostProcessing_End();
void PostQuantity_Begin();
void PostQuantity_Name(char *name);
void PostQuantity_ValueBegin();                    // the term list replaces an earlier one
void PostQuantity_End();
void PostTerm_Begin(const char *evaluationType);   // null: Integral (Galerkin); not taken
void PostTerm_ExpressionBegin(int prefix);         // TD_*
void PostTerm_ExpressionEnd();
void PostTerm_Type(char *name);
void PostTerm_In(int group);
void PostTerm_Jacobian(char *name);
void PostTerm_Integration(char *name);
void PostTerm_End();

// --- PostOperation section -----------------------------------------------------------------
void PostOperation_SectionBegin();
void PostOperation_Begin();
void PostOperation_Name(char *name);
void PostOperation_NameOfPostProcessing(char *name);  // the current post-processing from now on
void PostOperation_Format(char *name);             // the items' default format
void PostOperation_Append(char *text);             // appended to the File names read after it
void PostOperation_OperationBegin();               // the item list replaces an earlier one
void PostOperation_End();
void PostOperation_ShortBegin(char *name, char *postProcessing);  // PostOperation a UsingPost b
void PostOperation_ShortEnd();
void PostItem_Begin();                             // the item restarts from zero
void PostItem_Quantity(char *name, int hasSupport, int group);  // first, then second quantity
void PostItem_Combination(int op);                 // Kw_CombinationOperators code
void PostItem_OnGlobal();
void PostItem_OnRegion(int group);
void PostItem_OnElementsOf(int group);
void PostItem_OnGrid(int group);
// PostItem_Points: the points of a point kind (SubType 4, 6 to 9; unused ones null); the lists
// are consumed. PostItem_Divisions: the division counts that follow them.
void PostItem_Points(int subType, GrowList *p0, GrowList *p1, GrowList *p2, GrowList *p3);
void PostItem_Divisions(double n0, double n1, double n2);
void PostItem_OnParamGrid(int e0, int e1, int e2, GrowList *l0, GrowList *l1, GrowList *l2);
void PostItem_WithArgument(int group, char *argument, double from, double to, double divisions);
void PostItem_Text(char *text, char *text2, int expression);  // Print of a text, Echo
void PostItem_PrintGroup(int group);
void PostItem_PrintGroupIn(int group);
void PostItem_Plot();                              // always an error
PostSubOperation *PostItem_Working();              // the item under construction
const char *PostOperation_AppendString();          // of the post-operation being read, or null

// Options (PostOptionRules.cpp).
enum { POST_DEPTH = 1, POST_SKIN, POST_SMOOTHING, POST_HARMONICTOTIME, POST_COMMA, POST_VALUEINDEX,
       POST_DIMENSION, POST_TARGET, POST_ISO, POST_NONEWLINE, POST_NOTITLE, POST_DECOMPOSEINSIMPLEX,
       POST_LASTTIMESTEPONLY, POST_APPENDTIMESTEPTOFILENAME, POST_OVERRIDETIMESTEPVALUE, POST_STORE,
       POST_VALUENAME, POST_SENDTOSERVER, POST_NEWCOORDINATES, POST_TIMESTEP, POST_VALUE,
       POST_FREQUENCY, POST_ISOVALUES, POST_EVALUATIONPOINTS };
enum { POST_FORMAT_HEADER = 1, POST_FORMAT_VALUE, POST_FORMAT_FOOTER };
void PostItem_OptionsBegin();                      // the option defaults, reset for every item
void PostItem_FreeOptions(PostSubOperation *s);    // what the options own
void PostItem_OptionFile(int mode, char *name);    // 0 plain, 1 ">", 2 ">>"
void PostItem_OptionFormat(char *name);            // the output format
void PostItem_OptionNumber(int option, double value);
void PostItem_OptionText(int option, char *text);
void PostItem_OptionAdapt(char *name);
void PostItem_OptionSort(char *name);
void PostItem_OptionList(int option, GrowList *numbers);  // consumed
void PostItem_OptionChangeOfCoordinates(int e0, int e1, int e2);
void PostItem_OptionChangeOfValues(GrowList *expressions);
void PostItem_OptionLegend(int kind, int hasPosition, double x, double y, double z);
void PostItem_ResetFormat();
void PostItem_FormatBegin();                       // Header, Footer or Format strings
void PostItem_FormatString(char *text);            // consumed
void PostItem_FormatEnd(int which);                // POST_FORMAT_*
void PostItem_End(int type);                       // appends the item (type 1 or 4)

// Get_QuantitiesInExpression: the distinct (quantity index, trace group) pairs an expression
// references, sorted by index then group (-1 at the top level, a Trace's group inside it);
// Own >= 0 adds (Own, -1) after them. Out: *Nbr and two new int arrays (null when empty).
void Get_QuantitiesInExpression(GrowList *Terms, int Own, int *Nbr, int **Indices, int **TraceGroups);

#endif
