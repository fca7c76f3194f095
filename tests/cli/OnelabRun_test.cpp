// tests/cli/OnelabRun_test.cpp: whole runs with a OneLab front end, the stand-in peer of
// tests/common/frontend_peer.py in its server mode (client name "ks"), or with a local
// database file. The peer decodes what it receives with its own reader of the parameter text.
// 1.* the connection: initialize, compute and its command declaration, no server;
// 2.* local databases, good and hostile; 3.* shared definitions of the bundled examples
// (constants, a group, the resolution and post-operation choices);
// 4.* what post-processing publishes (views, SendToServer values, progress);
// 5.* what the resolution publishes (times, residuals, error ratios, the adaptive loop) and
// the front end's "stop".
#include "SolverRun.h"
#include "common/FrontendPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

// Frame types of the link, as a front end numbers them.
enum {
  FRAME_START = 1, FRAME_STOP = 2, FRAME_INFO = 10, FRAME_WARNING = 11, FRAME_LOAD_FILE = 20,
  FRAME_PARAMETER = 23, FRAME_QUERY = 24
};

static const std::string Examples = std::string(KESTRUM_SOURCE_DIR) + "/examples/";

struct PeerRun {
  SolverRun run{-1, "", ""};
  std::vector<PeerFrame> frames;
};

// Runs the solver in Dir with Args followed by "-onelab ks ADDRESS" against a peer started
// with Options (in its server mode); the peer's record once it has ended.
static PeerRun runWithPeer(const std::string &dir, std::vector<std::string> args,
                           const std::vector<std::string> &options)
{
  PeerRun r;
  FrontendPeer peer;
  std::vector<std::string> all = {"--server", "--deadline", "60"};
  all.insert(all.end(), options.begin(), options.end());
  if(!peer.start(all)) {
    ADD_FAILURE() << "the peer did not start";
    return r;
  }
  args.insert(args.end(), {"-onelab", "ks", peer.address()});
  r.run = runIn(dir, args);
  EXPECT_TRUE(peer.finish(20)) << "the peer did not see the link end";
  r.frames = peer.frames();
  return r;
}

static std::string describe(const std::vector<PeerFrame> &frames)
{
  std::string t;
  for(const PeerFrame &f : frames)
    t += std::to_string(f.type) + " " +
         (f.param.has("name") ? f.param.text("type") + " " + f.param.text("name") : f.body) + "\n";
  return t;
}

// The parameters of the kind that the solver set under Name, in the order sent.
static std::vector<PeerParameter> setsOf(const std::vector<PeerFrame> &frames,
                                         const std::string &type, const std::string &name)
{
  std::vector<PeerParameter> sets;
  for(const PeerFrame &f : frames)
    if(f.type == FRAME_PARAMETER && f.param.text("type") == type && f.param.text("name") == name)
      sets.push_back(f.param);
  return sets;
}

static std::vector<std::string> bodiesOf(const std::vector<PeerFrame> &frames, int type)
{
  std::vector<std::string> bodies;
  for(const PeerFrame &f : frames)
    if(f.type == type) bodies.push_back(f.body);
  return bodies;
}

// The numbers that Pattern's first group matches in the texts sent as Info frames.
static std::vector<double> infoNumbers(const std::vector<PeerFrame> &frames, const std::string &pattern)
{
  std::vector<double> values;
  std::regex re(pattern);
  std::smatch m;
  for(const std::string &t : bodiesOf(frames, FRAME_INFO))
    if(std::regex_search(t, m, re)) values.push_back(strtod(m[1].str().c_str(), nullptr));
  return values;
}

// Each value agrees with its expected one to the relative tolerance (the parameter text keeps
// six significant digits, the console lines what their format keeps).
static void expectValues(const std::vector<double> &got, const std::vector<double> &expected,
                         double tolerance)
{
  ASSERT_EQ(got.size(), expected.size());
  for(size_t i = 0; i < got.size(); i++)
    EXPECT_NEAR(got[i], expected[i], tolerance * std::fabs(expected[i])) << "entry " << i;
}

