// common/GmshViews.h: the values held by the mesher's post-processing views, as flat arrays,
// one per time step. Views are taken by position in the mesher's list of loaded views (0 is
// the first loaded). List-based views give their values element after element (data type
// after data type in the mesher's order), node after node, component after component;
// model-based views entity tag after tag. Import walks the same order.
#ifndef KESTRUM_GMSHVIEWS_H
#define KESTRUM_GMSHVIEWS_H

#include <vector>

typedef std::vector<std::vector<double> > GmshView_Steps;

// GmshView_Count: the number of loaded views.
int GmshView_Count();
// GmshView_Tag: the tag of the view at a position, -1 when there is none.
int GmshView_Tag(int index);
// GmshView_NbrSteps: the number of time steps of the view at a position (0 when none).
int GmshView_NbrSteps(int index);

enum { GMSHVIEW_OK = 0, GMSHVIEW_NOVIEW = -1, GMSHVIEW_BADSTEPS = -2, GMSHVIEW_SHORT = -3 };

// GmshView_Export: replaces Steps by one array per time step of the view.
// Returns GMSHVIEW_OK, or GMSHVIEW_NOVIEW.
int GmshView_Export(int index, GmshView_Steps &steps);
// GmshView_Import: writes Steps into the view, value after value in the export order.
// Returns GMSHVIEW_OK; GMSHVIEW_NOVIEW; GMSHVIEW_BADSTEPS when the number of arrays is not the
// view's number of steps; GMSHVIEW_SHORT when an array is shorter than the view needs. The
// view is left unchanged on any failure.
int GmshView_Import(int index, const GmshView_Steps &steps);

#endif
