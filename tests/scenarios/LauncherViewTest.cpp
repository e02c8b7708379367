// The launcher as the player holds it in the authored Game scene: the loaded missile
// lies in the tube's open mouth and is seen there in the loaded colour, the scope on
// the tube wears the same colour (the rainbow look for a rainbow missile), and both
// follow the colour through a swap and through the reload after a shot.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "flow/GameScene.h"
#include "projectiles/Bullet.h"
#include "flow/GameManager.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/services/FeedbackPlayer.h"
#include "screens/UpgradeButton.h"
#include "screens/UpgradeManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "ScenarioFixture.h"

namespace {

bool SameColour(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}

// The colour the loaded missile is drawn in: its colour material.
Color DrawnColour(const Bullet* b) {
  const GameObject* model = b->regularMissile ? b->regularMissile.get() : b->gameObject();
  const MeshRenderer* r = model->GetComponentInChildren<MeshRenderer>(true);
  if (!r || size_t(b->colorMaterialIndex) >= r->materials.size() || !r->materials[size_t(b->colorMaterialIndex)])
    return Color(0.f, 0.f, 0.f, 0.f);
  return r->materials[size_t(b->colorMaterialIndex)]->color;
}

Color ScopeColour(const PlayerGun* gun) {
  const MeshRenderer* s = gun->ScopeRenderer();
  if (!s || s->materials.empty() || !s->materials[0]) return Color(0.f, 0.f, 0.f, 0.f);
  return s->materials[0]->color;
}

struct Held {
  ScenarioRun run;
  PlayerGun* gun = nullptr;
  explicit Held(Vec2 size = {0.f, 0.f}) : run(0, "Game", 0.033f, 1, size) {
    run.Run(0.5f);
    run.Press(10.f, 10.f);  // the first touch starts play
    run.Run(0.1f);
    run.Release();
    GameScene* scene = FindObjectOfType<GameScene>();
    if (scene && scene->aimController()) gun = scene->aimController()->Gun();
  }
  bool WaitForLoad() {
    return run.Run(4.f, [&] { return gun->HasBulletLoaded(); });
  }
};

// The first tutorial deals red and blue in turn.
TEST(LauncherTest, TheMissileAndTheScopeWearTheLoadedColourThroughSwapsAndReloads) {
  Held h;
  ASSERT_NE(h.gun, nullptr);
  PlayerGun* gun = h.gun;
  ASSERT_NE(gun->ScopeRenderer(), nullptr) << "the launcher's model has its scope";
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(h.WaitForLoad());
    Bullet* b = gun->LoadedBullet();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->transform()->IsChildOf(gun->transform())) << "held in the launcher";
    EXPECT_LT(glm::length(b->transform()->position() - gun->bulletStart->position()), 1e-3f) << "in the mouth";
    EXPECT_TRUE(SameColour(DrawnColour(b), gun->CurrentColor()));
    EXPECT_TRUE(SameColour(ScopeColour(gun), gun->CurrentColor()));
  };
  check("first load");
  const Color first = gun->CurrentColor();
  gun->SwitchBullets();
  check("after a swap");
  const Color swapped = gun->CurrentColor();
  EXPECT_FALSE(SameColour(swapped, first));
  // A shot empties the launcher: the scope goes dark until the next missile is in.
  gun->Shoot(gun->transform()->position() + Vec3(0.f, 0.f, 30.f), nullptr, false);
  EXPECT_EQ(gun->LoadedBullet(), nullptr);
  EXPECT_TRUE(SameColour(ScopeColour(gun), Color(0.f, 0.f, 0.f, 1.f)));
  check("after the reload");
  EXPECT_FALSE(SameColour(gun->CurrentColor(), swapped));
  // An owed rainbow missile puts the rainbow look on the scope.
  gun->rainbowBullets = 1.f;
  gun->Shoot(gun->transform()->position() + Vec3(0.f, 0.f, 30.f), nullptr, false);
  ASSERT_TRUE(h.WaitForLoad());
  ASSERT_TRUE(gun->IsRainbowBullet());
  ASSERT_FALSE(gun->ScopeRenderer()->materials.empty());
  EXPECT_EQ(gun->ScopeRenderer()->materials[0].get(), gun->rainbowMaterial.get());
}

