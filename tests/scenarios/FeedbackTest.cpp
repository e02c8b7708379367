// What the player sees and hears of the game's events: every feedback reference the
// game has is set in the shipped data, and a real level played by the bot records a
// mix with sound where shots and bursts happened, silence before anything did, and
// never a clipped sample.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "characters/BodyPart.h"
#include "characters/EnemyFigure.h"
#include "characters/Villager.h"
#include "characters/VoxelColorCharacter.h"
#include "app/PlaytestBot.h"
#include "flow/Player.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavFile.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/services/SoundSettings.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/services/EventChannelListener.h"
#include "projectiles/Bullet.h"
#include "props/Crate.h"
#include "props/DangerUI.h"
#include "props/Destructible.h"
#include "props/Throwable.h"
#include "projectiles/BulletCamera.h"

namespace {

// A feedback reference that is set and leads to a sequence with something in it.
void ExpectSequence(const Ref<FeedbackPlayer>& f, const std::string& what) {
  ASSERT_TRUE(f.get()) << what << " is not set";
  bool any = false;
  for (const FeedbackStep& s : f->feedbacks) any = any || s.active;
  EXPECT_TRUE(any) << what << " plays nothing";
}

TEST(Content, EveryFeedbackTheGameHasIsSetInTheShippedData) {
  ScenarioRun run(0, "Game");
  run.Run(0.1f);
  AssetDatabase& db = *run.engine().GetSystem<AssetDatabase>();
  auto root = [&](const std::string& path) {
    GameObject* t = db.LoadTemplate(path);
    EXPECT_NE(t, nullptr) << path;
    return t;
  };
  if (GameObject* t = root("templates/Missile.json")) {
    ExpectSequence(t->GetComponent<Bullet>()->hitFeedback, "the missile's hitFeedback");
    ExpectSequence(t->GetComponent<Bullet>()->wrongHitFeedback, "the missile's wrongHitFeedback");
  }
  for (const char* gun : {"templates/DefaultGun.json", "templates/SniperGun.json"})
    if (GameObject* t = root(gun)) {
      ExpectSequence(t->GetComponent<PlayerGun>()->shootFeedback, std::string(gun) + " shootFeedback");
      ExpectSequence(t->GetComponent<PlayerGun>()->UpgradeWeaponFeedback, std::string(gun) + " UpgradeWeaponFeedback");
    }
  if (GameObject* t = root("templates/BulletCamera.json")) {
    ExpectSequence(t->GetComponent<BulletCamera>()->slowMotionStartFeedback, "slowMotionStartFeedback");
    ExpectSequence(t->GetComponent<BulletCamera>()->slowMotionEndFeedback, "slowMotionEndFeedback");
  }
  for (const char* v : {"templates/Villager.json", "templates/VillagerChild.json"})
    if (GameObject* t = root(v)) {
      ExpectSequence(t->GetComponent<Villager>()->deathFeedback, std::string(v) + " deathFeedback");
      ExpectSequence(t->GetComponent<Villager>()->savedFeedback, std::string(v) + " savedFeedback");
    }
  for (const char* e : {"Brute", "Cyclops", "Grunt", "Imp", "Knight", "Thrower"})
    if (GameObject* t = root(std::string("characters/") + e + ".json")) {
      ExpectSequence(t->GetComponent<VoxelColorCharacter>()->dieFeedback, std::string(e) + " dieFeedback");
      ExpectSequence(t->GetComponent<EnemyFigure>()->weakSpotBreakFeedback, std::string(e) + " weakSpotBreakFeedback");
    }
  for (const char* p : {"Barrel", "Cart", "Hut", "LongFence", "SupplyCrate"})
    if (GameObject* t = root(std::string("props/") + p + ".json"))
      ExpectSequence(t->GetComponent<Destructible>()->DestroyFeedback, std::string(p) + " DestroyFeedback");
  for (const char* p : {"ThrowBarrel", "ThrowRock"})
    if (GameObject* t = root(std::string("props/") + p + ".json"))
      ExpectSequence(t->GetComponent<Throwable>()->DestroyFeedback, std::string(p) + " DestroyFeedback");
  if (GameObject* t = root("props/SupplyCrate.json"))
    ExpectSequence(t->GetComponent<Crate>()->landFeedback, "the supply crate's landFeedback");
  // The scene's own, on the live objects.
  AimController* aim = FindObjectOfType<AimController>();
  ASSERT_NE(aim, nullptr);
  ExpectSequence(aim->hitFeedback, "the aim controller's hitFeedback");
  ExpectSequence(aim->wrongHitFeedback, "the aim controller's wrongHitFeedback");
  ExpectSequence(aim->rainbowFeedback, "the aim controller's rainbowFeedback");
  ExpectSequence(FindObjectOfType<Player>()->playerKilledFeedback, "playerKilledFeedback");
  // The thrown-prop warning's sequence, played by the listener that shows the warning.
  bool warningPlayed = false;
  for (EventChannelListener* l : FindObjectsOfType<EventChannelListener>(true))
    if (l->GetComponent<DangerUI>())
      for (const OperationCall& call : l->response.calls)
        if (call.operation == "PlayFeedbacks")
          if (auto* f = dynamic_cast<FeedbackPlayer*>(call.target.get())) {
            ExpectSequence(Ref<FeedbackPlayer>(f), "the thrown-prop warning");
            warningPlayed = true;
          }
  EXPECT_TRUE(warningPlayed) << "nothing plays as a thrown prop is announced";

  // Every shipped sequence loads on its own and makes a sound or moves something.
  const std::filesystem::path dir = std::filesystem::path(AssetDatabase::DefaultRoot()) / "templates/feedback";
  int sequences = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string path = "templates/feedback/" + entry.path().filename().string();
    GameObject* t = root(path);
    if (!t) continue;
    ++sequences;
    FeedbackPlayer* f = t->GetComponent<FeedbackPlayer>();
    ASSERT_NE(f, nullptr) << path;
    ExpectSequence(Ref<FeedbackPlayer>(f), path);
    for (const FeedbackStep& s : f->feedbacks) {
      if (s.type == FeedbackType::ParticleBurst) {
        EXPECT_TRUE(s.particles.get()) << path << ": a burst without particles";
      }
    }
  }
  EXPECT_GT(sequences, 0);
}

