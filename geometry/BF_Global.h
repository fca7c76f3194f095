// geometry/BF_Global.h: the storage of the global basis functions, which interpolate a
// quantity solved beforehand by another formulation (BF_Global, BF_dGlobal in the table).
#ifndef KESTRUM_BF_GLOBAL_H
#define KESTRUM_BF_GLOBAL_H

struct GlobalBasisFunction;
struct QuantityOnElement;

// BF_InitGlobalQuantity: a new QuantityOnElement for the quantity of G (its formulation and
// quantity indices) with that quantity's function space; last-collected element 0.
// State: reads the Formulation and FunctionSpace lists of the problem.  Allocates the record
//        (BF_FreeGlobalQuantity frees it).  On failure: Msg_Error("Unknown Quantity for
//        Global BasisFunction") for indices outside the lists; returns null.
struct QuantityOnElement *BF_InitGlobalQuantity(const struct GlobalBasisFunction *G);

// BF_FreeGlobalQuantity: frees the QuantityOnElement of G made on first use and clears the
// pointer.  State: none.  On failure: none.
void BF_FreeGlobalQuantity(struct GlobalBasisFunction *G);

#endif
