// A game scene put together in code: the enemy fixture's ground, navigation and
// enemies, plus the game manager, the shared missile count, event channels, the
// player's rig with its aim controller and camera, a gun and missile template, and
// the input system the pointer goes through.
#pragma once

#include <string>
#include <vector>

#include "aiming/AimController.h"
#include "aiming/Crosshair.h"
#include "aiming/PlayerGun.h"
#include "app/AllTypes.h"
#include "characters/CharacterFixture.h"
#include "characters/Villager.h"
#include "common/FloatVariable.h"
#include "flow/GameConfig.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "flow/Index.h"
#include "flow/Level.h"
#include "flow/Player.h"
#include "flow/PlayerStartPosition.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/services/EventChannel.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/PublisherSdk.h"
#include "platform/services/TempSaveDir.h"
#include "projectiles/Bullet.h"
#include "projectiles/BulletCamera.h"

namespace gametest {

using chartest::Enemy;
using PartSpec = chartest::PartLook;
using chartest::kDt;

// Records how often a channel was raised and when (unscaled time).
struct ChannelLog {
  std::vector<float> times;
  int count() const { return int(times.size()); }
};

struct GameScene_ : chartest::CharacterScene {
  InputSystem* input = nullptr;
  Index* index = nullptr;
  GameConfig* config = nullptr;
  FloatVariable* bullets = nullptr;
  EventChannel *win = nullptr, *fail = nullptr, *startPlay = nullptr, *segment = nullptr, *killed = nullptr;
  ChannelLog winLog, failLog, startLog, segmentLog;
  GameManager* manager = nullptr;
  GameObject* rig = nullptr;  // the player, parent of the aim rig
  AimController* aim = nullptr;
  Camera* aimCamera = nullptr;
  Camera* uiCamera = nullptr;
  GameObject* gunTemplate = nullptr;
  GameObject* missileTemplate = nullptr;
  TempSaveDir saveDir;  // progress and the analytics log of this test

  GameScene_();
  ~GameScene_() override;

  // A level in the scene with `segments` segments (children "Segment0" ...).
  Level* NewLevel(int segments);
  Transform* SegmentOf(Level* level, int i) { return level->levelSegments[size_t(i)].get(); }
  // Builds the scene's GameScene object and runs the first frame.
  GameScene* StartScene(int levelIndex = 2);

  // Pointer input, pixels from the bottom-left; the screen centre is where the aim
  // camera looks.
  void Press(Vec2 at = {360.f, 640.f});
  void Move(Vec2 to);
  void Release(Vec2 at = {360.f, 640.f});
  // Press, wait `hold` seconds, release: a shot when hold > 0.3 s and a missile is ready.
  void Tap(float hold, Vec2 at = {360.f, 640.f});
  // Turns the aim rig so that its camera looks at `point`.
  void AimAt(const Vec3& point);
  // Waits until the gun holds a ready missile (or `limit` s pass).
  bool WaitForMissile(float limit = 5.f);

  // Parts of an enemy made solid for missiles (their own trigger boxes stay).
  void MakeSolid(const Enemy& e);
  Enemy SolidEnemy(const Vec3& at, const std::vector<PartSpec>& specs, Transform* parent = nullptr);
};

}  // namespace gametest