// Seen from the player's eye at rest, the missile in the mouth shows: drawing it
// changes pixels, and some of them are in its colour.
class LauncherViewTest : public ::testing::TestWithParam<Vec2> {};

TEST_P(LauncherViewTest, TheLoadedMissileIsSeenInItsColour) {
  const Vec2 size = GetParam();
  Held h(size);
  if (!h.run.rendering) GTEST_SKIP() << "no offscreen rendering here";
  ASSERT_NE(h.gun, nullptr);
  ASSERT_TRUE(h.WaitForLoad());
  h.run.Run(0.3f);  // the launcher has swung back to its rest pose
  Bullet* b = h.gun->LoadedBullet();
  ASSERT_NE(b, nullptr);
  const Color c = h.gun->CurrentColor();
  RenderSystem* render = h.run.session->render();
  Time::SetTimeScale(0.f);
  h.run.Run(0.04f);
  const std::vector<uint8_t> with = render->ReadPixels();
  const std::vector<Renderer*> missile = b->gameObject()->GetComponentsInChildren<Renderer>();
  for (Renderer* r : missile) r->SetEnabled(false);
  h.run.Run(0.04f);
  const std::vector<uint8_t> without = render->ReadPixels();
  for (Renderer* r : missile) r->SetEnabled(true);
  Time::SetTimeScale(1.f);
  ASSERT_EQ(with.size(), without.size());
  int shown = 0, inColour = 0;
  for (size_t i = 0; i + 3 < with.size(); i += 4) {
    int d = 0;
    for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(with[i + k]) - int(without[i + k])));
    if (d <= 24) continue;
    ++shown;
    const Color px(with[i] / 255.f, with[i + 1] / 255.f, with[i + 2] / 255.f, 1.f);
    inColour += std::abs(px.r - c.r) < 0.25f && std::abs(px.g - c.g) < 0.25f && std::abs(px.b - c.b) < 0.25f;
  }
  const int area = int(size.x * size.y);
  // About 60 and 40 pixels of a 180 x 320 view, 20 and 15 of a 320 x 180 one.
  EXPECT_GT(shown, area / 4000) << "the missile is in view";
  EXPECT_GT(inColour, area / 8000) << "in its colour";
}

INSTANTIATE_TEST_SUITE_P(Screens, LauncherViewTest, ::testing::Values(Vec2(180.f, 320.f), Vec2(320.f, 180.f)),
                         [](const auto& info) { return info.param.x < info.param.y ? "Portrait" : "Landscape"; });


// The missile being loaded comes in beside the launcher's mouth: through the whole
// reload (the first one of the level and the one after a shot) it stays within the
// launcher's own length of the mouth, and on the screen near where the mouth is
// drawn, never out in the scenery.
TEST(LauncherTest, TheMissileBeingLoadedComesInBesideTheLaunchersMouth) {
  for (Vec2 size : {Vec2(720.f, 1280.f), Vec2(1280.f, 720.f)}) {
    SCOPED_TRACE(size.x < size.y ? "portrait" : "landscape");
    ScenarioRun run(0, "Game", 1.f / 60.f, 1, {0.f, 0.f}, size);
    GameScene* scene = FindObjectOfType<GameScene>();
    ASSERT_NE(scene, nullptr);
    run.Run(0.2f);
    PlayerGun* gun = scene->aimController() ? scene->aimController()->Gun() : nullptr;
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->bulletStart.get(), nullptr);
    // The launcher's size: the diagonal of the box round its model (the missile left out).
    Vec3 lo(1e9f), hi(-1e9f);
    for (MeshRenderer* r : gun->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
      if (r->gameObject()->GetComponentInParent<Bullet>() || !r->mesh) continue;
      const MeshBounds b = r->mesh->bounds();
      for (int i = 0; i < 8; ++i) {
        const Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
        const Vec3 w = r->transform()->TransformPoint(c);
        lo = glm::min(lo, w), hi = glm::max(hi, w);
      }
    }
    const float length = glm::length(hi - lo);
    ASSERT_GT(length, 0.f);
    float farthest = 0.f, farthestOnScreen = 0.f;
    int hanging = 0;  // frames the missile was seen standing still outside the tube
    Vec3 last(1e9f);
    auto watch = [&] {
      Bullet* b = gun->LoadedBullet();
      if (!b || b->transform()->lossyScale().x < 1e-4f) return;  // not seen yet
      const Vec3 local = b->transform()->localPosition();
      if (glm::length(local) > 1e-3f && glm::length(local - last) < 1e-6f) ++hanging;
      last = local;
      const Vec3 mouth = gun->bulletStart->position(), at = b->transform()->position();
      farthest = std::max(farthest, glm::length(at - mouth));
      const Camera* eye = Camera::main();
      const Vec2 d = Vec2(eye->WorldToScreenPoint(at)) - Vec2(eye->WorldToScreenPoint(mouth));
      farthestOnScreen = std::max(farthestOnScreen, glm::length(d) / std::min(size.x, size.y));
    };
    ASSERT_TRUE(run.Run(4.f, [&] {
      watch();
      return gun->HasBulletLoaded();
    }));
    run.TapToStart();
    gun->Shoot(gun->transform()->position() + Vec3(0.f, 30.f, 30.f), nullptr, false);
    ASSERT_TRUE(run.Run(4.f, [&] {
      watch();
      return gun->HasBulletLoaded();
    }));
    EXPECT_EQ(hanging, 0) << "seen waiting beside the mouth before its way in";
    EXPECT_LT(farthest, length);
    EXPECT_LT(farthestOnScreen, 0.3f);
  }
}

