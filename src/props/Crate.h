// A supply crate: a Destructible prop that drops from the sky under a parachute once
// play begins (or stands on the ground from the start). It handles the drop, the
// landing on the ground and the count of crates broken; the break and its coins are
// the Destructible's beside it.
#pragma once

#include "platform/core/GameObject.h"

class Destructible;
class FeedbackPlayer;

class Crate : public Behaviour {
  CS_OBJECT(Crate)

 public:
  // Crates broken in the current scene, by any cause; reset when a game scene starts.
  static inline int CratesShot = 0;

  Ref<GameObject> parachute;
  bool stationaryCrate = false;  // stands in place from the start and never drops
  Ref<FeedbackPlayer> landFeedback;  // played as a falling crate touches the ground

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

  // Shows the crate and lets it fall. A crate whose first frame is still to come (its
  // segment is not shown yet) remembers the call and drops at that frame.
  void Go();

  // Run-time state, not authored.
  bool shotByPlayer = false;  // counted in CratesShot
  bool landed = false;

  bool started() const { return _started; }

 private:
  void Fall();

  Ref<Destructible> _destructible;
  bool _started = false;
  bool _goCalled = false;
};
