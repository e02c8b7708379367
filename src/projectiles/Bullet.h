// A missile. Loaded, it rests in the launcher in its colour; fired, it flies on real
// time towards the aimed point, probes ahead with a thin sphere cast, and resolves
// the first solid thing it touches: a matching body part bursts, a wrong one makes it
// glance off, anything else is a miss. It reports each outcome to the aim controller.
#pragma once

#include "platform/core/GameObject.h"

class FeedbackPlayer;
class Material;
class Rigidbody;
class TrailRenderer;
class BodyPart;

class Bullet : public Behaviour {
  CS_OBJECT(Bullet)

 public:
  // Index, in the regular model's first renderer, of the material that carries the colour.
  int colorMaterialIndex = 0;
  Color color = Color::White();
  Ref<GameObject> shootOnlyObjects;
  Ref<GameObject> rainbowShootOnlyObjects;
  Ref<GameObject> reloadOnlyObjects;
  Ref<GameObject> rainbowReloadOnlyObjects;
  Ref<FeedbackPlayer> hitFeedback;
  Ref<FeedbackPlayer> wrongHitFeedback;
  bool isBouncing = false;
  bool bodyPartHit = false;
  bool hasHitTarget = false;
  Ref<GameObject> regularMissile;
  Ref<GameObject> rainbowMissile;
  bool IsRainbowMissile = false;
  Ref<GameObject> rainbowExplosionPrefab;
  Ref<TrailRenderer> rainbowTrailEmitter;

  // The probe's radius and the flight time-out.
  static constexpr float kProbeRadius = 0.05f;
  static constexpr float kTimeout = 4.f;  // s of scaled time
  static constexpr float kVillagerKillRadius = 5.f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // Fired (flying or resolved); false while it sits in the launcher.
  bool IsShot() const { return _isShot; }
  void SetColor(const Color& c);
  void UpdateColor(const Color& c);
  void GoRaycastingBullet(const Vec3& hitPosition, float speed, Transform* hitTransform);
  float speed() const { return _speed; }

 private:
  void TakeColorMaterial();
  void CorrectHit(BodyPart* b, bool noCombo);
  void WrongHit();
  void ApplyYaw();
  void DestroyLater();

  Ref<Material> _colorMaterial;
  Ref<TrailRenderer> _trailRenderer;
  bool _isShot = false;
  float _shootTime = 0.f;
  Ref<Rigidbody> _rb;
  bool _isRaycastingBullet = false;
  Vec3 _shootDir{0.f};
  Vec3 _hitPosition{0.f};
  float _speed = 80.f;
  Ref<Transform> _hitTransform;
};
