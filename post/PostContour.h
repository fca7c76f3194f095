// post/PostContour.h: the contour collection of a print with iso values: the pieces kept from
// the header to the footer, cut there at each iso value and written as iso lines or surfaces.
#ifndef KESTRUM_POSTCONTOUR_H
#define KESTRUM_POSTCONTOUR_H

struct PostSubOperation;
struct PostElement;

// Contour_Start: an empty collection (the header of a print with Iso).
void Contour_Start();

// Contour_Add: keeps PE (Store) or a contour copy of it for the footer; nothing is written.
// Errors: "Non scalar Element %d in contour creation", "Contour creation not allowed for
// multiple time steps"; warning "Contour creation done only for first harmonic (use Re[] or
// Im[])" once per run.
void Contour_Add(PostSubOperation *PSO, int Store, int NbTimeStep, int NbrHarmonics, PostElement *PE);

// Contour_Footer: the iso values from the collected pieces' range or list, the iso pieces of each
// value written through Format_PostElement (one step), the collection emptied.
// Errors: "Too many Iso values", "Iso computation not done for this type of element".
void Contour_Footer(PostSubOperation *PSO, int Store);

#endif