// The first tutorial, played by the bot with the mix recorded: when each shot left
// and each missile struck, in recording samples.
struct RecordedLevel {
  std::vector<double> shots, strikes;
  double loaded = -1.0;  // the first missile in the launcher
  double won = -1.0;
  std::vector<int16_t> mix;
  int rate = 0;
};

struct Listening {
  bool music = true;
  bool muted = false;
};

RecordedLevel PlayAndRecord(int level, Listening how = {}) {
  RecordedLevel r;
  ScenarioRun run(level, "Game", 0.016f, 1);
  // As the player's stored settings would have them.
  SoundSettings::SetMusicOn(how.music);
  SoundSettings::SetMuted(how.muted);
  auto* audio = run.engine().GetSystem<AudioSystem>();
  // Its own file: tests of this program run side by side in their own processes.
  static int recordings = 0;
  const std::string path = ::testing::TempDir() + "chromashot_level_mix_" + std::to_string(::getpid()) + "_" +
                           std::to_string(++recordings) + ".wav";
  std::string error;
  EXPECT_TRUE(audio->StartRecording(path, &error)) << error;
  auto* bot = run.engine().AddSystem<PlaytestBot>(1);
  const double t0 = run.engine().unscaledTime();
  int shots = Bullet::ShotsFired;
  std::vector<Ref<Bullet>> struck;
  // Each time is the start of the frame in which it happened: where its sound begins.
  run.Run(60.f, [&] {
    const double start = run.engine().unscaledTime() - run.engine().unscaledDeltaTime() - t0;
    if (Bullet::ShotsFired != shots) {
      shots = Bullet::ShotsFired;
      r.shots.push_back(start);
    }
    if (r.loaded < 0.0)
      if (PlayerGun* gun = FindObjectOfType<PlayerGun>(); gun && gun->HasBulletLoaded()) r.loaded = start;
    for (Bullet* b : FindObjectsOfType<Bullet>()) {
      if (!b->IsShot() || !b->hasHitTarget) continue;
      bool known = false;
      for (const Ref<Bullet>& f : struck) known = known || f.get() == b;
      if (known) continue;
      struck.emplace_back(b);
      r.strikes.push_back(start);
    }
    if (r.won < 0.0 && !bot->results().empty()) r.won = start;
    return bot->finished();
  });
  EXPECT_TRUE(audio->StopRecording(&error)) << error;
  EXPECT_TRUE(ReadWav16(path, r.rate, r.mix, &error)) << error;
  std::remove(path.c_str());
  return r;
}

int PeakBetween(const RecordedLevel& r, double from, double to) {
  int peak = 0;
  const size_t a = size_t(std::max(0.0, from) * r.rate), b = std::min(r.mix.size(), size_t(to * r.rate));
  for (size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(int(r.mix[i])));
  return peak;
}

