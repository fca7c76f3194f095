// common/GmshViews.cpp: flat value arrays of the mesher's views through its public interface.
// A list-based view stores, per element, 3 x nodes coordinates followed by
// steps x nodes x components values; a model-based view stores per step one value array per
// node or element tag.
#include "GmshViews.h"
#include "GmshBridge.h"

#include <gmsh.h>
#include <string>

int GmshView_Count()
{
  std::vector<int> tags;
  if(!Gmsh_Call([&] { gmsh::view::getTags(tags); })) return 0;
  return (int)tags.size();
}

int GmshView_Tag(int index)
{
  std::vector<int> tags;
  if(!Gmsh_Call([&] { gmsh::view::getTags(tags); })) return -1;
  if(index < 0 || index >= (int)tags.size()) return -1;
  return tags[index];
}

int GmshView_NbrSteps(int index)
{
  if(GmshView_Tag(index) < 0) return 0;
  double n = 0;
  std::string name = "View[" + std::to_string(index) + "].NbTimeStep";
  if(!Gmsh_Call([&] { gmsh::option::getNumber(name, n); })) return 0;
  return (int)n;
}

static int componentsOf(const std::string &type)
{
  switch(type.empty() ? 'S' : type[0]) {
  case 'V': return 3;
  case 'T': return 9;
  default: return 1;
  }
}

// The list data of a view; 0 when the view holds model data instead (the mesher then
// complains, which is an answer here, not an error).
static int listData(int tag, std::vector<std::string> &types, std::vector<int> &counts,
                    std::vector<std::vector<double> > &data)
{
  try {
    gmsh::view::getListData(tag, types, counts, data);
  }
  catch(...) {
    Gmsh_DiscardMessages();
    return 0;
  }
  Gmsh_FlushMessages();
  return 1;
}

// Nodes per element of a list of Count elements of Size values each over Steps steps.
static int nodesOf(size_t size, int count, int steps, int components)
{
  if(count <= 0) return 0;
  size_t perElement = size / (size_t)count;
  size_t perNode = 3 + (size_t)steps * components;
  if(perElement * count != size || perElement % perNode) return 0;
  return (int)(perElement / perNode);
}

// Calls Visit(step, values, count) on the values of each element of each step, in the
// export order; stops when Visit gives false. Returns 0 when stopped.
template <class F>
static int forEachListValues(const std::vector<std::string> &types, const std::vector<int> &counts,
                             std::vector<std::vector<double> > &data, int nbrSteps, F visit)
{
  for(size_t t = 0; t < types.size(); t++) {
    int nc = componentsOf(types[t]), nn = nodesOf(data[t].size(), counts[t], nbrSteps, nc);
    if(!nn) continue;
    size_t perElement = data[t].size() / counts[t];
    for(int s = 0; s < nbrSteps; s++)
      for(int e = 0; e < counts[t]; e++)
        if(!visit(s, &data[t][e * perElement + 3 * nn + (size_t)s * nn * nc], nn * nc)) return 0;
  }
  return 1;
}

int GmshView_Export(int index, GmshView_Steps &steps)
{
  int tag = GmshView_Tag(index);
  if(tag < 0) return GMSHVIEW_NOVIEW;
  int nbrSteps = GmshView_NbrSteps(index);
  steps.assign(nbrSteps > 0 ? nbrSteps : 0, std::vector<double>());
  std::vector<std::string> types;
  std::vector<int> counts;
  std::vector<std::vector<double> > data;
  if(listData(tag, types, counts, data)) {
    forEachListValues(types, counts, data, nbrSteps, [&](int s, const double *v, int n) {
      steps[s].insert(steps[s].end(), v, v + n);
      return true;
    });
    return GMSHVIEW_OK;
  }
  for(int s = 0; s < nbrSteps; s++) {
    std::string kind;
    std::vector<std::size_t> tags;
    std::vector<std::vector<double> > values;
    double time;
    int nc;
    if(!Gmsh_Call([&] { gmsh::view::getModelData(tag, s, kind, tags, values, time, nc); }))
      return GMSHVIEW_NOVIEW;
    for(const std::vector<double> &v : values) steps[s].insert(steps[s].end(), v.begin(), v.end());
  }
  return GMSHVIEW_OK;
}

int GmshView_Import(int index, const GmshView_Steps &steps)
{
  int tag = GmshView_Tag(index);
  if(tag < 0) return GMSHVIEW_NOVIEW;
  int nbrSteps = GmshView_NbrSteps(index);
  if((int)steps.size() != nbrSteps) return GMSHVIEW_BADSTEPS;
  std::vector<std::string> types;
  std::vector<int> counts;
  std::vector<std::vector<double> > data;
  if(listData(tag, types, counts, data)) {
    // Fill every list first, so that a short array leaves the view as it was.
    std::vector<size_t> at(nbrSteps, 0);
    int whole = forEachListValues(types, counts, data, nbrSteps, [&](int s, double *v, int n) {
      if(at[s] + n > steps[s].size()) return false;
      for(int k = 0; k < n; k++) v[k] = steps[s][at[s]++];
      return true;
    });
    if(!whole) return GMSHVIEW_SHORT;
    for(size_t t = 0; t < types.size(); t++)
      if(counts[t] > 0 &&
         !Gmsh_Call([&] { gmsh::view::addListData(tag, types[t], counts[t], data[t]); }))
        return GMSHVIEW_NOVIEW;
    return GMSHVIEW_OK;
  }
  std::vector<std::string> kinds(nbrSteps);
  std::vector<std::vector<std::size_t> > tags(nbrSteps);
  std::vector<std::vector<std::vector<double> > > values(nbrSteps);
  std::vector<double> times(nbrSteps);
  std::vector<int> components(nbrSteps);
  for(int s = 0; s < nbrSteps; s++) {
    if(!Gmsh_Call([&] {
         gmsh::view::getModelData(tag, s, kinds[s], tags[s], values[s], times[s], components[s]);
       }))
      return GMSHVIEW_NOVIEW;
    size_t at = 0;
    for(std::vector<double> &v : values[s])
      for(double &x : v) {
        if(at >= steps[s].size()) return GMSHVIEW_SHORT;
        x = steps[s][at++];
      }
  }
  for(int s = 0; s < nbrSteps; s++)
    if(!Gmsh_Call([&] {
         gmsh::view::addModelData(tag, s, "", kinds[s], tags[s], values[s], times[s],
                                  components[s]);
       }))
      return GMSHVIEW_NOVIEW;
  return GMSHVIEW_OK;
}
