// Colour configurations and the shared voxel material caches.
#include <gtest/gtest.h>

#include <limits>

#include "characters/MaterialManager.h"
#include "characters/VoxelCharacterColorConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"

namespace {

TEST(ColorConfigTest, EmptyEntriesAndUnknownTypesAreOpaqueBlack) {
  Engine engine;
  auto* red = engine.CreateAsset<VoxelColor>();
  red->color = {1.f, 0.f, 0.f, 1.f};
  auto* config = engine.CreateAsset<VoxelCharacterColorConfig>();
  config->head = red;
  config->legLowerRight = red;
  EXPECT_EQ(config->GetColorFromBodyPartType(BodyPartType::Head), red->color);
  EXPECT_EQ(config->GetColorFromBodyPartType(BodyPartType::LegLowerRight), red->color);
  EXPECT_EQ(config->GetColorFromBodyPartType(BodyPartType::Torso), Color::Black());
  EXPECT_EQ(config->GetColorFromBodyPartType(BodyPartType(42)), Color::Black());
  // A colour asset left as authored by default is opaque black too.
  EXPECT_EQ(VoxelColor().color, Color::Black());
}

TEST(MaterialManagerTest, KeyIsRoundedRgbWithoutAlpha) {
  EXPECT_EQ(MaterialManager::ColorKey({1.f, 0.5f, 0.f, 1.f}), "FF8000");  // 127.5 rounds to even 128
  EXPECT_EQ(MaterialManager::ColorKey({0.f, 0.f, 0.f, 0.f}), "000000");
  EXPECT_EQ(MaterialManager::ColorKey({1.5f, -0.2f, 0.0588235f, 1.f}), "FF000F");  // clamped
  EXPECT_EQ(MaterialManager::ColorKey({0.2f, 0.4f, 0.6f, 0.3f}), MaterialManager::ColorKey({0.2f, 0.4f, 0.6f, 1.f}));
}

struct MaterialManagerFixture : ::testing::Test {
  Engine engine;
  MaterialManager* mm = MaterialManager::Instance();
};

TEST_F(MaterialManagerFixture, OneMaterialPerByteColourSharedByAll) {
  Material* red = mm->GetVoxelMaterialFromColor({1.f, 0.f, 0.f, 1.f});
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->color, Color(1.f, 0.f, 0.f, 1.f));
  // Differing only in alpha, or rounding to the same bytes: the first material made.
  EXPECT_EQ(mm->GetVoxelMaterialFromColor({1.f, 0.f, 0.f, 0.5f}), red);
  EXPECT_EQ(mm->GetVoxelMaterialFromColor({0.999f, 0.001f, 0.f, 1.f}), red);
  EXPECT_NE(mm->GetVoxelMaterialFromColor({0.f, 1.f, 0.f, 1.f}), red);
  EXPECT_EQ(mm->litCount(), 2u);
  EXPECT_EQ(MaterialManager::Instance(), mm);
  EXPECT_EQ(mm->gameObject()->name, "MaterialManager");
  EXPECT_TRUE(mm->gameObject()->survivesSceneLoad());
}

// A colour channel that is not a finite number (from a bad computation; data refuses
// it) reads as 0 when not a number and clamps when infinite, in the key and the material.
TEST_F(MaterialManagerFixture, ChannelsThatAreNotFiniteAreClamped) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(MaterialManager::ColorKey({nan, inf, -inf, 1.f}), "00FF00");
  Material* m = mm->GetVoxelMaterialFromColor({nan, inf, 0.5f, nan});
  EXPECT_EQ(m->color, Color(0.f, 1.f, 0.5f, 0.f));
  EXPECT_EQ(mm->GetVoxelMaterialFromColor({0.f, 1.f, 0.5f, 1.f}), m);
  Material* u = mm->GetUnlitVoxelMaterialFromColor({nan, 0.f, -inf, 1.f});
  EXPECT_NEAR(u->color.r, 0.1f, 1e-6f);
  EXPECT_NEAR(u->color.b, 0.1f, 1e-6f);
}

TEST_F(MaterialManagerFixture, UnlitMaterialIsLightenedTenPercent) {
  Material* black = mm->GetUnlitVoxelMaterialFromColor(Color::Black());
  EXPECT_NEAR(black->color.r, 0.1f, 1e-6f);
  EXPECT_NEAR(black->color.g, 0.1f, 1e-6f);
  EXPECT_NEAR(black->color.b, 0.1f, 1e-6f);
  EXPECT_NEAR(black->color.a, 1.f, 1e-6f);
  EXPECT_EQ(mm->GetUnlitVoxelMaterialFromColor(Color::White())->color, Color::White());
  // The unlit cache is its own: a lit material of the same colour is another object.
  EXPECT_NE(mm->GetVoxelMaterialFromColor(Color::Black()), black);
  EXPECT_EQ(mm->GetUnlitVoxelMaterialFromColor(Color::Black()), black);
}

TEST_F(MaterialManagerFixture, PreviewMaterialsStayOutOfTheCaches) {
  Material* a = mm->MakePreviewMaterial({0.f, 0.f, 1.f, 1.f});
  Material* b = mm->MakePreviewMaterial({0.f, 0.f, 1.f, 1.f});
  EXPECT_NE(a, b);
  EXPECT_EQ(a->color, Color(0.f, 0.f, 1.f, 1.f));
  EXPECT_EQ(mm->litCount(), 0u);
  EXPECT_EQ(mm->unlitCount(), 0u);
}

TEST_F(MaterialManagerFixture, CachesSurviveSceneLoads) {
  Material* red = mm->GetVoxelMaterialFromColor({1.f, 0.f, 0.f, 1.f});
  engine.RegisterScene("Empty", [] {});
  ASSERT_TRUE(engine.LoadSceneNow("Empty"));
  EXPECT_EQ(MaterialManager::Instance(), mm);
  EXPECT_EQ(MaterialManager::Instance()->GetVoxelMaterialFromColor({1.f, 0.f, 0.f, 1.f}), red);
}

}  // namespace
