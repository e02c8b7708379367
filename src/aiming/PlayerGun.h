// The missile launcher the player holds. It loads a missile with a short mechanical
// animation (the missile ends in the tube's mouth, in view), tints the scope with the
// missile's colour, launches the missile when the
// aim controller fires (handing it the controller's listener), and turns the saved
// weapon stats into missile and reload speed.
// It also decides each missile's colour from the parts still standing (ColorSelection
// section of PlayerGun.cpp).
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "projectiles/Bullet.h"

class ColorEventChannel;
class EventChannel;
class FeedbackPlayer;
class FloatVariable;
class Material;
class MeshRenderer;

class PlayerGun : public Behaviour {
  CS_OBJECT(PlayerGun)

 public:
  Ref<Transform> bulletStart;
  Ref<Bullet> bulletPrefab;
  float startBulletSpeed = 60.f;  // world units per real second
  float startReloadSpeed = 0.8f;  // reload animation speed factor
  // Aiming field of view = 62 - 10 * zoomLevel; a positive value lowers aim stability.
  float zoomLevel = 0.f;
  Ref<FeedbackPlayer> shootFeedback;
  Ref<FeedbackPlayer> UpgradeWeaponFeedback;
  Ref<MeshRenderer> separateScopeMesh;
  AssetRef<Material> scopeMaterial;
  AssetRef<Material> rainbowMaterial;
  bool canReload = true;
  float rareChance = 0.3f;
  std::vector<Color> forceColors;
  AssetRef<ColorEventChannel> reloadEvent;
  AssetRef<ColorEventChannel> startReloadEvent;
  AssetRef<EventChannel> shootEvent;

  // Run-time state, not authored:
  AssetRef<FloatVariable> totalBullets;  // the aim controller's missile budget
  float rainbowBullets = 0.f;  // rainbow missiles owed
  int enemiesAlive = 0;
  // Hears how each missile this gun fires ends; set by the aim controller that made the gun.
  ShotListener shotListener;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  float BulletSpeed() const { return _bulletSpeed; }
  float ReloadSpeed() const { return _reloadSpeed; }
  const Color& CurrentColor() const { return _currentColor; }
  const Color& NextColor() const { return _nextColor; }
  bool HasBulletLoaded() const;
  bool reloading() const { return _reloading; }
  // The missile in the launcher's mouth (nullptr while none is loaded): it wears the
  // loaded colour and is recoloured on every colour change and reload. Marks meant for
  // the loaded missile go on it; they fly with it.
  Bullet* LoadedBullet() const;
  // The scope's tinted part (the voxel launcher's "Scope" group, or an authored
  // separate scope mesh): black while empty, the loaded colour once loaded.
  MeshRenderer* ScopeRenderer() const;
  // Unscaled time since which a missile has been ready to fire; "now" while one is
  // still to come, 0 once the gun is empty with the budget spent.
  double readySince() const;

  void ReLoad();
  void Shoot(const Vec3& hitPosition, Transform* hitTransform, bool slowMo);
  void UpgradeWeaponStatsEvent();
  void StartRunning();
  void StopRunning();

  // Colour selection.
  void UpdateColors();
  void SwitchBullets();
  void SwitchOutNextColor();
  bool IsRainbowBullet() const;
  Color ColorFromBodyPartInScene();
  Color ColorFromForcedArray();
  bool ExactColorExists(const Color& c) const;
  // Whether a missile of this colour can destroy something now: the rainbow, or a
  // colour a standing body part or weak spot wears.
  bool ColorWorn(const Color& c) const;
  int forceColorIndex() const { return _forceColorIndex; }

 private:
  void ComputeStats();
  void SetScopeColor(const Color& c);
  void SetScopeRainbow();
  void FinishReload();
  void GiveColorToLoaded();
  // Replaces a colour in the gun, or queued, that nothing standing wears (see Update).
  void RecheckColors();
  // Gives the missile in the gun (loaded or loading) a colour a standing part wears
  // when nothing wears its own; false, changing nothing, while no body part stands.
  bool KeepColorWorn();

  int _forceColorIndex = 0;
  float _bulletSpeed = 61.f;
  float _reloadSpeed = 0.832f;
  Ref<Bullet> _bullet;
  Color _currentColor{0.f, 0.f, 0.f, 0.f};
  Color _nextColor{0.f, 0.f, 0.f, 0.f};
  Ref<Transform> _wrapper;
  bool _reloading = false;
  Color _firstColor{1.f, 0.f, 1.f, 1.f};
  double _readySince = 0.0;
  // A colour was picked while nothing stood, or a new group came forward: the colours
  // are checked against the standing parts as soon as there are any.
  bool _recheckColors = false;
  int _enemiesAliveSeen = -1;
};
