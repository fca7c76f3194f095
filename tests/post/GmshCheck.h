// tests/post/GmshCheck.h: reads a written view with the mesher's own program (gmsh), as an
// independent reader. A script merges the file and prints the number of views and, per view,
// its step count, min and max; probes give the interpolated values at points. The mesher
// exits 0 on some malformed records (it then reports no steps), so the counts are what the
// tests check. Without the program the calling test is skipped.
#ifndef KESTRUM_GMSHCHECK_H
#define KESTRUM_GMSHCHECK_H

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct GmshView {
  int Steps;
  double Min, Max;
};

struct GmshProbe {
  int View;
  double x, y, z;
  std::vector<std::vector<double>> Values;  // per step, the components at the point
};

struct GmshReport {
  int Status = -1;
  int Views = -1;
  std::vector<GmshView> View;
  std::string Output;
};

inline bool Gmsh_Available() { return system("command -v gmsh > /dev/null 2>&1") == 0; }

inline std::string Gmsh_Quote(const std::string &path) { return "\"" + path + "\""; }

// Gmsh_Check: runs "gmsh -nopopup check.geo -" in the directory of the view; probes are filled
// in place.
inline GmshReport Gmsh_Check(const std::string &view, std::vector<GmshProbe> *probes = nullptr)
{
  GmshReport r;
  std::string dir = view.substr(0, view.find_last_of('/') + 1);
  std::string script = dir + "check.geo";
  {
    std::ofstream g(script);
    g << "Merge " << Gmsh_Quote(view) << ";\n"
      << "Printf(\"views=%g\", PostProcessing.NbViews);\n"
      << "For i In {0:PostProcessing.NbViews-1}\n"
      << "Printf(\"view=%g steps=%g min=%.16g max=%.16g\", i, View[i].NbTimeStep, View[i].Min, "
         "View[i].Max);\n"
      << "EndFor\n";
    if(probes)
      for(size_t j = 0; j < probes->size(); j++) {
        const GmshProbe &p = (*probes)[j];
        char line[512];
        snprintf(line, sizeof(line),
                 "Plugin(Probe).View = %d; Plugin(Probe).X = %.17g; Plugin(Probe).Y = %.17g; "
                 "Plugin(Probe).Z = %.17g;\nPlugin(Probe).Run;\n"
                 "Save View[PostProcessing.NbViews-1] \"%sprobe%zu.txt\";\n",
                 p.View, p.x, p.y, p.z, dir.c_str(), j);
        g << line;
      }
  }
  std::string out = dir + "check.out";
  std::string cmd = "gmsh -nopopup " + Gmsh_Quote(script) + " - > " + Gmsh_Quote(out) + " 2>&1";
  int status = system(cmd.c_str());
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  for(std::string l; std::getline(in, l);) {
    r.Output += l + "\n";
    int v, s;
    double mn, mx;
    if(sscanf(l.c_str(), "views=%d", &v) == 1) r.Views = v;
    if(sscanf(l.c_str(), "view=%d steps=%d min=%lf max=%lf", &v, &s, &mn, &mx) == 4)
      r.View.push_back(GmshView{s, mn, mx});
  }
  if(probes)
    for(size_t j = 0; j < probes->size(); j++) {
      std::ifstream p(dir + "probe" + std::to_string(j) + ".txt");
      for(std::string l; std::getline(p, l);) {
        std::istringstream s(l);
        std::vector<double> columns;
        for(double d; s >> d;) columns.push_back(d);
        if(columns.size() > 7) (*probes)[j].Values.push_back(std::vector<double>(columns.begin() + 7, columns.end()));
      }
    }
  return r;
}

#define GMSH_REQUIRED()                                                            \
  do {                                                                             \
    if(!Gmsh_Available()) GTEST_SKIP() << "the gmsh program is not installed; the " \
                                          "independent check of views is skipped"; \
  } while(0)

#endif