static std::string copyOf(const std::string &folder, const std::vector<std::string> &files)
{
  std::string dir = workDir();
  for(const std::string &f : files) {
    std::string cmd = "cp '" + Examples + folder + "/" + f + "' '" + dir + "/'";
    if(system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
  }
  return dir;
}

static bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// --- 1. the connection ------------------------------------------------------------------------

TEST(OnelabRun, InitializeAnnouncesTheSolverAndEndsBeforeTheProblem)
{
  PeerRun r = runWithPeer(workDir(), {"nosuch"}, {"--string", "ks/Action=initialize"});
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  // type, parameter kind, name, value (a number's value as a real), visible flag
  struct Expected { int type; const char *kind, *name, *value, *visible; };
  const Expected expected[] = {
    {FRAME_START, "", "", "", ""},
    {FRAME_PARAMETER, "string", "ks/FileExtension", ".pro", "0"},
    {FRAME_PARAMETER, "number", "ks/UseCommandLine", "1", "0"},
    {FRAME_PARAMETER, "number", "ks/GuessModelName", "1", "0"},
    {FRAME_QUERY, "string", "ks/Action", "", "1"},
    {FRAME_INFO, "", "Performing OneLab 'initialize'", "", ""},
    {FRAME_QUERY, "string", "ks/Action", "", "1"},
    {FRAME_STOP, "", "", "", ""},
  };
  ASSERT_EQ(r.frames.size(), sizeof(expected) / sizeof(expected[0])) << describe(r.frames);
  for(size_t i = 0; i < r.frames.size(); i++) {
    const PeerFrame &f = r.frames[i];
    const Expected &e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(f.type, e.type);
    if(e.type == FRAME_INFO) {
      EXPECT_EQ(f.body, e.name);
    }
    if(!e.kind[0]) continue;
    EXPECT_EQ(f.param.text("type"), e.kind);
    EXPECT_EQ(f.param.text("name"), e.name);
    EXPECT_EQ(f.param.text("visible"), e.visible);
    if(e.type == FRAME_PARAMETER && !strcmp(e.kind, "number")) {
      EXPECT_EQ(f.param.real("value"), strtod(e.value, nullptr));
    }
    else if(e.type == FRAME_PARAMETER) {
      EXPECT_EQ(f.param.text("value"), e.value);
    }
  }
  EXPECT_EQ(r.frames[0].body, std::to_string(atoi(r.frames[0].body.c_str())));  // a process id
}

TEST(OnelabRun, ComputeDeclaresTheComputeCommandAtTheEnd)
{
  const std::vector<std::string> commands = {"-pre", "-cal", "-pos", "-solve", "-solve -pos"};
  // peer's own compute command (none: not held), the value declared
  struct Case { const char *name, *held, *declared; };
  const Case cases[] = {
    {"new", nullptr, "-solve -pos"},
    {"held", "-pre", "-pre"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> options = {"--string", "ks/Action=compute"};
    if(c.held) options.insert(options.end(), {"--string", std::string("ks/9ComputeCommand=") + c.held});
    PeerRun r = runWithPeer(workDir(), {"coil"}, options);
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out, "");
    EXPECT_EQ(r.run.err, "");
    ASSERT_GE(r.frames.size(), 4u) << describe(r.frames);
    const PeerFrame *last = &r.frames[r.frames.size() - 4];
    EXPECT_EQ(last[0].type, FRAME_QUERY);
    EXPECT_EQ(last[0].param.text("name"), "ks/Action");
    EXPECT_EQ(last[1].type, FRAME_QUERY);
    EXPECT_EQ(last[1].param.text("type"), "string");
    EXPECT_EQ(last[1].param.text("name"), "ks/9ComputeCommand");
    EXPECT_EQ(last[2].type, FRAME_PARAMETER);
    EXPECT_EQ(last[2].param.text("name"), "ks/9ComputeCommand");
    EXPECT_EQ(last[2].param.text("value"), c.declared);
    EXPECT_EQ(last[2].param.text("label"), "Compute command");
    EXPECT_EQ(last[2].param.texts("choice"), commands);
    EXPECT_EQ(last[3].type, FRAME_STOP);
  }
}

TEST(OnelabRun, NoServerListeningIsAnError)
{
  // A bound socket that does not listen: every connection to it is refused.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, (sockaddr *)&a, sizeof(a)), 0);
  socklen_t n = sizeof(a);
  ASSERT_EQ(getsockname(s, (sockaddr *)&a, &n), 0);
  std::string address = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  SolverRun r = runSolver({"coil", "-onelab", "ks", address});
  close(s);
  expectFailure(r, "Error   : Could not connect to OneLab server");
}

// --- 2. local databases -----------------------------------------------------------------------

// A parameter text: each field followed by its NUL byte.
static std::string fields(const std::vector<std::string> &f)
{
  std::string t;
  for(const std::string &x : f) t += x + std::string(1, '\0');
  return t;
}

static std::string stringText(const std::string &name, const std::string &value,
                              const std::string &version = "1.05", const std::string &type = "string")
{
  return fields({version, type, name, "", "", "0", "1", "1", "0", "0", "0", value, "generic", "0"});
}

// A number with ChoiceCount and then the fields Tail in place of its choices.
static std::string numberText(const std::string &name, const std::string &value,
                              const std::string &choiceCount = "0",
                              const std::vector<std::string> &tail = {})
{
  return fields({"1.05", "number", name, "", "", "0", "1", "1", "0", "0", "0", value, "-1e+200",
                 "1e+200", "0", "0", choiceCount}) + fields(tail) + fields({"0"});
}

// One record of a database: its byte count, a blank, the bytes and a line end.
static std::string record(const std::string &text)
{
  return std::to_string(text.size()) + " " + text + "\n";
}

static const std::string Header = "Kestrum parameters of a former run\n";
static const std::string MeshRecord = stringText("Gmsh/MshFileName", "m/other.msh");
static const char *const GotMeshName = "Info    : Got mesh name from Onelab: 'm/other.msh'";

TEST(OnelabRun, LocalDatabaseGivesItsParametersToTheProblem)
{
  // database (null: no file), the Radius printed (0: the mesh name is looked for instead)
  struct Case { const char *name; std::string db; bool noFile; int radius; bool meshName; };
  const Case cases[] = {
    {"mesh-name", Header + record(MeshRecord), false, 0, true},
    {"number", Header + record(numberText("Radius", "2")), false, 2, false},
    {"good-then-bad-version", Header + record(numberText("Radius", "2")) +
       record(stringText("X", "y", "1.04")), false, 2, false},
    {"no-file", "", true, 1, false},
    {"empty-file", "", false, 1, false},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = workDir();
    if(!c.noFile) std::ofstream(dir + "/db.txt", std::ios::binary) << c.db;
    if(c.radius) std::ofstream(dir + "/coil.pro") << "DefineConstant[ Radius = 1 ];\nPrintf(\"Radius %g\", Radius);\n";
    SolverRun r = runIn(dir, {"coil", "-onelab", "db.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    expectLinesInOrder(r.out, {"Info    : Reading OneLab database 'db.txt'"});
    if(c.meshName) {
      expectLinesInOrder(r.out, {GotMeshName});
    }
    else {
      EXPECT_EQ(r.out.find("Got mesh name"), std::string::npos) << r.out;
    }
    if(c.radius) expectLinesInOrder(r.out, {"Radius " + std::to_string(c.radius)});
  }
}

TEST(OnelabRun, HostileDatabaseFilesEndWithTheirOutcome)
{
  // database, the Radius printed (0: none printed), whether the mesh name gets through
  struct Case { const char *name; std::string db; int radius; bool meshName; };
  const Case cases[] = {
    // A record longer than the file: the bytes the file holds.
    {"length-past-end", Header + "2000000000 " + MeshRecord + "\n", 0, true},
    {"negative-choice-count", Header + record(numberText("Radius", "2", "-3")), 2, false},
    {"huge-choice-count", Header + record(numberText("Radius", "2", "2000000000", {"7", "8"})), 2, false},
    {"bad-version-first", Header + record(stringText("Gmsh/MshFileName", "a.msh", "1.04")) +
       record(MeshRecord), 0, false},
    {"unknown-type-first", Header + record(stringText("Gmsh/MshFileName", "a.msh", "1.05", "matrix")) +
       record(MeshRecord), 0, false},
    {"zero-length-first", Header + "0 \n" + record(MeshRecord), 0, false},
    {"no-length-first", Header + "x\n" + record(MeshRecord), 0, false},
    {"first-line-only", Header, 1, false},
  };
#if defined(__SANITIZE_ADDRESS__)
  // An allocation sized from a count in the file aborts the run here.
  const char *old = getenv("ASAN_OPTIONS");
  std::string saved = old ? old : "";
  setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") +
                          "max_allocation_size_mb=64:allocator_may_return_null=0").c_str(), 1);
#endif
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = workDir();
    std::ofstream(dir + "/db.txt", std::ios::binary) << c.db;
    if(c.radius) std::ofstream(dir + "/coil.pro") << "DefineConstant[ Radius = 1 ];\nPrintf(\"Radius %g\", Radius);\n";
    SolverRun r = runIn(dir, {"coil", "-onelab", "db.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    expectLinesInOrder(r.out, {"Info    : Reading OneLab database 'db.txt'"});
    if(c.meshName) {
      expectLinesInOrder(r.out, {GotMeshName});
    }
    else {
      EXPECT_EQ(r.out.find("Got mesh name"), std::string::npos) << r.out;
    }
    if(c.radius) expectLinesInOrder(r.out, {"Radius " + std::to_string(c.radius)});
  }
#if defined(__SANITIZE_ADDRESS__)
  if(old) setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else unsetenv("ASAN_OPTIONS");
#endif
}

// --- 3. shared definitions --------------------------------------------------------------------

TEST(OnelabRun, CoreCoilConstantsReachThePeerAndItsCurrentWins)
{
  const std::vector<std::string> files = {"core-coil.pro", "core-coil.msh"};
  const std::vector<std::string> args = {"core-coil", "-solve", "MagSta_a", "-pos", "Energy"};
  SolverRun alone = runIn(copyOf("magnetostatic-core-coil", files), args);
  ASSERT_EQ(alone.status, 0) << alone.err;
  double energy = printedTableValue(alone.out);
  ASSERT_TRUE(energy > 0) << alone.out;

  // the peer's options, the value each constant must reach the peer with
  struct Case { const char *name; std::vector<std::string> options; double murCore, turns, current; };
  const Case cases[] = {
    {"problem-values", {}, 1000, 100, 2},
    {"peer-current", {"--number", "I0=4"}, 1000, 100, 4},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PeerRun r = runWithPeer(copyOf("magnetostatic-core-coil", files), args, c.options);
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    struct Shared { const char *name; double value; };
    for(const Shared &s : {Shared{"mur_core", c.murCore}, Shared{"NbrTurns", c.turns}, Shared{"I0", c.current}}) {
      std::vector<PeerParameter> sets = setsOf(r.frames, "number", s.name);
      ASSERT_EQ(sets.size(), 1u) << s.name << "\n" << describe(r.frames);
      EXPECT_EQ(sets[0].real("value"), s.value) << s.name;
    }
    // The energy is quadratic in the current: a current of 4 in place of 2 gives 4 times
    // the energy (the system scales by a power of two, exactly).
    EXPECT_NEAR(printedTableValue(r.run.out), energy * (c.current / 2) * (c.current / 2), 1e-12 * energy)
      << r.run.out;
  }
  // A new whole number gets its range from its value: 2 / 10 and 2 * 10, truncated.
  PeerRun r = runWithPeer(copyOf("magnetostatic-core-coil", files), args, {});
  std::vector<PeerParameter> current = setsOf(r.frames, "number", "I0");
  ASSERT_EQ(current.size(), 1u);
  EXPECT_EQ(current[0].real("min"), 0.);
  EXPECT_EQ(current[0].real("max"), 20.);
  EXPECT_EQ(current[0].real("step"), 0.);
}

// The capacitor fixture: E1 = V0 / (d1 + d2 eps_r1 / eps_r2), E2 = E1 eps_r1 / eps_r2 and
// each layer's energy per unit depth eps_ri eps0 Ei^2 di h / 2.
static const double Eps0 = 8.854187817e-12, E1 = 100. / (1e-3 + 2e-3 * 2. / 5.), E2 = E1 * 2. / 5.;
static const double EnergyLayer1 = 0.5 * 2. * Eps0 * E1 * E1 * 1e-3 * 1e-3;
static const double EnergyLayer2 = 0.5 * 5. * Eps0 * E2 * E2 * 2e-3 * 1e-3;

// The folder of the capacitor and nonlinear fixtures, meshed.
static std::string onelabDir() { return fixtureDir(std::string(KESTRUM_TEST_DATA) + "/cli/onelab"); }

TEST(OnelabRun, CapacitorGroupIsSharedAndThePeersRegionsReplaceIt)
{
  // the peer's options, the group's regions as the solver sends them, the energy over it
  struct Case { const char *name; std::vector<std::string> options; std::vector<std::string> regions;
                double energy; };
  const Case cases[] = {
    {"problem-regions", {}, {"Layer1", "Layer2"}, EnergyLayer1 + EnergyLayer2},
    {"peer-regions", {"--region", "Input/Dielectric=Layer1"}, {"Layer1"}, EnergyLayer1},
    {"peer-region-number", {"--region", "Input/Dielectric=2"}, {"2"}, EnergyLayer2},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PeerRun r = runWithPeer(onelabDir(), {"capacitor", "-solve", "EleSta_v", "-pos", "Energy"}, c.options);
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    std::vector<PeerParameter> sets = setsOf(r.frames, "region", "Input/Dielectric");
    ASSERT_EQ(sets.size(), 1u) << describe(r.frames);
    EXPECT_EQ(sets[0].texts("member"), c.regions);
    EXPECT_EQ(sets[0].text("label"), "Dielectric");
    EXPECT_NEAR(printedTableValue(r.run.out), c.energy, 1e-9 * c.energy) << r.run.out;
  }
}

TEST(OnelabRun, ResolutionAndPostOperationsComeFromThePeer)
{
  // the peer's post-operation choice, whether the view of Map_v is written
  struct Case { const char *name, *postOperations; bool view; };
  const Case cases[] = {
    {"two-names-with-blanks", "  Energy ,  Map_v ", true},
    {"one-name", "Energy", false},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = onelabDir();
    PeerRun r = runWithPeer(dir, {"capacitor", "-solve", "-pos"},
                            {"--string", "ks/1ResolutionChoices=EleSta_v", "--string",
                             std::string("ks/2PostOperationChoices=") + c.postOperations});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // Idle, the first resolution, would leave no solution to print.
    EXPECT_NEAR(printedTableValue(r.run.out), EnergyLayer1 + EnergyLayer2,
                1e-9 * EnergyLayer1) << r.run.out;
    EXPECT_EQ(exists(dir + "/v.pos"), c.view);
    std::vector<PeerParameter> resolution = setsOf(r.frames, "string", "ks/1ResolutionChoices");
    ASSERT_EQ(resolution.size(), 1u) << describe(r.frames);
    EXPECT_EQ(resolution[0].texts("choice"), (std::vector<std::string>{"Idle", "EleSta_v"}));
    EXPECT_EQ(resolution[0].text("label"), "Resolution");
    EXPECT_EQ(resolution[0].text("value"), "EleSta_v");
    std::vector<PeerParameter> post = setsOf(r.frames, "string", "ks/2PostOperationChoices");
    ASSERT_EQ(post.size(), 1u);
    EXPECT_EQ(post[0].texts("choice"), (std::vector<std::string>{"Map_v", "Energy", "Send"}));
    EXPECT_EQ(post[0].text("label"), "Post-processing");
    EXPECT_EQ(post[0].text("value"), c.postOperations);
  }
}

// --- 4. what post-processing publishes --------------------------------------------------------

TEST(OnelabRun, ViewsAreAnnouncedAndListedAsOutputFiles)
{
  std::string dir = onelabDir();
  PeerRun r = runWithPeer(dir, {"capacitor", "-solve", "EleSta_v", "-pos", "Map_v"}, {});
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_TRUE(exists(dir + "/v.pos"));
  EXPECT_TRUE(exists(dir + "/e.pos"));
  // e.pos is printed with SendToServer "No": neither announced nor listed.
  EXPECT_EQ(bodiesOf(r.frames, FRAME_LOAD_FILE), std::vector<std::string>{"v.pos"});
  std::vector<PeerParameter> outputs = setsOf(r.frames, "string", "ks/9Output files");
  ASSERT_EQ(outputs.size(), 1u) << describe(r.frames);
  EXPECT_EQ(outputs[0].text("kind"), "file");
  EXPECT_EQ(outputs[0].text("value"), "v.pos");
  EXPECT_EQ(outputs[0].texts("choice"), std::vector<std::string>{"v.pos"});
  // The progress of the run, as numbers the user does not see or set.
  std::vector<PeerParameter> progress = setsOf(r.frames, "number", "ks/Progress");
  ASSERT_FALSE(progress.empty()) << describe(r.frames);
  for(const PeerParameter &p : progress) {
    EXPECT_EQ(p.text("label").rfind("Kestrum ", 0), 0u) << p.text("label");
    EXPECT_EQ(p.text("visible"), "0");
    EXPECT_EQ(p.text("readOnly"), "1");
    EXPECT_EQ(p.real("min"), 0.);
    double value = p.real("value"), max = p.real("max");
    EXPECT_TRUE(value == 0 || (value > 0 && value < max)) << value << " of " << max;
  }
}

TEST(OnelabRun, SendToServerPublishesScalarsOnly)
{
  PeerRun r = runWithPeer(onelabDir(), {"capacitor", "-solve", "EleSta_v", "-pos", "Send"}, {});
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  std::vector<PeerParameter> energy = setsOf(r.frames, "number", "ks/Out/E");
  ASSERT_EQ(energy.size(), 1u) << describe(r.frames);
  EXPECT_NEAR(energy[0].real("value"), EnergyLayer1, 5e-6 * EnergyLayer1);
  EXPECT_EQ(energy[0].reals("choice"), std::vector<double>{energy[0].real("value")});
  EXPECT_TRUE(setsOf(r.frames, "number", "ks/Out/D").empty());
  std::vector<std::string> warnings = bodiesOf(r.frames, FRAME_WARNING);
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), "Cannot send non-scalar values to server (yet)"),
            warnings.end()) << describe(r.frames);
}

