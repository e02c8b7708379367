// The screen of a won level. After a tutorial level it only offers the tutorial next
// button. After a later level it plays a short show: an icon for every missile not
// fired flies out and bursts, the results panel opens with the stars, counts and the
// reward, the progress bar shows how near the first sniper level is, and the next
// button comes. Pressing next pays the reward into the wallet and reloads the scene,
// which plays the next level (the win has already moved the progress on).
#pragma once

#include <vector>

#include "platform/core/GameObject.h"

class ResultsUI;
class UnlockProgressUI;

class WinScreen : public Behaviour {
  CS_OBJECT(WinScreen)

 public:
  Ref<GameObject> nextButton;
  Ref<GameObject> nextButtonTutorial;
  Ref<ResultsUI> results;
  Ref<UnlockProgressUI> unlockProgress;  // optional
  Ref<GameObject> missilePrefab;         // a missile icon with a sprite
  Ref<GameObject> missilePoofPrefab;     // the burst where an icon ends
  Ref<Transform> missileAnimationStartTarget;

  // Icons shown at most: a level with an unlimited budget would otherwise make one
  // per missile. The reward still counts every missile left.
  static constexpr int kMaxIcons = 25;

  void Fields(FieldVisitor& v) override;
  void Start() override;

  // Both next buttons: claims the coins once and reloads the scene.
  void GoToNextLevel();

  float bulletsLeft() const { return _bulletsLeft; }
  // A next button was pressed: the reward is on its way and the reload comes.
  bool isCollecting() const { return _isCollecting; }
  // Icons the show flies for `bulletsLeft` missiles.
  static int IconsFor(float bulletsLeft);

 private:
  void ShowShotsLeft();
  void ShowUnlockProgress();
  bool ShowsProgress() const;

  float _bulletsLeft = 0.f;
  bool _isCollecting = false;
};
