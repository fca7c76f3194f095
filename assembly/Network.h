// assembly/Network.h: the incidence and loop matrices of a circuit network given as branches
// between numbered nodes (the cases of a Network constraint).
#ifndef KESTRUM_NETWORK_H
#define KESTRUM_NETWORK_H

#include "common/GrowList.h"

struct Network {
  int NbrNode;     // distinct node numbers less one (the smallest is the reference node)
  int NbrBranch;
  int NbrLoop;     // NbrBranch - NbrNode
  int **MatNode;   // NbrNode rows of NbrBranch entries: -1 at a branch's first node, +1 at its second
  int **MatLoop;   // NbrLoop rows of NbrBranch entries, one per cotree branch
};

// Generate_Network: builds the network of a list of branches.
// In: Cases, a list of ConstraintCase whose Case.Branch holds the two node numbers.
// State: none.  On failure: Msg_Error "No branch in Network" (empty or null list) or
//        "Bad network" (not connected, a branch from a node to itself, or a reduction that
//        leaves the entries -1, 0, 1); returns null and allocates nothing.
Network *Generate_Network(GrowList *Cases);

// Network_Free: releases a network (null accepted).
void Network_Free(Network *N);

#endif
