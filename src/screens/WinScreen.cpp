#include "screens/WinScreen.h"

#include <algorithm>
#include <cmath>

#include "common/FloatVariable.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "flow/Level.h"
#include "platform/core/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "screens/ResultsUI.h"
#include "screens/UnlockProgressUI.h"
#include "ui/ScreenFit.h"

namespace {
// Without a manager this gives 0, which sends Start() down the tutorial path.
int LevelIndex() {
  const GameManager* gm = GameManager::Existing();
  return gm ? gm->LevelIndex : 0;
}
void SetActive(const Ref<GameObject>& r, bool on) {
  if (GameObject* g = r.get()) g->SetActive(on);
}
}  // namespace

void WinScreen::Fields(FieldVisitor& v) {
  Visit(v, "nextButton", nextButton);
  Visit(v, "nextButtonTutorial", nextButtonTutorial);
  Visit(v, "results", results);
  Visit(v, "unlockProgress", unlockProgress);
  Visit(v, "missilePrefab", missilePrefab);
  Visit(v, "missilePoofPrefab", missilePoofPrefab);
  Visit(v, "missileAnimationStartTarget", missileAnimationStartTarget);
}

int WinScreen::IconsFor(float bulletsLeft) {
  if (bulletsLeft <= 0.f) return 0;
  // A part of a missile counts as a whole icon: 2.3 gives 3, and 40 is held to 25. The limit is
  // applied before the cast, because a huge float may not fit an int.
  return int(std::min(std::ceil(bulletsLeft), float(kMaxIcons)));
}

bool WinScreen::ShowsProgress() const {
  GameManager* gm = GameManager::Existing();
  return unlockProgress && gm && LevelIndex() < gm->FirstSniperLevelIndex() + 1;
}

void WinScreen::Start() {
  ResultsUI* panel = results.get();
  _bulletsLeft = panel && panel->playerBullets ? panel->playerBullets->value : 0.f;
  _isCollecting = false;
  // The progress has already moved on: 1 or 2 here means a tutorial level was won.
  if (LevelIndex() < 3) {
    SetActive(nextButtonTutorial, true);
    SetActive(nextButton, false);
    // The title over CONTINUE alone: the two landscape columns are for the results,
    // and the title would stand by itself in the top-left corner.
    if (ScreenFit* fit = GetComponent<ScreenFit>()) fit->SetOneColumn(true);
    return;
  }
  SetActive(nextButtonTutorial, false);
  SetActive(nextButton, false);
  // The waits follow the icons that fly, so a huge budget does not hold the screen.
  const float shown = float(IconsFor(_bulletsLeft));
  const float base = ShowsProgress() ? 1.65f : 0.1f;
  const float resultsAt = 1.25f + 0.15f * shown;
  // The button never comes before the results: the reward is paid from the open panel,
  // so a press before it opened would pay nothing.
  Tween::Delay(this, std::max(base + 0.25f * shown, resultsAt), Clock::Unscaled, [this] {
    if (!_isCollecting) SetActive(nextButton, true);
  });
  Tween::Delay(this, resultsAt, Clock::Unscaled, [this] {
    if (ResultsUI* r = results.get()) r->gameObject()->SetActive(true);
    Tween::Delay(this, 3.f, Clock::Unscaled, [this] { ShowUnlockProgress(); });
  });
  ShowShotsLeft();
}

void WinScreen::ShowShotsLeft() {
  std::vector<Color> colors;
  if (const Level* level = FindObjectOfType<Level>()) colors = level->allColorsThatExisted;
  // A level without colours (or no level) shows the four basic ones.
  if (colors.empty())
    colors = {{1.f, 0.f, 0.f, 1.f}, {0.f, 0.f, 1.f, 1.f}, {0.f, 1.f, 0.f, 1.f}, {1.f, 0.92156863f, 0.015686275f, 1.f}};
  const GameObject* tmpl = missilePrefab.get();
  if (!tmpl) return;
  Vec3 start = missileAnimationStartTarget ? missileAnimationStartTarget->position() : transform()->position();
  Vec3 origin{0.f};
  if (GameObject* cam = GameObject::FindWithTag("UICamera")) origin = cam->transform()->position();

  const int icons = IconsFor(_bulletsLeft);
  for (int k = 0; k < icons; ++k) {
    GameObject* icon = Instantiate(tmpl, start, kIdentityQuat, transform());
    icon->SetActive(false);
    const float d = Random::Range(0.2f, 0.4f);
    Transform* t = icon->transform();
    t->SetLocalScale(t->localScale() * 0.75f);
    if (SpriteRenderer* sprite = icon->GetComponentInChildren<SpriteRenderer>(true)) {
      // The fallback colours above ensure the list is not empty, which this index needs.
      Color c = colors[size_t(Random::Range(0, int(colors.size())))];
      c.a = 1.f;
      sprite->color = c;
    }
    // The icons end around the interface's centre, in front of the results.
    const Vec3 to{origin.x + Random::Range(-1.8f, 1.8f), origin.y + Random::Range(-1.f, 2.f), start.z};
    const float spin = Random::Range(-100.f, 100.f);
    // The callbacks run later, so they look the icon up again through the Ref and stop if it is
    // gone.
    Ref<GameObject> iconRef(icon);
    Ref<GameObject> poof = missilePoofPrefab;
    // Icon 0 leaves at 0.5 s and icon 9 at 0.5 + 1.35 = 1.85 s. A flight takes 0.45 to 0.65 s.
    Tween::Delay(icon, 0.5f + 0.15f * float(k), Clock::Unscaled, [iconRef, poof, to, d, spin] {
      GameObject* g = iconRef.get();
      if (!g) return;
      g->SetActive(true);
      Tween::Move(g->transform(), to, d + 0.25f).SetEase(Ease::OutSine).OnComplete([iconRef, poof] {
        GameObject* done = iconRef.get();
        if (!done) return;
        done->SetActive(false);
        if (const GameObject* p = poof.get())
          Instantiate(p, done->transform()->position(), kIdentityQuat, done->transform()->parent());
      });
      // The turn lasts 0.3 s longer than the flight, so the icon is still spinning when it bursts.
      Tween::Rotate(g->transform(), {0.f, 0.f, spin}, d + 0.55f, RotateMode::FastBeyond360).SetEase(Ease::InOutQuad);
    });
  }
}

void WinScreen::ShowUnlockProgress() {
  UnlockProgressUI* bar = unlockProgress.get();
  GameManager* gm = GameManager::Existing();
  if (!bar || !gm || !ShowsProgress()) return;
  bar->gameObject()->SetActive(true);
  const float span = float(gm->FirstSniperLevelIndex() - 2);
  const float p = span > 0.f ? float(LevelIndex() - 2) / span : 1.f;
  bar->Animate(std::max(p - 0.2f, 0.f), 0.f);
  bar->Animate(p, 1.5f);
}

void WinScreen::GoToNextLevel() {
  if (_isCollecting) return;
  ResultsUI* panel = results.get();
  const float wait = panel ? panel->ClaimCoins() : 0.25f;
  SetActive(nextButton, false);
  // The scene is looked up when the wait ends, and nothing restarts if there is none by then.
  Tween::Delay(this, wait, Clock::Unscaled, [] {
    if (GameScene* scene = FindObjectOfType<GameScene>()) scene->Restart();
  });
  _isCollecting = true;
}