TEST(Feedback, ALevelsMixHasEveryShotAndStrikeSilenceBeforeThemAndNoClipping) {
  // Without the music, to hear the events alone.
  const RecordedLevel r = PlayAndRecord(0, {false, false});
  ASSERT_FALSE(r.shots.empty());
  ASSERT_FALSE(r.strikes.empty());
  ASSERT_EQ(r.rate, 44100);
  // Nothing while the level waits for the first touch (nobody walks yet; the title's
  // sound came as the scene loaded, before the recording); the first reload is heard.
  ASSERT_GT(r.loaded, 0.0);
  EXPECT_EQ(PeakBetween(r, 0.0, r.loaded), 0) << "sound before anything happened";
  EXPECT_GT(PeakBetween(r, r.loaded, r.loaded + 0.05), 3000) << "the reload is not heard";
  // The launch is heard from the frame of the shot, the burst from the frame of the strike.
  for (double t : r.shots) EXPECT_GT(PeakBetween(r, t, t + 0.05), 6000) << "no launch heard at " << t << " s";
  for (double t : r.strikes) EXPECT_GT(PeakBetween(r, t, t + 0.05), 6000) << "no burst heard at " << t << " s";
  // Never past the limiter's ceiling, let alone full scale.
  const int ceiling = int(std::lround(Mixer::kCeiling * 32767.f));
  EXPECT_LE(PeakBetween(r, 0.0, 1e9), ceiling);
}

TEST(Feedback, TheMusicFillsTheLevelRepeatsExactlySwitchesOffAndMutingSilencesAll) {
  const RecordedLevel withMusic = PlayAndRecord(0), again = PlayAndRecord(0);
  const RecordedLevel without = PlayAndRecord(0, {false, false}), muted = PlayAndRecord(0, {true, true});
  ASSERT_GT(withMusic.mix.size(), size_t(44100 * 3));
  EXPECT_EQ(withMusic.mix, again.mix) << "the same seed does not give the same mix";
  // The music is there from the first moments of the scene to its end. A loop heard
  // for the first time is made over the scene's first frames (never in one: it takes
  // tens of milliseconds), so it may start up to a fifth of a second in; no silence
  // after that.
  const MixLevels m = MeasureMix(withMusic.mix, withMusic.rate);
  EXPECT_LT(m.longestSilence, 0.2) << "silent for " << m.longestSilence << " s from " << m.longestSilenceAt << " s";
  std::vector<int16_t> afterStart(withMusic.mix.begin() + withMusic.rate / 5, withMusic.mix.end());
  const MixLevels later = MeasureMix(afterStart, withMusic.rate);
  EXPECT_LT(later.longestSilence, 0.1) << "silent for " << later.longestSilence << " s from "
                                       << later.longestSilenceAt + 0.2 << " s";
  EXPECT_LE(m.peak, Mixer::kCeiling + 1e-4f);
  // Switched off, the waits are silent again, and the events are the same.
  EXPECT_GT(MeasureMix(without.mix, without.rate).longestSilence, 1.0);
  EXPECT_EQ(without.shots, withMusic.shots);
  EXPECT_EQ(without.strikes, withMusic.strikes);
  // Muted, not a sample.
  ASSERT_EQ(muted.mix.size(), withMusic.mix.size());
  EXPECT_EQ(MeasureMix(muted.mix, muted.rate).peak, 0.f);
}

// Which sound each event a player expects plays, heard on real levels: the bot winning
// the village (its villagers flee, cheer when saved, the win screen pays into the
// wallet) and the ridge (slow motion), an idle player losing the village, and one shot
// at a part of the wrong colour.
struct HeardRun {
  int heard[kSoundEffectCount] = {};
  int Heard(SoundEffect s) const { return heard[int(s)]; }
  void Take(ScenarioRun& run) {
    const AudioSystem* audio = run.engine().GetSystem<AudioSystem>();
    for (int i = 0; i < kSoundEffectCount; ++i) heard[i] = audio->playedCount(SoundEffect(i));
  }
};

HeardRun BotPlays(int level, bool idle) {
  HeardRun h;
  ScenarioRun run(level, "Game", 0.016f, 1);
  auto* bot = run.engine().AddSystem<PlaytestBot>(1);
  bot->idle = idle;
  run.Run(90.f, [&] { return bot->finished(); });
  EXPECT_TRUE(bot->finished());
  // The bot is done at its press of the win screen's button; the coins fly after it.
  run.Run(3.f);
  if (!bot->results().empty()) {
    EXPECT_EQ(bot->results()[0].outcome, idle ? "lost" : "won");
  }
  h.Take(run);
  return h;
}

