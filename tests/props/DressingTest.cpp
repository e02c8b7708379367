// Scenery built from voxel models: each authored piece of dressing is drawn and casts
// shadows, stands on static colliders that stop rays, never breaks, keeps its
// footprint off the walkable surface of the level it stands in, and wears no colour
// a player could take for an enemy's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "characters/AuthoredFixture.h"
#include "characters/VoxelColor.h"
#include "common/ColorHelper.h"
#include "figures/PropDescription.h"
#include "flow/Level.h"
#include "platform/data/AssetDatabase.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "props/StaticModel.h"
#include "props/PropFixture.h"

namespace {

struct DressingTest : chartest::AuthoredScene {};

// Every dressing template there is: a new one is checked without being listed here.
std::vector<std::string> DressingNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(AssetDatabase::DefaultRoot() + "/templates/dressing"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string TemplatePath(const std::string& name) { return "templates/dressing/" + name + ".json"; }

// The footprint an enemy must walk around: every body box that starts below a
// figure's height (a canopy higher up may hang over the path).
constexpr float kFigureHeight = 2.f;

TEST_F(DressingTest, EveryTemplateIsDrawnSolidAndStatic) {
  const std::vector<std::string> dressing = DressingNames();
  ASSERT_GE(dressing.size(), 15u);
  float x = -4.f * float(dressing.size());
  for (const std::string& name : dressing) {
    SCOPED_TRACE(name);
    x += 8.f;
    GameObject* g = db->InstantiateTemplate(TemplatePath(name), Vec3(x, 0.f, 20.f), kIdentityQuat);
    ASSERT_NE(g, nullptr) << (errors.empty() ? "" : errors.front());
    Run(0.1f);
    auto* model = g->GetComponent<StaticModel>();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->built());

    const std::vector<MeshRenderer*> looks = g->GetComponentsInChildren<MeshRenderer>();
    ASSERT_FALSE(looks.empty());
    for (MeshRenderer* r : looks) {
      EXPECT_TRUE(r->castShadows);
      ASSERT_NE(r->mesh.get(), nullptr);
      EXPECT_FALSE(r->mesh->vertices.empty());
    }
    // Scenery never breaks or moves: no pieces, no bodies, no trigger to step into.
    EXPECT_TRUE(g->GetComponentsInChildren<Rigidbody>(true).empty());
    EXPECT_EQ(g->transform()->Find("DestroyedState"), nullptr);
    EXPECT_EQ(g->transform()->Find(kPropTouchVolume), nullptr);
    const std::vector<BoxCollider*> colliders = g->GetComponents<BoxCollider>();
    ASSERT_FALSE(colliders.empty());
    for (BoxCollider* c : colliders) EXPECT_FALSE(c->isTrigger);

    // A shot at knee height meets the model itself.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(x, 0.3f, 10.f), Vec3(0.f, 0.f, 1.f), hit, 20.f));
    EXPECT_EQ(hit.collider->gameObject(), g);

    // The obstacle covers every box low enough to walk into.
    auto* obstacle = g->GetComponent<NavMeshSource>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->kind, NavMeshSourceKind::Obstacle);
    const Vec3 lo = obstacle->center - obstacle->size * 0.5f, hi = obstacle->center + obstacle->size * 0.5f;
    EXPECT_LE(lo.y, 0.f);
    for (BoxCollider* c : colliders) {
      const Vec3 clo = c->center - c->size * 0.5f, chi = c->center + c->size * 0.5f;
      if (clo.y >= kFigureHeight) continue;
      EXPECT_TRUE(clo.x >= lo.x - 1e-3f && chi.x <= hi.x + 1e-3f && clo.z >= lo.z - 1e-3f && chi.z <= hi.z + 1e-3f)
          << "a box at " << c->center.x << ", " << c->center.y << ", " << c->center.z << " sticks out of the obstacle";
    }
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Every shade drawn on the dressing (the builder alternates two per box) is far, in
// perceived distance, from every colour of the colour list a body part can wear.
TEST_F(DressingTest, NoColourReadsAsAnEnemyColour) {
  constexpr double kFarApart = 30.0;  // CIE76; colours a player might confuse are within ~20
  std::vector<Color> palette;
  for (const auto& e : std::filesystem::directory_iterator(AssetDatabase::DefaultRoot() + "/colors")) {
    auto* c = db->Load<VoxelColor>("colors/" + e.path().filename().string());
    ASSERT_NE(c, nullptr);
    palette.push_back(c->color);
  }
  ASSERT_GE(palette.size(), 6u);
  for (const std::string& name : DressingNames()) {
    SCOPED_TRACE(name);
    auto* model = db->Load<PropDescription>("propmodels/dressing/" + name + ".json");
    ASSERT_NE(model, nullptr);
    for (const PropBoxDesc& b : model->boxes)
      for (float shade : {1.f, 0.86f}) {
        const Color drawn(b.color.r * shade, b.color.g * shade, b.color.b * shade, 1.f);
        for (const Color& enemy : palette)
          EXPECT_GE(ColorHelper::CalculateDeltaE(drawn, enemy), kFarApart)
              << "(" << drawn.r << ", " << drawn.g << ", " << drawn.b << ") against (" << enemy.r << ", "
              << enemy.g << ", " << enemy.b << ")";
      }
  }
}

// A level carves the footprint of its dressing out of its authored surface: agents
// walk around a house, not through it, and the ground beside it stays walkable. The
// surface is built once, so the dressing of a segment still hidden is carved too.
TEST_F(DressingTest, TheLevelKeepsAgentsOutOfItsDressing) {
  auto* surface = engine.CreateAsset<NavMeshData>();
  surface->boxes.push_back({NavMeshSourceKind::Walkable, {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f}});
  GameObject* root = GameObject::Create("Level");
  root->SetActive(false);
  auto* level = root->AddComponent<Level>();
  level->navMeshData = surface;
  GameObject* house = db->InstantiateTemplate(TemplatePath("House"), Vec3(0.f, 0.f, 10.f), kIdentityQuat);
  ASSERT_NE(house, nullptr);
  house->transform()->SetParent(root->transform());
  GameObject* later = GameObject::Create("LaterSegment", root->transform());
  later->SetActive(false);
  GameObject* rock = db->InstantiateTemplate(TemplatePath("RockLarge"), Vec3(10.f, 0.f, 0.f), kIdentityQuat);
  ASSERT_NE(rock, nullptr);
  rock->transform()->SetParent(later->transform());
  root->SetActive(true);
  Run(0.1f);
  ASSERT_TRUE(level->navMeshInstance().valid());

  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0.f, 0.f, 10.f), hit, 1.5f)) << "the house stands on no surface";
  EXPECT_TRUE(NavMesh::SamplePosition(Vec3(6.f, 0.f, 10.f), hit, 0.3f)) << "beside the house is walkable";
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(9.6f, 0.f, 0.f), hit, 1.f)) << "the rock of the later segment";
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(Vec3(0.f, 0.f, 6.f), Vec3(0.f, 0.f, 14.f), path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_GT(path.Length(), 9.f) << "the way round is longer than straight through";
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