// An upgrade bought on the title: the launcher's golden spray stays about the
// launcher and its sparks stay small on the screen. Sized for a launcher far from
// the eye, the sparks flew out over the sky as squares a tenth of the screen wide.
TEST(LauncherTest, TheUpgradeSprayStaysAboutTheLauncher) {
  for (Vec2 size : {Vec2(720.f, 1280.f), Vec2(1280.f, 720.f)}) {
    SCOPED_TRACE(size.x < size.y ? "portrait" : "landscape");
    ScenarioRun run(3, "Game", 1.f / 60.f, 1, {0.f, 0.f}, size);
    run.Run(1.f);
    GameManager::Instance()->AddCoins(500);
    FindObjectOfType<UpgradeManager>()->UpdateState();
    GameScene* scene = FindObjectOfType<GameScene>();
    ASSERT_NE(scene, nullptr);
    PlayerGun* gun = scene->aimController() ? scene->aimController()->Gun() : nullptr;
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->UpgradeWeaponFeedback.get(), nullptr);
    const std::vector<ParticleEmitter*> spray =
        gun->UpgradeWeaponFeedback->gameObject()->GetComponentsInChildren<ParticleEmitter>(true);
    ASSERT_FALSE(spray.empty());
    UpgradeButton* card = nullptr;
    for (UpgradeButton* b : FindObjectsOfType<UpgradeButton>())
      if (b->gameObject()->name == "stability") card = b;
    ASSERT_NE(card, nullptr);
    const Vec3 centre = gun->transform()->position();
    run.Click(card->gameObject());
    ASSERT_EQ(GameManager::Instance()->CurrentWeapon.Stability, 2);
    const Camera* eye = Camera::main();
    int seen = 0;
    float farthest = 0.f, largest = 0.f;
    run.Run(1.2f, [&] {
      for (const ParticleEmitter* e : spray)
        for (const ParticleEmitter::Particle& p : e->particles()) {
          ++seen;
          farthest = std::max(farthest, glm::length(p.position - centre));
          const Vec3 a = eye->WorldToScreenPoint(p.position);
          const Vec3 b = eye->WorldToScreenPoint(p.position + eye->transform()->right() * e->SizeAt(p));
          if (a.z > 0.f) largest = std::max(largest, glm::length(Vec2(b) - Vec2(a)) / std::min(size.x, size.y));
        }
      return false;
    });
    EXPECT_GT(seen, 0) << "the spray plays";
    EXPECT_LT(farthest, 0.75f) << "within a launcher's length of it";
    EXPECT_LT(largest, 0.04f) << "small sparks on the screen";
  }
}
}  // namespace