// The idle bot's first touch starts play; then two missiles are fired by hand: one
// straight at an enemy's head painted in the opposite of the missile's colour, one into
// the ground beside a villager.
HeardRun ShotsByHand() {
  HeardRun h;
  ScenarioRun run(2, "Game", 0.016f, 1);
  run.engine().AddSystem<PlaytestBot>(1)->idle = true;
  PlayerGun* gun = nullptr;
  run.Run(10.f, [&] { return (gun = FindObjectOfType<PlayerGun>()) && gun->HasBulletLoaded(); });
  EXPECT_TRUE(gun && gun->HasBulletLoaded());
  auto* aim = FindObjectOfType<AimController>();
  auto* enemy = FindObjectOfType<VoxelColorCharacter>();
  if (!gun || !aim || !enemy) return h;
  BodyPart* head = nullptr;
  for (BodyPart* p : enemy->gameObject()->GetComponentsInChildren<BodyPart>())
    if (p->bodyPartType == BodyPartType::Head) head = p;
  if (!head) return h;
  const Color m = gun->CurrentColor();
  head->color = Color(1.f - m.r, 1.f - m.g, 1.f - m.b, 1.f);
  Camera::main()->transform()->LookAt(head->GetComponent<Collider>()->bounds().center);
  aim->Shoot();
  run.Run(3.f);
  EXPECT_EQ(Bullet::ShotsMissed, 1) << "the shot did not glance off the head";
  // Then one into the ground at a villager's feet, which kills the villager.
  run.Run(5.f, [&] { return gun->HasBulletLoaded(); });
  if (Villager* villager = FindObjectOfType<Villager>(); villager && gun->HasBulletLoaded()) {
    Camera::main()->transform()->LookAt(villager->transform()->position() + Vec3(0.5f, 0.f, 0.f));
    aim->Shoot();
    EXPECT_TRUE(run.Run(3.f, [] { return Villager::VillagersKilled > 0; })) << "the miss did not reach the villager";
    run.Run(0.5f);
  }
  h.Take(run);
  return h;
}

TEST(Feedback, EveryEventAPlayerExpectsPlaysItsSound) {
  // The village has villagers; the ridge's last enemy falls to slow-motion shots.
  const HeardRun won = BotPlays(2, false), ridge = BotPlays(5, false), lost = BotPlays(2, true),
                 byHand = ShotsByHand();
  struct Case {
    const char* event;
    const HeardRun& run;
    SoundEffect sound;
  };
  const Case cases[] = {
      {"a missile fired", won, SoundEffect::Shot},
      {"the next missile loaded", won, SoundEffect::Reload},
      {"a correct hit, the player's side", won, SoundEffect::Hit},
      {"a part bursting", won, SoundEffect::Burst},
      {"an enemy collapsing", won, SoundEffect::Collapse},
      {"a villager fleeing an enemy", won, SoundEffect::Scream},
      {"a villager saved", won, SoundEffect::Cheer},
      {"slow motion starting", ridge, SoundEffect::SlowIn},
      {"slow motion ending", ridge, SoundEffect::SlowOut},
      {"a level won", won, SoundEffect::Win},
      {"a button pressed", won, SoundEffect::Click},
      {"coins reaching the wallet", won, SoundEffect::Coin},
      {"a level lost", lost, SoundEffect::Fail},
      {"the player struck", lost, SoundEffect::PlayerHit},
      {"a villager killed", byHand, SoundEffect::VillagerDeath},
      {"a wrong hit glancing off", byHand, SoundEffect::Glance},
      {"a wrong hit, the player's side", byHand, SoundEffect::WrongHit},
      {"a part crumbling into voxels", won, SoundEffect::PartBurst},
      {"enemies walking in", won, SoundEffect::Footstep},
      {"the reward counting up", won, SoundEffect::Tick},
      {"a star lit", won, SoundEffect::Star},
      {"a screen appearing", won, SoundEffect::ScreenOpen},
  };
  for (const Case& c : cases)
    EXPECT_GT(c.run.Heard(c.sound), 0) << c.event << ": no " << EnumNames<SoundEffect>::names[int(c.sound)];
  // And none where its event did not happen.
  const Case silent[] = {
      {"no level lost", won, SoundEffect::Fail},
      {"no wrong hit", won, SoundEffect::WrongHit},
      {"no level won", lost, SoundEffect::Win},
      {"no shot", lost, SoundEffect::Shot},
  };
  for (const Case& c : silent) EXPECT_EQ(c.run.Heard(c.sound), 0) << c.event;
  // The stars chime once each: the bot's village win earns more than one.
  EXPECT_GE(won.Heard(SoundEffect::Star), 2);
  EXPECT_LE(won.Heard(SoundEffect::Star), 3);
  EXPECT_GE(won.Heard(SoundEffect::ScreenOpen), 2) << "the title and the win screen";
  // And a level plays its theme's music.
  int music = 0;
  for (int i = 0; i < kSoundEffectCount; ++i) music += IsMusic(SoundEffect(i)) ? won.heard[i] : 0;
  EXPECT_GT(music, 0) << "no music";
}

}  // namespace
