// post/PostFormatUnv.h: the universal-file result writer (dataset 2414, analysis data), text,
// or binary with -bin. One dataset per print; a further print into the same file appends a
// dataset after it.
#ifndef KESTRUM_POSTFORMATUNV_H
#define KESTRUM_POSTFORMATUNV_H

struct PostSubOperation;
struct PostElement;
struct Value;

// Format_UnvHeader: the head of one dataset, for the print's own Time and TimeStep (the step
// number c is (int)(Time / Current.DTime), 0 when DTime is 0, (int)Time when TimeStep is 0);
// data at nodes (OnRegion) or at the nodes of elements (every other print kind).
// Binary: the file is reopened for update and a leading block goes in front of the dataset.
// State: PostOutput (stream, view name), RunOpt.binaryOutput, Current.DTime; the positions
//        the footer patches.  On failure: Msg_Error "Binary Unv output needs a File" (binary
//        to the console), the reopening's errors; no record of the print is then written.
void Format_UnvHeader(PostSubOperation *PSO, double Time, int TimeStep);

// Format_UnvElement: the record of one post element (its number, its nodes' values; a scalar
// has exact zeros in the two components it lacks), for every time step it is called for.
// On failure: Msg_Error "Unv parsed format not done for Tensors"; nothing written.
void Format_UnvElement(PostSubOperation *PSO, int ElementNumber, int TimeStep, int NbTimeStep,
                       int NbrHarmonics, PostElement *PE);

// Format_UnvValue: the record of one node (OnRegion of a group of nodes): number and value;
// on the console through the message layer.
// On failure: Msg_Error "Unv parsed format not done for Tensors"; nothing written.
void Format_UnvValue(PostSubOperation *PSO, int NodeNumber, int TimeStep, int NbTimeStep,
                     int NbrHarmonics, Value *V);

// Format_UnvFooter: the end of the dataset; binary: the dataset's length, the leading block's
// end offset, dataset number and result type written in place, the file left at its end.
// On failure: Msg_Error "Unable to write file '%s'" (a position that cannot be reached).
void Format_UnvFooter(PostSubOperation *PSO);

#endif
