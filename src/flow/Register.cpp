/*
 * Connects the flow code to the platform: a player lookup for thrown props, two state-dump
 * sections, and the flow types and named operations. RegisterFlowTypes sets the lookup and the
 * sections at each call but registers types and operations just once. The dump functions are
 * handed over as callbacks, so they read the manager, the scene and the static counters at the
 * moment they are called.
 */
#include "flow/Register.h"

#include "characters/Villager.h"
#include "characters/VoxelColorCharacter.h"
#include "common/FloatVariable.h"
#include "common/IntVariable.h"
#include "flow/GameConfig.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "flow/Index.h"
#include "flow/Level.h"
#include "flow/LevelTheme.h"
#include "flow/Loader.h"
#include "flow/Player.h"
#include "flow/PlayerStartPosition.h"
#include "platform/core/Operations.h"
#include "platform/core/StateDump.h"
#include "platform/core/TypeRegistry.h"
#include "projectiles/Bullet.h"
#include "props/Throwable.h"

namespace {
// The progress in memory (the store's copy is the "preferences" section).
DumpValue DumpProgress() {
  DumpValue out = DumpValue::MakeObject();
  // With no current engine the manager is not looked up at all; then, or with no manager, the
  // section stays an empty object.
  const GameManager* gm = Engine::HasCurrent() ? GameManager::Existing() : nullptr;
  if (!gm) return out;
  out.Set("levelIndex", gm->LevelIndex);
  // Without a coins asset the key is still written, with a default-made value, so it does not
  // vanish from the section.
  out.Set("coins", gm->playerCoins ? DumpValue(gm->playerCoins->value) : DumpValue());
  DumpValue weapon = DumpValue::MakeObject();
  weapon.Set("WeaponId", gm->CurrentWeapon.WeaponId)
      .Set("Stability", gm->CurrentWeapon.Stability)
      .Set("ReloadSpeed", gm->CurrentWeapon.ReloadSpeed)
      .Set("BulletSpeed", gm->CurrentWeapon.BulletSpeed);
  out.Set("weapon", std::move(weapon));
  out.Set("debugMode", gm->DebugMode);
  return out;
}
// The level in play: its outcome and the per-level counters.
DumpValue DumpGame() {
  DumpValue out = DumpValue::MakeObject();
  if (!Engine::HasCurrent()) return out;
  GameScene* scene = FindObjectOfType<GameScene>(true);
  if (!scene) return out;
  // Characters that are found but no longer alive are left out: 3 found with 1 dead gives 2.
  int alive = 0;
  for (VoxelColorCharacter* e : FindObjectsOfType<VoxelColorCharacter>())
    if (e->isAlive()) ++alive;
  out.Set("outcome", std::string(scene->outcome()))
      .Set("enemiesAlive", alive)
      .Set("villagersSpawned", Villager::VillagersSpawned)
      .Set("villagersKilled", Villager::VillagersKilled)
      .Set("shotsFired", Bullet::ShotsFired)
      .Set("shotsMissed", Bullet::ShotsMissed);
  return out;
}
}  // namespace

void RegisterFlowTypes() {
  // A thrown prop flies at the scene's player.
  Throwable::findPlayer = []() -> Transform* {
    // Looked up at each call, so no pointer to a player of an earlier scene is held; null when
    // there is no player.
    Player* p = FindObjectOfType<Player>();
    return p ? p->transform() : nullptr;
  };
  StateDump::AddSection("progress", DumpProgress);
  StateDump::AddSection("game", DumpGame);
  static bool registered = false;  // operations would otherwise be listed twice
  // The flag outlives a single call: a second call has set the lookup and the sections again, but
  // stops here.
  if (registered) return;
  registered = true;
  TypeRegistry::RegisterAsset<FloatVariable>();
  TypeRegistry::RegisterAsset<IntVariable>();
  TypeRegistry::RegisterAsset<Index>();
  TypeRegistry::RegisterAsset<GameConfig>();
  TypeRegistry::RegisterComponent<Level>();
  TypeRegistry::RegisterComponent<GameManager>();
  Operations::Register<GameManager>("LoadScene", &GameManager::LoadScene);
  Operations::Register<GameManager>("GoToDebugScene", &GameManager::GoToDebugScene);
  TypeRegistry::RegisterAsset<LevelTheme>();
  TypeRegistry::RegisterComponent<PlayerStartPosition>();
  TypeRegistry::RegisterComponent<Player>();
  TypeRegistry::RegisterComponent<GameScene>();
  TypeRegistry::RegisterComponent<Loader>();
  Operations::Register<Level>("InitLevel", &Level::InitLevel);
  Operations::Register<Player>("HideGun", &Player::HideGun);
  Operations::Register<GameScene>("OnPlayerKilled", &GameScene::OnPlayerKilled);
  Operations::Register<GameScene>("Restart", &GameScene::Restart);
  Operations::Register<GameScene>("DoWin", &GameScene::DoWin);
}