// --- 5. what the resolution publishes ---------------------------------------------------------

// The transient slab: tau = mu0 sigma d^2, steps of tau / NbrSteps.
static const double Tau = 4e-7 * M_PI * 1e7 * 0.02 * 0.02;

TEST(OnelabRun, TimeLoopsPublishEachNewTime)
{
  // the folder maker, the arguments, the steps the peer asks for, the end time
  struct Case { const char *name; bool example; std::vector<std::string> args; int steps; double end; };
  const Case cases[] = {
    {"theta-example", true, {"diffusion", "-solve", "Diffusion_h"}, 5, Tau},
    {"newmark", false, {"loops", "-msh", "nonlinear.msh", "-solve", "ByNewmark"}, 3, 0.1},
    {"runge-kutta", false, {"loops", "-msh", "nonlinear.msh", "-solve", "ByRungeKutta"}, 3, 0.1},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = c.example ? copyOf("transient-slab-diffusion", {"diffusion.pro", "diffusion.msh"})
                                : onelabDir();
    PeerRun r = runWithPeer(dir, c.args, {"--number", "NbrSteps=" + std::to_string(c.steps)});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    std::vector<PeerParameter> times = setsOf(r.frames, "number", "ks/Time");
    ASSERT_EQ(times.size(), (size_t)c.steps) << describe(r.frames);
    // The history grows by one time per step; the value is the newest.
    for(size_t k = 0; k < times.size(); k++) {
      std::vector<double> expected;
      for(size_t i = 0; i <= k; i++) expected.push_back((double)(i + 1) * c.end / c.steps);
      expectValues(times[k].reals("choice"), expected, 1e-5);
      EXPECT_NEAR(times[k].real("value"), expected.back(), 1e-5 * c.end);
    }
    std::vector<PeerParameter> refresh = setsOf(r.frames, "string", "Gmsh/Action");
    ASSERT_EQ(refresh.size(), times.size());
    for(const PeerParameter &p : refresh) {
      EXPECT_EQ(p.text("value"), "refresh");
      EXPECT_EQ(p.text("visible"), "0");
    }
  }
}

