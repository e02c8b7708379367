// The playtest bot: plays the game with the pointer alone, as a finger would. Before
// each frame it looks at the scene (the aim camera, the loaded missile, the body parts
// still standing, the buttons on screen), picks a part the missile matches, and pushes
// press, move and release events into the input queue: it presses, drags until the
// aim ray is on the part, holds past the minimum aim time and lets go. Around play it
// uses the screens as a player does: before the first touch it buys the upgrades it
// can afford; on the win screen it presses next (the reward lands in the balance and
// the next level loads); on the fail screen it buys missiles when it ran out of them
// and can pay, and otherwise restarts the level. It plays until it has finished the
// number of levels it was asked for.
//
// Props: a prop thrown at the player is shot down first, whatever the missile's colour;
// a prop standing in the line of fire is shot out of the way; and a missile that no
// standing part matches goes into a supply crate, for its coins, before any part.
//
// It reads only what a player sees (where things are, the missile's colour) and
// scene state. As it is, it aims instantly and exactly and draws no random numbers.
// Given a skill profile (SetSkill) it plays with a person's hand (BotHand): it waits a
// reaction time before each aim, drags no faster than a thumb, follows a moving part
// late, lets go with a spread around the point it means once it has held there a
// moment, and now and then fires at the nearest part without a look at the colour.
// Its draws come from its own generator seeded from the run's seed, so a run with a
// fixed frame time repeats exactly either way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

class AimController;
class BodyPart;
class BotHand;
class BotSkill;
class GameScene;
class PlayerGun;

class PlaytestBot : public EngineSystem, public InputSource {
 public:
  struct LevelResult {
    int levelIndex = 0;
    std::string outcome;  // "won", "lost" or "timeout"
    int shots = 0;
    int misses = 0;
    float seconds = 0.f;  // game time from the level's start to its outcome
    // Game time from the first touch to the outcome; negative when play never started.
    float secondsFromTouch = -1.f;
    bool idle = false;  // played by an idle bot, which never fires
    bool playerReached = false;  // an enemy reached the player
    int coinsEarned = 0;  // the reward paid on the win screen
    int balance = 0;      // the coin balance after the level
    int upgradesBought = 0;
    int refills = 0;
    // Why a lost level was lost: "enemy reached the player", "thrown prop hit the
    // player", "villagers killed" or "missiles ran low" (the low-budget idle rule).
    std::string lossCause;
    bool human = false;  // played with a person's hand (a skill profile)
  };

  // `levels`: how many levels to play; 0 plays on without end.
  explicit PlaytestBot(int levels = 0);
  ~PlaytestBot() override;

  // A level that has shown no outcome after this much unscaled time of the run (frame
  // time, not the wall clock: under --fixed-dt a bound in frames) is given up as timed
  // out; so is a level that has not started this long after the last one ended. The
  // scene is then loaded again and the bot goes on.
  float levelTimeLimit = 120.f;
  // Start each level with the first touch and then never fire: the level's outcome
  // (normally a loss) shows how long a player has before the enemies arrive.
  bool idle = false;
  // Told of each level as it ends (the app prints it).
  std::function<void(const LevelResult&)> onLevelEnd;

  // Plays with the hand of a person of this skill (nullptr: the exact geometry bot),
  // drawing from a generator seeded with `seed`. The skill must outlive the bot.
  void SetSkill(const BotSkill* skill, uint64_t seed);

  void Poll(InputSystem& input) override;

  // Presses of the HUD's swap button so far.
  int swaps() const { return _swaps; }
  bool finished() const { return _levels > 0 && int(_results.size()) >= _levels; }
  const std::vector<LevelResult>& results() const { return _results; }
  // "level 0: won, 4 shots, 1 missed, 9.87 s"; a lost level played with a person's
  // hand ends with its cause (", villagers killed"), so the exact bot's lines stay as
  // they always were; an idle bot's line adds
  // ", 25.31 s after the first touch, player reached" (or "player not reached" when the
  // level was lost or given up otherwise).
  // "level 3: won, 4 shots, 1 missed, 9.87 s, +260 coins, balance 380"
  static std::string FormatLine(const LevelResult& r);
  // "bot: 5 levels, 4 won, 1 lost, 0 timed out, 23 shots, 4 missed"
  // A point of the view where a tap reaches the game, not the interface: the centre
  // unless a button or panel of the interface is there (the title's upgrade cards
  // stand in the middle of a landscape window).
  static Vec2 PointOffTheInterface();
  static std::string FormatSummary(const std::vector<LevelResult>& results);
  // What a player sees of the aim right now, as JSON, for a test that plays with real
  // touches (the browser page's): {"scene", "playing", "firstTouch", "outcome",
  // "paused" (the pause screen is up),
  // "ready" (a missile is loaded and play allows a shot), "aiming", "aim" and
  // "target" (pixels from the bottom-left corner: where the aim ray points, and the
  // aim point of the standing part nearest the aim that the loaded missile matches,
  // or any part when none matches; null when there is none), "onTarget" (the aim ray
  // meets a part the missile matches)}.
  static std::string AimReport();

