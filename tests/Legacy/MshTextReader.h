// tests/Legacy/MshTextReader.h: a reader of MSH 2.2 text files of its own for the program
// tests, independent of the solver's: node coordinates by number, and the nodes of the
// 2-node lines of one physical region.
#ifndef KESTRUM_MSHTEXTREADER_H
#define KESTRUM_MSHTEXTREADER_H

#include "SolverRun.h"

#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>

typedef std::map<int, std::array<double, 3>> Msh_Nodes;

inline Msh_Nodes Msh_ReadNodes(const std::string &path)
{
  Msh_Nodes nodes;
  std::stringstream s(readFile(path));
  std::string line;
  while(std::getline(s, line) && line != "$Nodes") {}
  int n = 0;
  s >> n;
  for(int i = 0; i < n; i++) {
    int num;
    double x, y, z;
    s >> num >> x >> y >> z;
    nodes[num] = {x, y, z};
  }
  return nodes;
}

inline std::set<int> Msh_LineNodesOfRegion(const std::string &path, int region)
{
  std::set<int> nodes;
  std::stringstream s(readFile(path));
  std::string line;
  while(std::getline(s, line) && line != "$Elements") {}
  int n = 0;
  s >> n;
  std::getline(s, line);
  for(int i = 0; i < n && std::getline(s, line); i++) {
    std::stringstream l(line);
    int num, type, ntags, physical, tag, a, b;
    l >> num >> type >> ntags >> physical;
    for(int t = 1; t < ntags; t++) l >> tag;
    if(type == 1 && physical == region && l >> a >> b) {
      nodes.insert(a);
      nodes.insert(b);
    }
  }
  return nodes;
}

#endif