TEST(OnelabRun, StopFromThePeerEndsTheTimeLoopAndSkipsThePostProcessing)
{
  std::string dir = copyOf("transient-slab-diffusion", {"diffusion.pro", "diffusion.msh"});
  PeerRun r = runWithPeer(dir, {"diffusion", "-solve", "Diffusion_h", "-pos", "Map_h"},
                          {"--number", "NbrSteps=10", "--string", "ks/Action=compute",
                           "--set-after", "ks/Action=stop:ks/Time:3"});
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  // The third time is published, then the step's first operation finds "stop": two steps
  // were computed, and the post-processing never ran.
  EXPECT_EQ(setsOf(r.frames, "number", "ks/Time").size(), 3u) << describe(r.frames);
  std::vector<std::string> info = bodiesOf(r.frames, FRAME_INFO);
  EXPECT_EQ(std::count(info.begin(), info.end(), "Generate[Sys_Diff]"), 2) << describe(r.frames);
  EXPECT_FALSE(exists(dir + "/h.pos"));
  ASSERT_GE(r.frames.size(), 2u);
  EXPECT_EQ(r.frames[r.frames.size() - 2].param.text("name"), "ks/9ComputeCommand");
  EXPECT_EQ(r.frames.back().type, FRAME_STOP);
}

