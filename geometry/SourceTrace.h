// geometry/SourceTrace.h: the source elements of an integral quantity and the trace element
// of an element. One source walk and one trace element are active at a time.
#ifndef KESTRUM_SOURCETRACE_H
#define KESTRUM_SOURCETRACE_H

struct Element;

// Get_SourceWalkStart: starts a walk over the source elements of a support group.
// In: Element (its ElementSource is pointed at the process-wide source record), Group (index
// in the problem's Group list).  State: the walk restarts over the current mesh; the group
// index becomes Current.SourceSupportGroup.
// On failure: Msg_Error("Missing support (Region Group) in Integral Quantity") for a negative
//        group; returns -1 and the walk then yields nothing.
int Get_SourceWalkStart(Element *Element, int Group);

// Get_SourceWalkNext: the next element (in element-list order) of the support's regions.
// Out: the source record's GeoElement, Num, Type and Region.  Returns 1, or 0 once the
// elements are exhausted (and on every later call).
int Get_SourceWalkNext(Element *Source);

// Get_ElementTrace: points the element's ElementTrace at the trace record, filled with the
// element of the trace group (ElementsOf ... ConnectedTo) that contains it node for node, and
// loads its node coordinates; debug "Element %d -> Trace %d".
// State: generates the trace group's extended list when missing.
// On failure: Msg_Error("No Element connected to Element %d: check Group for Trace"), or a
//        trace group of another kind (naming it); returns -1 and ElementTrace is not changed.
int Get_ElementTrace(Element *Element, int Group);

#endif
