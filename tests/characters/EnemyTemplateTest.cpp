// The authored colours, colour configurations and enemy templates, loaded through
// the asset database and dressed in their real voxel figures.
#include <set>

#include "AuthoredFixture.h"
#include "characters/DebugPartHitter.h"
#include "characters/EnemyFigure.h"
#include "common/ColorHelper.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/physics/Collider.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/render/RenderSystem.h"

namespace chartest {
namespace {

using B = BodyPartType;

const char* kColors[] = {"red", "blue", "green", "yellow", "purple", "orange", "cyan", "pink"};
const char* kConfigs[] = {"RedBlue", "GreenYellow", "PurpleOrange", "CyanPink", "Mixed", "AllRed"};
const char* kEnemies[] = {"Grunt", "Brute", "Imp", "Knight", "Cyclops", "Thrower"};

struct EnemyTemplates : AuthoredScene {
  Enemy Spawn(const std::string& name, const Vec3& at) {
    Enemy e;
    e.root = db->InstantiateTemplate("characters/" + name + ".json", at, kIdentityQuat);
    if (!e.root) return e;
    e.character = e.root->GetComponent<VoxelColorCharacter>();
    e.agent = e.root->GetComponent<NavMeshAgent>();
    e.animator = e.root->GetComponent<Animator>();
    e.renderer = e.root->GetComponentInChildren<SkinnedMeshRenderer>();
    for (BodyPart* p : e.root->GetComponentsInChildren<BodyPart>()) e.parts[size_t(p->bodyPartType)] = p;
    return e;
  }
};

TEST_F(EnemyTemplates, ColoursAreClearlyDistinct) {
  std::vector<Color> colors;
  for (const char* n : kColors) {
    auto* c = db->Load<VoxelColor>(std::string("colors/") + n + ".json");
    ASSERT_NE(c, nullptr) << n;
    colors.push_back(c->color);
  }
  for (size_t i = 0; i < colors.size(); ++i)
    for (size_t j = i + 1; j < colors.size(); ++j)
      EXPECT_GT(ColorHelper::CalculateDeltaE(colors[i], colors[j]), 20.0) << kColors[i] << " / " << kColors[j];
}

TEST_F(EnemyTemplates, EveryConfigurationNamesAColourForEveryPart) {
  for (const char* n : kConfigs) {
    auto* c = db->Load<VoxelCharacterColorConfig>(std::string("colorconfigs/") + n + ".json");
    ASSERT_NE(c, nullptr) << n;
    for (int t = 0; t < 10; ++t) EXPECT_TRUE(c->GetColorFromBodyPartType(B(t)).a > 0.f) << n << " part " << t;
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EnemyTemplates, EveryEnemyIsDressedAndPaintedFromItsConfiguration) {
  float x = -15.f;
  for (const char* n : kEnemies) {
    Enemy e = Spawn(n, {x, 0.f, 0.f});
    x += 6.f;
    ASSERT_NE(e.root, nullptr) << n << ": " << (errors.empty() ? "" : errors.front());
    ASSERT_NE(e.character, nullptr) << n;
    engine.Frame(kDt);
    EXPECT_TRUE(e.root->GetComponent<EnemyFigure>()->dressed()) << n;
    ASSERT_NE(e.renderer, nullptr) << n;
    EXPECT_EQ(e.character->bodyParts().size(), 10u) << n;
    EXPECT_TRUE(e.character->materialsInited()) << n;
    for (BodyPart* p : e.parts) {
      ASSERT_NE(p, nullptr) << n;
      EXPECT_EQ(p->color, e.character->colorConfig->GetColorFromBodyPartType(p->bodyPartType)) << n;
      ASSERT_NE(p->destroyedState.get(), nullptr) << n;
      EXPECT_GT(p->destroyedState->GetComponent<VoxelPile>()->voxelCount(), 0) << n;
      EXPECT_EQ(p->GetComponent<VoxelPile>(), nullptr) << n << ": the pile moved into the destroyed state";
      Material* m = e.renderer->materials[size_t(p->subMeshIndex)].get();
      ASSERT_NE(m, nullptr);
      if (!p->indestructible) {
        EXPECT_EQ(m->color, p->color) << n << " " << EnumNames<B>::names[int(p->bodyPartType)];
      }
      ASSERT_NE(p->voxelMaterial(), nullptr);
    }
    EXPECT_TRUE(e.agent->isOnNavMesh()) << n;
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EnemyTemplates, OneMaterialPerColourSharedByAllEnemies) {
  Enemy a = Spawn("Grunt", {-3.f, 0.f, 0.f});
  Enemy b = Spawn("Thrower", {3.f, 0.f, 0.f});  // the same colours on another figure
  Enemy c = Spawn("Knight", {0.f, 0.f, 4.f});
  engine.Frame(kDt);
  std::set<Material*> lit;
  for (Enemy* e : {&a, &b, &c})
    for (const AssetRef<Material>& m : e->renderer->materials) lit.insert(m.get());
  std::set<std::string> colours;
  for (Enemy* e : {&a, &b, &c})
    for (BodyPart* p : e->parts) colours.insert(MaterialManager::ColorKey(p->color));
  EXPECT_EQ(lit.size(), colours.size());
  EXPECT_EQ(MaterialManager::Instance()->litCount(), colours.size());
  for (B t : {B::Head, B::Torso, B::LegLowerLeft}) {
    EXPECT_EQ(a.renderer->materials[size_t(a.part(t)->subMeshIndex)].get(),
              b.renderer->materials[size_t(b.part(t)->subMeshIndex)].get());
    EXPECT_EQ(a.part(t)->voxelMaterial(), b.part(t)->voxelMaterial());
  }
}

TEST_F(EnemyTemplates, FigureEnemyLosesLimbsCollapsesAndIsRemoved) {
  Enemy e = Spawn("Cyclops", {0.f, 0.f, 0.f});  // pink arms, cyan legs and torso
  ASSERT_NE(e.root, nullptr);
  int deaths = 0;
  e.character->OnDeath.AddListener([&] { ++deaths; });
  Run(0.2f);
  // The lower arm takes its same-coloured upper arm with it at once.
  e.part(B::ArmLowerLeft)->Hit(false);
  EXPECT_TRUE(e.part(B::ArmUpperLeft)->IsDestroyed());
  e.part(B::ArmLowerRight)->Hit(false);
  e.part(B::LegLowerLeft)->Hit(false);  // cyan, like its upper leg
  EXPECT_TRUE(e.part(B::LegUpperLeft)->IsDestroyed());
  e.part(B::Head)->Hit(false);
  // The head's weak spot is still whole: the enemy is not about to die.
  EXPECT_TRUE(e.character->isAliveAndWillNotDieSoon());
  ASSERT_EQ(e.character->weakSpots().size(), 1u);
  e.character->weakSpots()[0]->Hit();
  EXPECT_FALSE(e.character->isAliveAndWillNotDieSoon());
  EXPECT_TRUE(e.character->isAlive());
  // Torso and the right leg remain: three shootable parts, the figure collapses.
  RunUntil(2.f, [&] { return !e.character->isAlive(); });
  EXPECT_FALSE(e.character->isAlive());
  Run(0.1f);
  EXPECT_EQ(deaths, 1);
  const ObjectHandle h = e.root->handle();
  Run(6.f);
  EXPECT_FALSE(ObjectRegistry::IsAlive(h));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// What a figure wears on its head (eyes, a mouth, a helmet) goes with the head when it
// bursts, or it would hang in the air where the head was; a weak spot on the head
// keeps its own rules and stays until it is broken.
TEST_F(EnemyTemplates, ABurstHeadHidesWhatItWearsButNotItsWeakSpot) {
  struct Case {
    const char* enemy;
    std::vector<const char*> worn, kept;
  };
  const Case cases[] = {{"Knight", {"Helmet", "EyeL", "PupilL", "EyeR", "PupilR", "Mouth"}, {}},
                        {"Cyclops", {"Mouth"}, {"Eye"}}};
  float x = -4.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enemy);
    Enemy e = Spawn(c.enemy, {x += 4.f, 0.f, 0.f});
    ASSERT_NE(e.root, nullptr);
    e.character->waiting = true;
    Run(0.2f);
    Transform* head = e.part(B::Head)->transform();
    auto shown = [&](const char* name) {
      Transform* t = head->Find(name);
      EXPECT_NE(t, nullptr) << name;
      return t && t->gameObject()->activeInHierarchy();
    };
    for (const char* n : c.worn) EXPECT_TRUE(shown(n)) << n << " before the burst";
    for (const char* n : c.kept) EXPECT_TRUE(shown(n)) << n << " before the burst";
    e.part(B::Head)->Hit(false);
    ASSERT_TRUE(e.part(B::Head)->IsDestroyed());
    for (const char* n : c.worn) EXPECT_FALSE(shown(n)) << n << " still drawn after the head burst";
    for (const char* n : c.kept) EXPECT_TRUE(shown(n)) << n << " went with the head";
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Besides its voxels, a bursting part throws sparks of its own colour and a grey puff
// of dust where it stood, and both are gone a second or so later.
TEST_F(EnemyTemplates, ABurstingPartSparksInItsColourWhereItStoodAndTheSparksDie) {
  Enemy e = Spawn("Grunt", {0.f, 0.f, 0.f});
  ASSERT_NE(e.root, nullptr);
  e.character->waiting = true;
  Run(0.2f);
  FeedbackPlayer* burst = e.root->GetComponent<EnemyFigure>()->partBurstFeedback.get();
  ASSERT_NE(burst, nullptr);
  ParticleEmitter* sparks = burst->transform()->Find("Sparks")->gameObject()->GetComponent<ParticleEmitter>();
  ParticleEmitter* dust = burst->transform()->Find("Dust")->gameObject()->GetComponent<ParticleEmitter>();
  ASSERT_TRUE(sparks && dust);
  EXPECT_EQ(sparks->particleCount() + dust->particleCount(), 0) << "nothing before a burst";
  BodyPart* arm = e.part(B::ArmLowerRight);
  const Vec3 where = arm->GetComponent<Collider>()->bounds().center;
  const Color colour = arm->color;
  arm->Hit(false);
  ASSERT_GT(sparks->particleCount(), 0);
  ASSERT_GT(dust->particleCount(), 0);
  // The first burst's sparks (a same-coloured upper arm may follow with its own).
  const size_t first = std::min<size_t>(sparks->particles().size(), 26);
  for (size_t i = 0; i < first; ++i) {
    const ParticleEmitter::Particle& p = sparks->particles()[i];
    const Color c = sparks->ColorAt(p);
    EXPECT_EQ(Color(c.r, c.g, c.b, 1.f), Color(colour.r, colour.g, colour.b, 1.f)) << "a spark of another colour";
    EXPECT_LT(glm::length(p.position - where), 0.4f) << "born away from the part";
  }
  const Color d = dust->ColorAt(dust->particles()[0]);
  EXPECT_NEAR(d.r, d.g, 0.05f) << "dust is grey whatever the part's colour";
  Run(1.3f);
  EXPECT_EQ(sparks->particleCount() + dust->particleCount(), 0) << "the sparks and dust linger";
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace chartest

namespace chartest {
namespace {

TEST_F(EnemyTemplates, DebugHitterHitsThePartUnderThePointer) {
  Screen::SetSize(640, 480);
  Enemy e = Spawn("Grunt", {0.f, 0.f, 6.f});
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition({0.f, 1.6f, 0.f});  // level with the torso
  cam->AddComponent<Camera>();
  auto* hitter = GameObject::Create("Debug")->AddComponent<DebugPartHitter>();
  e.character->waiting = true;
  Run(0.2f);
  const int before = e.character->getNumShootableParts();
  ASSERT_TRUE(hitter->HitPartAt({320.f, 240.f}));
  EXPECT_EQ(e.character->getNumShootableParts(), before - 1);
  EXPECT_TRUE(e.part(B::Torso)->IsDestroyed());
  // Sky above the figure: nothing to hit.
  EXPECT_FALSE(hitter->HitPartAt({320.f, 470.f}));
}

}  // namespace
}  // namespace chartest

namespace chartest {
namespace {

// Pixels of the frame close to `c` (8-bit rounding and shading aside).
int PixelsNear(RenderSystem* rs, const Color& c, float tolerance) {
  int n = 0;
  for (int y = 0; y < rs->height(); ++y)
    for (int x = 0; x < rs->width(); ++x) {
      const Color p = rs->ReadPixel(x, y);
      if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance) ++n;
    }
  return n;
}

TEST_F(EnemyTemplates, BurstVoxelsAreDrawnInTheirPartsColour) {
  RenderSystem* rs = engine.AddSystem<RenderSystem>();
  std::string why;
  if (!rs->InitHeadless(160, 120, &why)) GTEST_SKIP() << "no headless OpenGL context: " << why;
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition({0.f, 1.5f, 0.f});
  auto* camera = cam->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::Black();
  Enemy e = Spawn("Grunt", {0.f, 0.f, 5.f});
  e.character->waiting = true;
  Run(0.2f);
  BodyPart* torso = e.part(B::Torso);
  const Color voxel = torso->voxelMaterial()->color;  // unlit: drawn as it is
  const int before = PixelsNear(rs, voxel, 0.04f);
  torso->Hit(false);
  engine.Frame(kDt);
  const int after = PixelsNear(rs, voxel, 0.04f);
  EXPECT_GT(after, before + 30) << "the torso's voxels fill its place in their own colour";
  // They fly apart and fall: two seconds later most of them lie low in the view.
  Run(2.f);
  int low = 0, high = 0;
  for (int y = 0; y < rs->height(); ++y)
    for (int x = 0; x < rs->width(); ++x) {
      const Color p = rs->ReadPixel(x, y);
      if (std::abs(p.r - voxel.r) <= 0.04f && std::abs(p.g - voxel.g) <= 0.04f && std::abs(p.b - voxel.b) <= 0.04f)
        (y < rs->height() / 3 ? low : high)++;
    }
  EXPECT_GT(low, high) << before << " " << after << " " << low << " " << high;
}

}  // namespace
}  // namespace chartest

namespace chartest {
namespace {

// One scene, the same seed: every number a burst draws comes from the engine's
// generator, so two runs put every loose voxel in the same place.
std::vector<Mat4> BurstOnce(uint64_t seed) {
  Engine engine(EngineSettings{.seed = seed, .fixedDeltaTime = kDt});
  RegisterCharacterTypes();
  auto* db = engine.AddSystem<AssetDatabase>("assets");
  db->SetReportToLog(false);
  engine.AddSystem<TweenSystem>();
  AddPhysicsWorld(engine);
  engine.AddSystem<NavigationSystem>();
  engine.AddSystem<AnimationSystem>();
  AddGround();
  NavMeshBuildInput in;
  in.AddBox({NavMeshSourceKind::Walkable, {0.f, -0.5f, 0.f}, {60.f, 1.f, 60.f}});
  NavMesh::AddNavMeshData(NavMeshData::Create(in));
  GameObject* g = db->InstantiateTemplate("characters/Grunt.json", Vec3(0.f, 0.f, 3.f), kIdentityQuat);
  if (!g) return {};
  engine.RunFrames(20, kDt);
  for (BodyPart* p : g->GetComponentsInChildren<BodyPart>()) p->Hit(false);
  engine.RunFrames(90, kDt);
  return Debris().Matrices();
}

TEST(EnemyDeterminism, SameSeedSameBurst) {
  RegisterAllTypes();
  const std::vector<Mat4> a = BurstOnce(11), b = BurstOnce(11), c = BurstOnce(12);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "voxel " << i;
  ASSERT_EQ(a.size(), c.size());
  bool differs = false;
  for (size_t i = 0; i < a.size() && !differs; ++i) differs = a[i] != c[i];
  EXPECT_TRUE(differs) << "another seed scatters the voxels differently";
}

}  // namespace
}  // namespace chartest
