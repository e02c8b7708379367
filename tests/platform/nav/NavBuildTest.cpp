// Building navigation data with Recast: the cache, the level sources, bad input, and
// the surface queries.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "NavFixtures.h"
#include "platform/nav/NavMeshSource.h"

using namespace navtest;

namespace {

// Follows boxes from build input to a surface that can be queried. The input and settings are
// hashed to a key, and a tile stored under that key, in memory or in a folder, is used instead of
// building again; the cache's counters tell the tests which way was taken. The cache is shared
// static state, so the order of SetDirectory, Clear and Create decides what a test measures. The
// later tests feed in faulty input, query an installed surface and make the same calls without a
// navigation system.
TEST_F(NavScene, IdenticalInputIsBuiltOnce) {
  const NavMeshBuildInput in = InputOf({Ground(), Wall()});
  NavMeshData* first = NavMeshData::Create(in);
  NavMeshData* second = NavMeshData::Create(in);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(NavMeshCache::stats().builds, 1);
  EXPECT_EQ(NavMeshCache::stats().memoryHits, 1);
  EXPECT_EQ(first->hash(), second->hash());
  // This compares the pointers: a memory hit shares one buffer. The disk tests dereference
  // instead, because a tile read from a file is a different buffer with equal contents.
  EXPECT_EQ(first->tileData(), second->tileData());  // the very same bytes

  // Other settings or other geometry are other entries.
  NavBuildSettings fine;
  fine.cellSize = 0.2f;
  EXPECT_NE(NavMeshData::Create(in, fine)->hash(), first->hash());
  NavMeshBuildInput moved = InputOf({Ground(), Obstacle({3.f, 1.f, 0.f}, {1.f, 2.f, 4.f})});
  EXPECT_NE(NavMeshData::Create(moved)->hash(), first->hash());
  // The original, the finer cells and the moved obstacle make three builds; the repeated Create
  // added none.
  EXPECT_EQ(NavMeshCache::stats().builds, 3);
}

// A level's sources collected again after a reload find the surface in the cache.
TEST_F(NavScene, ReloadedLevelSourcesHitTheCache) {
  // Run twice to stand for a reload. The second level consists of new objects, so a cache hit can
  // come from equal contents alone, not from identity.
  auto makeLevel = [] {
    GameObject* level = GameObject::Create("Level");
    GameObject* ground = GameObject::Create("Ground", level->transform());
    auto* g = ground->AddComponent<NavMeshSource>();
    // The ground is 1 high and centred at -0.5, which puts its top at y = 0, the height used in
    // the queries below.
    ground->transform()->SetPosition({0.f, -0.5f, 0.f});
    g->size = {30.f, 1.f, 30.f};
    GameObject* rock = GameObject::Create("Rock", level->transform());
    rock->transform()->SetPosition({0.f, 1.f, 0.f});
    rock->transform()->SetEulerAngles({0.f, 45.f, 0.f});
    rock->transform()->SetLocalScale({2.f, 1.f, 2.f});
    auto* r = rock->AddComponent<NavMeshSource>();
    r->kind = NavMeshSourceKind::Obstacle;
    r->size = {2.f, 2.f, 2.f};
    return level;
  };
  GameObject* level = makeLevel();
  NavMeshData* data = NavMeshData::CreateFromSources(level);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->boxes.size(), 2u);
  EXPECT_EQ(data->boxes[1].size, Vec3(4.f, 2.f, 4.f));  // scale applies
  NavMesh::AddNavMeshData(data);
  // The rotated, scaled rock carves a diamond: its centre and its corner along x are
  // off the surface, a point beside its flat side is on it.
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0.f, 0.f, 0.f}, hit, 0.3f));
  // Turned by 45 degrees, the 4 x 4 rock has its corner at 2 x sqrt(2) = 2.83 along x, so 2.5 is
  // inside it. The nearest side is just 0.23 away, within the 0.3 search, but the surface also
  // keeps the agent's radius away from the rock.
  EXPECT_FALSE(NavMesh::SamplePosition({2.5f, 0.f, 0.f}, hit, 0.3f));
  // This point is 2.2 x sqrt(2) = 3.11 from the centre, straight out from a side that lies at 2,
  // which leaves 1.11 of clearance.
  EXPECT_TRUE(NavMesh::SamplePosition({2.2f, 0.f, 2.2f}, hit, 0.3f));

  DestroyImmediate(level);
  // Uninstalling the data does not drop its cache entry, which is what the second collection
  // relies on.
  NavMesh::RemoveAllNavMeshData();
  NavMeshData* again = NavMeshData::CreateFromSources(makeLevel());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(NavMeshCache::stats().builds, 1);
  EXPECT_EQ(NavMeshCache::stats().memoryHits, 1);
}

