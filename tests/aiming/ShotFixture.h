// The shot cycle on the game fixture's scene: the gun template gets reload and shot
// channels, the aim controller a crosshair template and aim channels, and a few
// helpers fire missiles at points and parts and wait for their outcome.
#pragma once

#include <vector>

#include "common/ColorHelper.h"
#include "flow/GameFixture.h"
#include "platform/tween/Tween.h"

namespace gametest {

// Parts spaced so that their boxes leave gaps: a thin missile aimed at one part's
// centre touches that part only.
inline std::vector<PartSpec> SpacedParts() {
  return {{BodyPartType::Head, 0},
          {BodyPartType::ArmUpperLeft, 1},
          {BodyPartType::ArmLowerLeft, 2},
          {BodyPartType::LegUpperLeft, 3},
          {BodyPartType::LegLowerLeft, 4}};
}

struct ColorLog {
  std::vector<float> times;  // unscaled
  std::vector<Color> colors;
  int count() const { return int(times.size()); }
};

struct ShotScene : GameScene_ {
  ColorEventChannel* reloadStarted = nullptr;
  ColorEventChannel* reloadFinished = nullptr;
  EventChannel* shotChannel = nullptr;
  EventChannel* startAim = nullptr;
  EventChannel* stopAim = nullptr;
  ColorLog reloadStartLog, reloadFinishLog;
  ChannelLog shotLog, startAimLog, stopAimLog;
  GameObject* crosshairTemplate = nullptr;
  PlayerGun* gunProto = nullptr;

  ShotScene() {
    auto colorChannel = [this](ColorLog& log) {
      auto* c = engine.CreateAsset<ColorEventChannel>();
      c->Subscribe([&log](const Color& col) {
        log.times.push_back(Time::unscaledTime());
        log.colors.push_back(col);
      });
      return c;
    };
    auto channel = [this](ChannelLog& log) {
      auto* c = engine.CreateAsset<EventChannel>();
      c->Subscribe([&log] { log.times.push_back(Time::unscaledTime()); });
      return c;
    };
    reloadStarted = colorChannel(reloadStartLog);
    reloadFinished = colorChannel(reloadFinishLog);
    shotChannel = channel(shotLog);
    startAim = channel(startAimLog);
    stopAim = channel(stopAimLog);
    gunProto = gunTemplate->GetComponent<PlayerGun>();
    gunProto->startReloadEvent = reloadStarted;
    gunProto->reloadEvent = reloadFinished;
    gunProto->shootEvent = shotChannel;
    aim->startAimEvent = startAim;
    aim->stopAimEvent = stopAim;

    crosshairTemplate = GameObject::CreatePrototype("Crosshair");
    auto* cross = crosshairTemplate->AddComponent<Crosshair>();
    cross->normal = GameObject::CreatePrototype("Normal", crosshairTemplate->transform());
    cross->noHit = GameObject::CreatePrototype("NoHit", crosshairTemplate->transform());
    cross->hit = GameObject::CreatePrototype("Hit", crosshairTemplate->transform());
    aim->crossHairPrefab = cross;
  }

  PlayerGun* gun() const { return aim->Gun(); }
  Bullet* loaded() const { return gun() ? gun()->LoadedBullet() : nullptr; }

  // A level of one segment with `budget` missiles, started at `levelIndex`, the first
  // touch made and the first missile ready.
  Level* Play(int levelIndex = 2, int budget = 12, const std::vector<Color>& forceColors = {}) {
    Level* level = NewLevel(1);
    level->maxBullets = budget;
    level->forceColors = forceColors;
    StartScene(levelIndex);
    Press({20.f, 20.f});
    Release({20.f, 20.f});
    EXPECT_TRUE(WaitForMissile());
    return level;
  }
  // An enemy that stands where it is put (so aimed shots find it where they were aimed).
  Enemy StandingEnemy(const Vec3& at, const std::vector<PartSpec>& specs = SpacedParts()) {
    Enemy e = SolidEnemy(at, specs);
    e.character->walkSpeed = 0.f;
    return e;
  }
  static Vec3 Centre(const BodyPart* p) { return p->transform()->position(); }

  std::vector<Bullet*> Missiles() const { return FindObjectsOfType<Bullet>(); }
  // The missiles that have left the gun.
  std::vector<Bullet*> Flying() const {
    std::vector<Bullet*> out;
    for (Bullet* b : FindObjectsOfType<Bullet>())
      if (b->IsShot()) out.push_back(b);
    return out;
  }

  // Aims at `point` and holds the pointer for `hold` seconds: a shot when hold > 0.3 s.
  // Returns the missile that left the gun, if one did.
  Bullet* FireAt(const Vec3& point, float hold = 0.4f) {
    AimAt(point);
    Bullet* b = loaded();
    Ref<Bullet> before = b;
    Tap(hold);
    Bullet* now = before.get();
    return now && now->IsShot() ? now : nullptr;
  }
  // Runs until the missile resolved its flight or is gone; true if it resolved.
  bool WaitForOutcome(Bullet* b, float limit = 6.f) {
    Ref<Bullet> r = b;
    RunUntil(limit, [&] { return !r || r->hasHitTarget; });
    return r && r->hasHitTarget;
  }
  // Paints the part in the loaded missile's colour so that an aimed shot matches it.
  void MatchLoaded(BodyPart* p) { p->color = gun()->CurrentColor(); }
};

}  // namespace gametest
