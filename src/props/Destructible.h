// A prop that breaks apart: an intact look and a broken look made of loose pieces,
// each piece a rigid body. Breaking swaps the looks, flings the pieces from the
// blast, removes them a few seconds later (real time), sets off props next to the
// blast point and may pay the player coins. With a partial break only the pieces
// near the blast go; the others hang frozen as DestructPart pieces that a missile
// can shoot down cluster by cluster. A prop may count villagers hidden inside it.
#pragma once

#include <functional>
#include <string>

#include "characters/PropContact.h"
#include "platform/core/GameObject.h"

class FeedbackPlayer;

class Destructible : public TramplableProp {
  CS_OBJECT(Destructible)

 public:
  Ref<GameObject> normalState;     // the intact look, with its colliders
  Ref<GameObject> destroyedState;  // the broken look: child pieces with rigid bodies
  Ref<FeedbackPlayer> DestroyFeedback;
  // Push the pieces even when the caller asks for no blast (a trampling enemy).
  bool alwaysExplode = false;
  bool autoRemoveCollidersOnDie = true;
  float explosionMultiplier = 1.f;
  float directionForceMultiplier = 0.f;
  bool partialDestroy = false;
  float partialRadius = 10.f;  // world units
  int hiddenVillagers = 0;
  std::string enemyAnimationTrigger = "Stomping";
  int coins = 0;  // paid when it breaks; at most kMaxCoins
  static constexpr int kMaxCoins = 1000;

  // Pays a prop's coins. The wallet belongs to a subsystem above this one, which
  // sets its payment here when it is created; unset, coins are not paid.
  static inline std::function<void(int)> payCoins;

  void Fields(FieldVisitor& v) override;
  void CollectProblems(std::vector<std::string>& out) const override;
  void Awake() override;
  void Start() override;

  bool IsDestroyed() const override { return _destroyed; }
  const std::string& EnemyAnimationTrigger() const override { return enemyAnimationTrigger; }
  // Breaks without a blast at the point of the intact look nearest to `from`.
  void Trample(const Vec3& from) override;

  // Breaks the prop (once). `explosion` pushes the pieces from the prop's centre;
  // `secondaryHit` is set for a prop set off by another's blast, which sets off no
  // further props.
  virtual void Destruct(bool explosion, const Vec3& explosionPosition, const Vec3& hitDirection, bool secondaryHit);

  // Adds this prop's hidden villagers to the level's count, the first time only: the
  // prop's own first frame and the scene's villager count both ask.
  void CountHiddenVillagers();

 private:
  bool _destroyed = false;
  bool _villagersCounted = false;
};
