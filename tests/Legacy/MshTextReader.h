// tests/Legacy/MshTextReader.h: a reader of MSH 2.2 text files of its own for the tests,
// independent of the solver's and of the solver runs (in-process tests use it too): the nodes
// in file order and by number, the elements with their first tag as physical region, and the
// nodes of the 2-node lines of one region.
#ifndef KESTRUM_MSHTEXTREADER_H
#define KESTRUM_MSHTEXTREADER_H

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

typedef std::map<int, std::array<double, 3>> Msh_Nodes;

struct Msh_Node {
  int Num;
  std::array<double, 3> X;
};

struct Msh_Element {
  int Num, Type, Physical;  // Physical: the first tag, 0 without tags
  std::vector<int> Nodes;   // every number after the tags
};

struct Msh_Mesh {
  std::vector<Msh_Node> Nodes;  // in file order, duplicates kept
  std::vector<Msh_Element> Elements;
  int NbrElements = -1;  // the count of the $Elements block, -1 without one
};

// The first $Nodes and $Elements blocks of MSH 2.2 text; nothing is checked beyond what is read.
inline Msh_Mesh Msh_ParseText(const std::string &text)
{
  Msh_Mesh m;
  std::istringstream s(text);
  bool nodesRead = false;
  for(std::string line; std::getline(s, line);) {
    if(line == "$Nodes" && !nodesRead) {
      nodesRead = true;
      int n = 0;
      s >> n;
      for(int i = 0; i < n; i++) {
        Msh_Node node;
        s >> node.Num >> node.X[0] >> node.X[1] >> node.X[2];
        m.Nodes.push_back(node);
      }
    }
    else if(line == "$Elements" && m.NbrElements < 0) {
      s >> m.NbrElements;
      std::getline(s, line);
      // one element a line: the nodes are what follows the tags
      for(int i = 0; i < m.NbrElements && std::getline(s, line) && line != "$EndElements"; i++) {
        std::istringstream l(line);
        Msh_Element e{0, 0, 0, {}};
        int ntags = 0;
        l >> e.Num >> e.Type >> ntags;
        for(int t = 0, tag; t < ntags && l >> tag; t++)
          if(!t) e.Physical = tag;
        for(int v; l >> v;) e.Nodes.push_back(v);
        m.Elements.push_back(e);
      }
    }
  }
  return m;
}

inline Msh_Mesh Msh_ReadMesh(const std::string &path)
{
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return Msh_ParseText(s.str());
}

inline Msh_Nodes Msh_ReadNodes(const std::string &path)
{
  Msh_Nodes nodes;
  for(const Msh_Node &n : Msh_ReadMesh(path).Nodes) nodes[n.Num] = n.X;
  return nodes;
}

inline std::set<int> Msh_LineNodesOfRegion(const std::string &path, int region)
{
  std::set<int> nodes;
  for(const Msh_Element &e : Msh_ReadMesh(path).Elements)
    if(e.Type == 1 && e.Physical == region && e.Nodes.size() >= 2) {
      nodes.insert(e.Nodes[0]);
      nodes.insert(e.Nodes[1]);
    }
  return nodes;
}

#endif
