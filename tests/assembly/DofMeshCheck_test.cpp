// tests/assembly/DofMeshCheck_test.cpp
// 1.* the Dofs of a pre-processing file against a mesh of two triangles (nodes 1..4, elements
//     1 and 2 in region 1, the line 3 in region 11), edges and facets numbered: for a basis
//     function of each entity group (nodes, edges, facets, volumes, a region), an entity the
//     mesh holds passes and the next one is the error naming the kind, the number, the file
//     and the mesh; edges and facets only once their numbering is asked for; a number that no
//     basis function gives, and a Global region, are not checked; the harmonics of one entity
//     give one error.
#include "Legacy/LinAlgTest.h"
#include "assembly/DofMeshCheck.h"
#include "geometry/MeshTestSupport.h"
#include "language/SectionTestSupport.h"

static const char *const MeshText =
  "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
  "$Nodes\n4\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n$EndNodes\n"
  "$Elements\n3\n1 2 2 1 1 1 2 3\n2 2 2 1 1 1 3 4\n3 1 2 11 1 1 2\n$EndElements\n";

static const char *const Problem =
  "Group { Dom = Region[1]; Far = Global[{1, 77}]; }\n"
  "FunctionSpace { { Name S; Type Form0; BasisFunction {\n"
  "  { Name n; NameOfCoef c1; Function BF_Node; Support Dom; Entity NodesOf[All]; }\n"
  "  { Name e; NameOfCoef c2; Function BF_Edge; Support Dom; Entity EdgesOf[All]; }\n"
  "  { Name f; NameOfCoef c3; Function BF_Facet; Support Dom; Entity FacetsOf[All]; }\n"
  "  { Name v; NameOfCoef c4; Function BF_Volume; Support Dom; Entity VolumesOf[All]; }\n"
  "  { Name r; NameOfCoef c5; Function BF_Region; Support Dom; Entity Dom; }\n"
  "  { Name g; NameOfCoef c6; Function BF_Node; Support Dom; Entity Far; }\n"
  "} } }\n";

// The Num of basis function k of the space.
static int numOf(int k)
{
  FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, 0);
  return ((BasisFunction *)List_ElementPtr(FS->BasisFunction, k))->Num;
}

TEST(DofMeshCheck, EntitiesOfEachKind)
{
  ReadResult read = Section_ReadText(Problem, "dofmeshcheck");
  ASSERT_EQ(read.errors, 0) << read.err;
  GeoData geo;
  std::string path = Test_WriteTempFile("two.msh", MeshText);
  ASSERT_EQ(Test_LoadMesh(&geo, path), 0);
  Geo_SetCurrentGeoData(&geo);
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) ASSERT_EQ(Geo_NumberElementFacets(Geo_GetGeoElement(i)), 0);
  ASSERT_EQ(geo.NbrEdges, 5);  // four sides and the diagonal
  ASSERT_GE(geo.NbrFacets, 2);
  const int Both = DOF_CHECK_NODES_ELEMENTS_REGIONS | DOF_CHECK_EDGES_FACETS;
  auto error = [&](const char *Kind, int Num) {
    return std::string(Kind) + " " + std::to_string(Num) + " of 'p.pre' is not in mesh '" + path + "'";
  };
  struct Case { const char *Name; int Function; int Entity; int What; std::string Error; };
  const Case cases[] = {
    {"1.node-present", 0, 4, Both, ""},
    {"1.node-missing", 0, 5, Both, error("Node", 5)},
    {"1.edge-present", 1, 5, Both, ""},
    {"1.edge-missing", 1, 6, Both, error("Edge", 6)},
    {"1.edge-before-its-numbering", 1, 6, DOF_CHECK_NODES_ELEMENTS_REGIONS, ""},
    {"1.node-after-the-numbering", 0, 5, DOF_CHECK_EDGES_FACETS, ""},
    {"1.facet-present", 2, geo.NbrFacets, Both, ""},
    {"1.facet-missing", 2, geo.NbrFacets + 1, Both, error("Facet", geo.NbrFacets + 1)},
    {"1.element-present", 3, 3, Both, ""},
    {"1.element-missing", 3, 4, Both, error("Element", 4)},
    {"1.region-present", 4, 11, Both, ""},
    {"1.region-missing", 4, 2, Both, error("Region", 2)},
    {"1.global-region-unchecked", 5, 77, Both, ""},
    {"1.unknown-number-unchecked", -1, 1000, Both, ""},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    DofData D;
    Dof_InitDofData(&D, 0, 0, 0, nullptr);
    D.DofList = List_Create(4, 4, sizeof(Dof));
    for(int h = 0; h < 2; h++) {  // two harmonics of the entity
      Dof d;
      memset((void *)&d, 0, sizeof(d));
      d.NumType = c.Function < 0 ? 1000 : numOf(c.Function);
      d.Entity = c.Entity;
      d.Harmonic = h;
      d.Type = DOF_UNKNOWN;
      d.NumDof = h + 1;
      List_Add(D.DofList, &d);
    }
    int rc = 0;
    Test_Output o = Test_Capture([&] { rc = Dof_CheckEntitiesInMesh(&D, &geo, "p.pre", c.What); });
    EXPECT_EQ(rc, c.Error.empty() ? 0 : -1);
    EXPECT_EQ(o.errors, c.Error.empty() ? 0 : 1) << o.err;
    if(!c.Error.empty()) {
      EXPECT_EQ(Test_CountOf(o.err, c.Error), 1) << o.err;
    }
    Dof_FreeDofData(&D);
  }
  Geo_SetCurrentGeoData(nullptr);
  Geo_FreeGeoData(&geo);
  Problem_Free();
}
