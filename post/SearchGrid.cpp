// post/SearchGrid.cpp: the point-location grid of a mesh (its release).
// Reads:   nothing global.  Writes: the grid passed in.  Errors: none.
#include "SearchGrid.h"

void Free_SearchGrid(SearchGrid *Grid)
{
  if(!Grid->Init) return;
  for(int i = 0; i < List_Count(Grid->Bricks); i++) {
    SearchBrick *brick = (SearchBrick *)List_ElementPtr(Grid->Bricks, i);
    List_Delete(brick->Lines);
    List_Delete(brick->Surfaces);
    List_Delete(brick->Volumes);
  }
  List_Delete(Grid->Bricks);
  Grid->Bricks = nullptr;
  Grid->Init = 0;
}