// An authored data asset (boxes and settings) is built when first installed.
TEST_F(NavScene, AuthoredDataIsBuiltOnInstall) {
  auto* data = engine.CreateAsset<NavMeshData>();
  data->assetPath = "levels/Level01_nav.json";
  data->boxes = {Ground(), Wall()};
  EXPECT_FALSE(data->isBuilt());
  NavMeshDataInstance inst = NavMesh::AddNavMeshData(data);
  EXPECT_TRUE(inst.valid());
  EXPECT_TRUE(data->isBuilt());
  EXPECT_GT(data->polygonCount(), 1);
  EXPECT_NEAR(data->boundsMin().x, -15.f, 0.5f);
}

// Points the cache at a temporary folder for one test. The folder's name joins the run's seed and
// this object's address, to keep fixtures apart.
struct DiskCache : NavScene {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("chromashot_navcache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                               "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  DiskCache() { NavMeshCache::SetDirectory(dir.string()); }
  ~DiskCache() override {
    // The cache outlives this fixture, so it is detached before the folder is deleted; otherwise
    // later tests would go on using that path.
    NavMeshCache::SetDirectory("");
    // With an error code, remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

TEST_F(DiskCache, SurvivesTheRunAndADamagedFileIsRebuilt) {
  const NavMeshBuildInput in = InputOf({Ground(), Wall()});
  NavMeshData* built = NavMeshData::Create(in);
  ASSERT_NE(built, nullptr);
  const std::string file = NavMeshCache::PathFor(built->hash());
  ASSERT_TRUE(std::filesystem::exists(file));

  NavMeshCache::Clear();  // a new run: memory is empty, the file is there
  NavMeshData* loaded = NavMeshData::Create(in);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(NavMeshCache::stats().diskHits, 1);
  // Clear resets the counters along with the memory: the build made above is no longer counted.
  EXPECT_EQ(NavMeshCache::stats().builds, 0);
  EXPECT_EQ(*loaded->tileData(), *built->tileData());

  struct Damage {
    const char* what;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*apply)(const std::string&);
    const char* message;
  };
  const Damage damages[] = {
      {"flipped byte",
       [](const std::string& f) {
         // Opening for both reading and writing keeps the contents; out alone would empty the
         // file. The length stays the same, so the damage shows up in the checksum and not in the
         // size.
         std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
         s.seekp(100);
         s.put('\x5a');
       },
       "checksum"},
      {"truncated", [](const std::string& f) { std::filesystem::resize_file(f, 10); }, "shorter than its header"},
      {"other file",
       [](const std::string& f) {
         std::ofstream s(f, std::ios::binary | std::ios::trunc);
         s << "this is not a tile, but long enough to hold a header of the cache format";
       },
       "bad magic"},
  };
  // Each round starts from a sound file, because the rebuild in the round before has replaced the
  // damaged one.
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    d.apply(file);
    NavMeshCache::Clear();
    // The capture has to exist before Create, which is where the damage is logged.
    LogCapture log;
    NavMeshData* rebuilt = NavMeshData::Create(in);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(log.Has(file)) << log.All();
    EXPECT_TRUE(log.Has(d.message)) << log.All();
    EXPECT_EQ(NavMeshCache::stats().builds, 1);
    EXPECT_EQ(*rebuilt->tileData(), *built->tileData());
    // The file was replaced by a sound one.
    NavMeshCache::Clear();
    // The second Clear forces this call to go to the file; without it the tile would come from
    // memory and say nothing about the disk.
    NavMeshData::Create(in);
    EXPECT_EQ(NavMeshCache::stats().diskHits, 1);
  }
}

// Tiles baked ahead are found by the input's key before anything is built; one that
// is damaged is reported by name and built instead. The baked folder is never written.
TEST_F(DiskCache, BakedTilesAreLoadedAndNeverWritten) {
  // Lies inside the fixture's folder, so the fixture's destructor removes it as well.
  const std::filesystem::path baked = dir / "baked";
  NavMeshCache::SetDirectory("");  // the cache folder off: only the baked one
  NavMeshCache::SetBakedDirectory(baked.string());
  // A failed ASSERT returns from the test at once. This destructor still runs then and resets the
  // baked folder, which the fixture's own destructor does not touch.
  struct Reset {
    ~Reset() { NavMeshCache::SetBakedDirectory(""); }
  } reset;
  NavMeshData* data = engine.CreateAsset<NavMeshData>();
  data->boxes = {Ground(), Wall()};
  const uint64_t key = data->InputHash();
  ASSERT_TRUE(data->EnsureBuilt());  // nothing baked yet: built
  EXPECT_EQ(data->hash(), key);      // the key without building is the cache's
  EXPECT_EQ(NavMeshCache::stats().builds, 1);
  EXPECT_FALSE(std::filesystem::exists(baked));  // a run never bakes

  std::string error;
  const std::string file = (baked / NavMeshCache::FileName(key)).string();
  std::filesystem::create_directories(baked);
  // Baking is an explicit step: the test writes the tile itself, under the key that a later lookup
  // will compute.
  ASSERT_TRUE(NavMeshCache::WriteTile(file, key, *data->tileData(), error)) << error;
  NavMeshCache::Clear();
  // Makes the asset look for its surface again. Together with Clear, this leaves the baked file as
  // the one place to find it.
  data->OnAfterDeserialize();
  ASSERT_TRUE(data->EnsureBuilt());
  EXPECT_EQ(NavMeshCache::stats().builds, 0);
  EXPECT_EQ(NavMeshCache::stats().bakedHits, 1);

  // The temporary stream is closed at the end of this statement, so the changed byte is in the
  // file before the next load.
  std::fstream(file, std::ios::in | std::ios::out | std::ios::binary).seekp(100).put('\x5a');
  NavMeshCache::Clear();
  data->OnAfterDeserialize();
  LogCapture log;
  ASSERT_TRUE(data->EnsureBuilt());
  EXPECT_TRUE(log.Has("baked navigation mesh " + file)) << log.All();
  EXPECT_TRUE(log.Has("checksum")) << log.All();
  EXPECT_EQ(NavMeshCache::stats().builds, 1);
}

// The key sees a change of the surface's input, but not the last bits of a corner that
// another platform's sine may round the other way.
TEST_F(NavScene, TheKeyIgnoresRoundingButNotMoves) {
  NavMeshBox rock = Obstacle({3.f, 1.f, 0.f}, {1.f, 2.f, 4.f});
  // A turn of 20 degrees gives corners that depend on sines and cosines, the values that may round
  // differently.
  rock.rotation = glm::angleAxis(glm::radians(20.f), Vec3(0.f, 1.f, 0.f));
  // The empty braces mean default settings, the same ones each case below starts from, so a
  // different key can come from the case's change alone.
  const uint64_t key = NavMeshCache::HashInput(InputOf({Ground(), rock}), {});
  struct Case {
    const char* what;
    void (*change)(NavMeshBox&, NavBuildSettings&);
    bool same;
  };
  // The nudge takes 3 to the next float, about 0.0000002 further. One centimetre is some 40,000
  // times as much and must change the key.
  const Case cases[] = {
      {"a last-bit nudge", [](NavMeshBox& b, NavBuildSettings&) { b.center.x = std::nextafter(b.center.x, 10.f); }, true},
      {"a rounding of the rotation",
       [](NavMeshBox& b, NavBuildSettings&) { b.rotation.w = std::nextafter(b.rotation.w, 2.f); }, true},
      {"moved 1 cm", [](NavMeshBox& b, NavBuildSettings&) { b.center.x += 0.01f; }, false},
      {"turned a degree",
       [](NavMeshBox& b, NavBuildSettings&) { b.rotation = glm::angleAxis(glm::radians(21.f), Vec3(0.f, 1.f, 0.f)); },
       false},
      {"a wider agent", [](NavMeshBox&, NavBuildSettings& s) { s.agentRadius = 0.6f; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshBox changed = rock;
    NavBuildSettings settings;
    c.change(changed, settings);
    // Comparing the equality with the flag lets one line check both kinds of case.
    EXPECT_EQ(NavMeshCache::HashInput(InputOf({Ground(), changed}), settings) == key, c.same);
  }
}

TEST_F(NavScene, BadInputIsRefusedWithAClearMessage) {
  struct Case {
    const char* what;
    // Gets a valid input and default settings and spoils one thing, so the message can be traced
    // to that change.
    void (*change)(NavMeshBuildInput&, NavBuildSettings&);
    const char* message;
  };
  // Most cases break a rule that can be checked on the input itself. The last one is well formed:
  // its 40 x 40 obstacle covers the whole ground, so the failure is that nothing walkable remains.
  const Case cases[] = {
      {"no triangles", [](NavMeshBuildInput& in, NavBuildSettings&) { in = {}; }, "no walkable geometry"},
      {"index out of range", [](NavMeshBuildInput& in, NavBuildSettings&) { in.indices[4] = 99; },
       "indices[4] = 99 is not a vertex"},
      {"indices not in threes", [](NavMeshBuildInput& in, NavBuildSettings&) { in.indices.pop_back(); },
       "indices must come in threes"},
      {"not a number", [](NavMeshBuildInput& in, NavBuildSettings&) { in.vertices[2].y = std::nanf(""); },
       "vertices[2] is not a finite point"},
      {"areas miscounted", [](NavMeshBuildInput& in, NavBuildSettings&) { in.areas.pop_back(); },
       "areas must have one entry a triangle"},
      {"zero cell size", [](NavMeshBuildInput&, NavBuildSettings& s) { s.cellSize = 0.f; },
       "settings.cellSize must be above 0"},
      {"vertical slope", [](NavMeshBuildInput&, NavBuildSettings& s) { s.agentMaxSlope = 95.f; },
       "settings.agentMaxSlope must be below 90"},
      {"huge level", [](NavMeshBuildInput& in, NavBuildSettings&) { in.vertices[0].x = -1e6f; },
       "raise settings.cellSize"},
      {"all carved away",
       [](NavMeshBuildInput& in, NavBuildSettings&) { in.AddBox(Obstacle({0.f, 0.f, 0.f}, {40.f, 4.f, 40.f})); },
       "no walkable surface is left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshBuildInput in = InputOf({Ground(5.f)});
    NavBuildSettings settings;
    c.change(in, settings);
    LogCapture log;
    auto* data = engine.CreateAsset<NavMeshData>();
    data->assetPath = "levels/broken_nav.json";
    data->settings = settings;
    EXPECT_FALSE(data->Build(in));
    EXPECT_FALSE(data->isBuilt());
    // The reason is kept on the asset as well as logged, and the log line also has to name the
    // asset's path.
    EXPECT_NE(data->lastError().find(c.message), std::string::npos) << data->lastError();
    EXPECT_TRUE(log.Has("levels/broken_nav.json")) << log.All();
    EXPECT_FALSE(NavMesh::AddNavMeshData(data).valid());
  }
  // An authored asset without boxes says which field is missing.
  auto* empty = engine.CreateAsset<NavMeshData>();
  empty->assetPath = "levels/empty_nav.json";
  LogCapture log;
  EXPECT_FALSE(NavMesh::AddNavMeshData(empty).valid());
  EXPECT_TRUE(log.Has("levels/empty_nav.json: boxes")) << log.All();
  // None of the refused installs, from the table or from the empty asset, may leave an entry
  // behind.
  EXPECT_EQ(NavMesh::installedCount(), 0);
}

TEST_F(NavScene, SurfaceQueries) {
  // The ground and a separate island two units east of it.
  Install({Ground(), Wall(), {NavMeshSourceKind::Walkable, {20.f, -0.5f, 0.f}, {4.f, 1.f, 4.f}}});
  NavMeshHit hit;
  struct Sample {
    Vec3 at;
    // The search radius decides the result: the origin, inside the wall, finds nothing within 0.4
    // but reaches the surface beside the wall within 1.5. Likewise (3, 3, 3) is 3 above the
    // ground, too far for a radius of 1.
    float maxDistance;
    bool found;
  };
  for (const Sample& s : {Sample{{3.f, 0.5f, 3.f}, 1.f, true}, Sample{{3.f, 3.f, 3.f}, 1.f, false},
                          Sample{{0.f, 0.f, 0.f}, 0.4f, false}, Sample{{0.f, 0.f, 0.f}, 1.5f, true},
                          Sample{{50.f, 0.f, 0.f}, 5.f, false}}) {
    SCOPED_TRACE(testing::Message() << s.at.x << "," << s.at.y << "," << s.at.z << " within " << s.maxDistance);
    EXPECT_EQ(NavMesh::SamplePosition(s.at, hit, s.maxDistance), s.found);
    if (s.found) {
      EXPECT_LE(hit.distance, s.maxDistance);
      EXPECT_NEAR(hit.position.y, 0.f, 0.05f);
    }
  }

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // The straight line is 10 long, so more than 15 proves a detour.
  EXPECT_GT(path.Length(), 15.f);  // round the wall's end
  // Start, at least one bend and the end.
  EXPECT_GE(path.corners.size(), 3u);
  EXPECT_LT(glm::distance(path.corners.back(), Vec3(5.f, 0.f, 0.f)), 0.05f);

  // An unreachable target still returns true, with a path that stops on the near side of the gap.
  // Callers have to read the status to know whether the path arrives.
  ASSERT_TRUE(NavMesh::CalculatePath({5.f, 0.f, 0.f}, {20.f, 0.f, 0.f}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);  // the island cannot be reached
  EXPECT_LT(path.corners.back().x, 15.f);

  // True means the line was blocked before its end, and false that it got through.
  EXPECT_TRUE(NavMesh::Raycast({-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, hit));
  EXPECT_NEAR(hit.position.x, -1.f, 0.3f);  // the wall's face less the agent radius
  // The normal points back towards the start of the ray, along -x.
  EXPECT_LT(hit.normal.x, -0.9f);
  EXPECT_FALSE(NavMesh::Raycast({-5.f, 0.f, 8.f}, {5.f, 0.f, 8.f}, hit));  // past the wall's end
}

TEST(NavWithoutSystem, CallsAnswerNothing) {
  // No navigation system is added to this engine, so the calls have to answer false or an invalid
  // handle instead of failing.
  Engine engine;
  LogCapture log;
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0.f, 0.f, 0.f}, hit, 1.f));
  EXPECT_FALSE(NavMesh::AddNavMeshData(nullptr).valid());
  GameObject* go = GameObject::Create("a");
  NavMeshAgent* a = go->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({1.f, 0.f, 1.f}));
  // A few frames with the agent in the scene also run its updates without a system.
  engine.RunFrames(3, kDt);
  EXPECT_FALSE(log.lines.empty());
}

}  // namespace
