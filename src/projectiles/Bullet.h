// A missile. Loaded, it rests in the launcher in its colour; fired, it flies on real
// time towards the aimed point, probes ahead with a thin sphere cast, and resolves
// the first solid thing it touches: a matching body part bursts, a wrong one makes it
// glance off, anything else is a miss. It reports the outcome to the listener it was
// fired with and counts the level's shots and misses.
#pragma once

#include <functional>

#include "platform/core/GameObject.h"

class FeedbackPlayer;
class Material;
class Rigidbody;
class TrailRenderer;
class BodyPart;

// Whoever fires a missile hears how its shot ended, once. `hit`: a part of the
// missile's colour burst (that part), a weak spot was struck (none), or the missile
// struck something that is no target (none, and `noCombo`). `wrong`: it glanced off a
// part of another colour (`playFeedback`) or timed out in the air.
struct ShotListener {
  std::function<void(BodyPart* part, bool noCombo)> hit;
  std::function<void(bool playFeedback)> wrong;
};

class Bullet : public Behaviour {
  CS_OBJECT(Bullet)

 public:
  // Per level: reset by the game loop, counted by the missiles.
  static inline int ShotsFired = 0;
  static inline int ShotsMissed = 0;

  // Index, in the regular model's first renderer, of the material that carries the colour.
  int colorMaterialIndex = 0;
  Color color = Color::White();
  Ref<GameObject> shootOnlyObjects;
  Ref<GameObject> rainbowShootOnlyObjects;
  Ref<GameObject> reloadOnlyObjects;
  Ref<GameObject> rainbowReloadOnlyObjects;
  Ref<FeedbackPlayer> hitFeedback;
  Ref<FeedbackPlayer> wrongHitFeedback;
  Ref<GameObject> regularMissile;
  Ref<GameObject> rainbowMissile;
  Ref<GameObject> rainbowExplosionPrefab;
  // Burst where a missile that hit no part ends (ground, wall, time-out), in its colour.
  Ref<GameObject> missPuffPrefab;
  Ref<TrailRenderer> rainbowTrailEmitter;

  // Run-time state, not authored:
  bool IsRainbowMissile = false;  // set by the gun when it loads the missile
  bool isBouncing = false;  // glanced off and falling
  bool bodyPartHit = false;  // burst a part
  bool hasHitTarget = false;  // resolved: no longer probing

  // The probe's radius and the flight time-out.
  static constexpr float kProbeRadius = 0.05f;
  static constexpr float kTimeout = 4.f;  // s of scaled time
  static constexpr float kVillagerKillRadius = 5.f;
  static constexpr float kPuffLifetime = 1.5f;  // s of scaled time the miss puff is kept

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Fired (flying or resolved); false while it sits in the launcher.
  bool IsShot() const { return _isShot; }
  void SetColor(const Color& c);
  void UpdateColor(const Color& c);
  // Fires the missile at `hitPosition`, homing on `hitTransform` while it lives (a
  // marker the missile removes when it is destroyed); `listener` hears the outcome.
  void GoRaycastingBullet(const Vec3& hitPosition, float speed, Transform* hitTransform,
                          ShotListener listener = {});
  float speed() const { return _speed; }

 private:
  void TakeColorMaterial();
  void CorrectHit(BodyPart* b, bool noCombo);
  void WrongHit();
  void ApplyYaw();
  void DestroyLater();
  void MissPuff();

  Ref<Material> _colorMaterial;
  Ref<TrailRenderer> _trailRenderer;
  bool _isShot = false;
  double _shootTime = 0.0;
  Ref<Rigidbody> _rb;
  bool _isRaycastingBullet = false;
  Vec3 _shootDir{0.f};
  Vec3 _hitPosition{0.f};
  float _speed = 80.f;
  Ref<Transform> _hitTransform;
  ShotListener _listener;
};