 private:
  enum class Phase { Waiting, Tapped, Aiming, AfterShot, Button, LevelOver };

  void StartLevel(GameScene* scene);
  void EndLevel(const std::string& outcome);
  // No game scene with a level yet: gives up after levelTimeLimit.
  void WaitForLevel();
  // Records the level's line as the level is left; `comingReward` is what the win
  // screen's next button is about to pay into the balance.
  void FinishLevel(int comingReward = 0);
  // Presses the interface object under `go`'s collider through the interface camera:
  // press now, release with the next frame.
  bool PressButton(InputSystem& input, GameScene* scene, GameObject* go);
  // Before the first touch: buys one affordable upgrade. False when none is.
  bool Shop(InputSystem& input, GameScene* scene);
  // After the outcome: next on the win screen, refill or restart on the fail screen.
  void UseOutcomeScreen(InputSystem& input, GameScene* scene);
  void PlayLevel(InputSystem& input, GameScene* scene, AimController* aim);
  // The press that starts an aim at the part or prop chosen.
  void BeginAim(InputSystem& input, const Vec2& at, AimController* aim, double now);
  // The drag that asks the aim filter to close part of `error` (degrees of yaw and
  // pitch from the aim to where it should be) in the next frame.
  Vec2 DragFor(AimController* aim, const Vec2& error);
  // One frame of a person's aim at `target` or `prop`: steer at the mark (where the
  // part was seen, plus where this release lands), release once held there.
  void AimAsAPerson(InputSystem& input, AimController* aim, BodyPart* target, GameObject* prop, double now);
  // ThrownProp(), once a person has had a reaction time to see it.
  GameObject* NoticedThrownProp(double now);
  // The nearest standing part the loaded missile matches (any part while _anyPart),
  // by the angle from the aim.
  BodyPart* ChooseTarget(AimController* aim) const;
  bool AimIsOnMatchingPart(AimController* aim) const;
  // A prop in the air on its way to the player; the nearest whole crate or prop that
  // pays coins, by the angle from the aim (nullptr: none).
  GameObject* ThrownProp() const;
  GameObject* CoinPropToShoot(AimController* aim) const;
  // What the aim ray meets first: the prop target, or a prop in the way of the part.
  bool AimIsOnProp(AimController* aim, const GameObject* prop) const;
  bool AimIsBlockedByProp(AimController* aim) const;
  // Whether a standing part wears the gun's next colour.
  bool NextColorMatches(const PlayerGun* gun) const;
  // Where the swap button is on the screen, while it offers a swap.
  bool SwapButton(Vec2& pixel) const;
  void Press(InputSystem& input, const Vec2& at);
  void MoveBy(InputSystem& input, const Vec2& pixels);
  void Release(InputSystem& input);

  int _levels = 0;
  std::vector<LevelResult> _results;

  Phase _phase = Phase::Waiting;
  Ref<GameScene> _scene;
  Ref<BodyPart> _target;
  Ref<GameObject> _propTarget;  // a thrown prop or a crate, aimed at instead of a part
  int _winRaises = 0, _failRaises = 0;
  int _levelIndex = 0;                 // the level being played, read at its start
  double _waitingSince = -1.0;         // unscaled time the bot began waiting for a level
  double _levelStartTime = 0.0;        // game time
  double _levelStartUnscaled = 0.0;     // real time
  double _phaseSince = 0.0;            // real time the phase began
  double _touchTime = -1.0;            // game time of the first touch; negative before it
  Vec2 _pointer{0.f};
  Vec2 _lastMouseAbsolute{0.f};
  bool _pressed = false;
  bool _anyPart = false;               // this shot takes any part: none matches
  double _readyWithoutTarget = -1.0;    // real time since a missile waits for a target
  int _swaps = 0;
  double _lastSwapTime = -100.0;       // real time of the last swap press
  LevelResult _pending;                // the level left, recorded when the next one loads
  bool _hasPending = false;
  std::string _outcome;                // of the level being played, once decided
  int _upgrades = 0, _refills = 0;     // this level
  bool _refilling = false;
  bool _buttonPressed = false;         // a button press waits for its release
  int _balanceAtOutcome = 0;
  int _shopBalance = -1;               // the balance at the last upgrade press

  // A person's hand (none for the geometry bot) and its state in the current aim.
  std::unique_ptr<BotHand> _hand;
  double _reactAt = -1.0;              // real time the next press may come; negative: not drawn
  bool _careless = false;              // this missile goes at the nearest part, any colour
  double _arrivedAt = -1.0;            // real time the aim first reached its mark
  float _holdFor = 0.f;                // how long to stay on the mark before letting go
  Ref<BodyPart> _trackedPart;          // what the aim's track and landing were drawn for
  Ref<GameObject> _trackedProp;
  Ref<GameObject> _thrownSeen;         // the thrown prop being noticed, and when it is
  double _thrownNoticeAt = 0.0;
};