TEST(OnelabRun, NonLinearIterationsPublishTheirResiduals)
{
  // the resolution, the console line of each residual (its number in the first group)
  struct Case { const char *resolution, *line; };
  const Case cases[] = {
    {"FixedPoint", "^ *[0-9]+ Nonlinear Residual norm (\\S+)$"},
    {"Relaxed", "^Mean error: (\\S+)  \\(after [0-9]+ iterations?\\)$"},
    {"Corrected", "^Mean error: (\\S+)  \\(after [0-9]+ iterations?\\)$"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.resolution);
    PeerRun r = runWithPeer(onelabDir(), {"nonlinear", "-solve", c.resolution}, {});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    std::vector<double> printed = infoNumbers(r.frames, c.line);
    ASSERT_FALSE(printed.empty()) << describe(r.frames);
    std::vector<PeerParameter> residuals = setsOf(r.frames, "number", "ks/Residual");
    ASSERT_EQ(residuals.size(), printed.size());
    expectValues(residuals.back().reals("choice"), printed, 5e-3);
  }
}

TEST(OnelabRun, AdaptiveLoopPublishesItsTriesAndErrorRatios)
{
  std::string dir = copyOf("adaptive-slab-diffusion", {"diffusion.pro", "diffusion.msh"});
  PeerRun r = runWithPeer(dir, {"diffusion", "-solve", "Adaptive_h"},
                          {"--number", "RelTol=1", "--number", "AbsTol=0.1"});
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  const std::string real = "([-+0-9.eE]+)";
  std::vector<double> times = infoNumbers(r.frames, "Try [0-9]+  Time = " + real + " s  Stepsize");
  std::vector<double> steps = infoNumbers(r.frames, "Stepsize = " + real + " s");
  std::vector<double> ratios = infoNumbers(r.frames, "max\\. LTE ratio = " + real + "\\)");
  std::vector<double> loopRatios = infoNumbers(r.frames, "IterativeLoopN: Largest error ratio: " + real);
  ASSERT_FALSE(times.empty()) << describe(r.frames);
  ASSERT_FALSE(ratios.empty());
  ASSERT_FALSE(loopRatios.empty());
  struct Published { const char *name; const std::vector<double> &printed; double tolerance; };
  const Published published[] = {
    {"ks/TimeLoopAdaptive/Time", times, 1e-5},
    {"ks/TimeLoopAdaptive/DTime", steps, 1e-5},
    {"ks/TimeLoopAdaptive/LTEmaxErrorRatio", ratios, 5e-3},
    {"ks/IterativeLoop/ILmaxErrorRatio", loopRatios, 5e-3},
  };
  for(const Published &p : published) {
    SCOPED_TRACE(p.name);
    std::vector<PeerParameter> sets = setsOf(r.frames, "number", p.name);
    ASSERT_EQ(sets.size(), p.printed.size());
    expectValues(sets.back().reals("choice"), p.printed, p.tolerance);
  }
}
