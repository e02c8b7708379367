// The synthesized sounds and the mixer, in memory; one test goes through SDL's disk
// driver to check that the device callback really mixes.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Engine.h"

namespace {
float Rms(const std::vector<float>& v) {
  double s = 0;
  for (float x : v) s += double(x) * x;
  return v.empty() ? 0.f : float(std::sqrt(s / double(v.size())));
}

std::vector<float> MixAll(Mixer& m, int frames, int channels = 1) {
  std::vector<float> out(size_t(frames * channels), 7.f);
  m.Mix(out.data(), frames, channels);
  return out;
}

std::vector<SoundEffect> AllSounds(bool music) {
  std::vector<SoundEffect> all;
  for (int i = 0; i < kSoundEffectCount; ++i)
    if (IsMusic(SoundEffect(i)) == music) all.push_back(SoundEffect(i));
  return all;
}
const std::vector<SoundEffect> kAll = AllSounds(false);  // the sound effects
const std::vector<SoundEffect> kMusic = AllSounds(true);

// The longest run of samples that are exactly 0.
size_t LongestZeroRun(const std::vector<float>& v) {
  size_t run = 0, longest = 0;
  for (float x : v) {
    run = x == 0.f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

float Peak(const std::vector<float>& v) {
  float p = 0.f;
  for (float x : v) p = std::max(p, std::fabs(x));
  return p;
}
}  // namespace

TEST(Mixer, EverySoundMixesToAudibleBoundedSamplesAndThenStops) {
  for (SoundEffect s : kAll) {
    SCOPED_TRACE(EnumNames<SoundEffect>::names[int(s)]);
    Mixer m(22050);
    const size_t len = m.samples(s).size();
    EXPECT_GT(len, 22050u / 100u);  // at least 10 ms
    EXPECT_LT(len, 22050u * 3u / 2u);  // short effects, not music
    m.Play(s);
    std::vector<float> out = MixAll(m, int(len));
    EXPECT_GT(Rms(out), 0.02f);
    // Each sound alone leaves headroom: the limiter is for piles of them.
    EXPECT_LE(Peak(out), 0.7f + 1e-4f);
    EXPECT_GT(Peak(out), 0.2f) << "normalised, so none is too faint to hear";
    EXPECT_EQ(m.activeVoices(), 0) << "a finished sound frees its voice";
    EXPECT_EQ(Rms(MixAll(m, 256)), 0.f) << "silence once it is over";
  }
}

TEST(Mixer, SoundsAreDistinctAndTheSameOnEveryRun) {
  for (SoundEffect a : kAll) {
    const std::vector<float> sa = SynthesizeSound(a, 8000);
    EXPECT_EQ(sa, SynthesizeSound(a, 8000));
    for (SoundEffect b : kAll) {
      if (a == b) continue;
      // Not merely different samples: over their common length they must not be one
      // sound scaled (a normalised copy would pass a plain inequality).
      const std::vector<float> sb = SynthesizeSound(b, 8000);
      const size_t n = std::min(sa.size(), sb.size());
      double dot = 0, na = 0, nb = 0;
      for (size_t i = 0; i < n; ++i) {
        dot += double(sa[i]) * sb[i];
        na += double(sa[i]) * sa[i];
        nb += double(sb[i]) * sb[i];
      }
      EXPECT_LT(std::fabs(dot) / std::sqrt(na * nb + 1e-12), 0.9)
          << EnumNames<SoundEffect>::names[int(a)] << " sounds like " << EnumNames<SoundEffect>::names[int(b)];
    }
  }
}

TEST(Mixer, PitchPlaysFasterAndHigherAndIsClamped) {
  Mixer normal(8000), up(8000), wild(8000);
  normal.Play(SoundEffect::Win);
  up.Play(SoundEffect::Win, 1.f, 2.f);
  wild.Play(SoundEffect::Win, 1.f, 1000.f);  // clamped to four times faster
  const size_t len = normal.samples(SoundEffect::Win).size();
  int framesUp = 0, framesWild = 0;
  while (up.activeVoices() > 0 && framesUp < int(len)) {
    MixAll(up, 1);
    ++framesUp;
  }
  while (wild.activeVoices() > 0 && framesWild < int(len)) {
    MixAll(wild, 1);
    ++framesWild;
  }
  EXPECT_NEAR(framesUp, int(len) / 2, 2) << "an octave up lasts half as long";
  EXPECT_NEAR(framesWild, int(len) / 4, 2);
  // Every second sample of the normal sound is the pitched one's sample.
  Mixer a(8000), b(8000);
  a.Play(SoundEffect::Win);
  b.Play(SoundEffect::Win, 1.f, 2.f);
  const auto slow = MixAll(a, 400), fast = MixAll(b, 200);
  for (size_t i = 0; i < fast.size(); ++i) ASSERT_NEAR(fast[i], slow[2 * i], 1e-5f);
}

TEST(Mixer, VolumeScalesMuteSilencesWithoutStoppingAndChannelsMatch) {
  Mixer loud(8000), quiet(8000), muted(8000);
  quiet.SetVolume(0.25f);
  muted.SetMuted(true);
  for (Mixer* m : {&loud, &quiet, &muted}) m->Play(SoundEffect::Win, 0.8f);
  const auto a = MixAll(loud, 400, 2), b = MixAll(quiet, 400, 2), c = MixAll(muted, 400, 2);
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_NEAR(b[i], a[i] * 0.25f, 1e-6f);
    ASSERT_EQ(c[i], 0.f);
  }
  for (size_t f = 0; f < 400; ++f) ASSERT_EQ(a[2 * f], a[2 * f + 1]);
  // Unmuted later, the sound carries on where it is rather than starting over.
  muted.SetMuted(false);
  const auto d = MixAll(muted, 400, 2), e = MixAll(loud, 400, 2);
  for (size_t i = 0; i < d.size(); ++i) ASSERT_EQ(d[i], e[i]);

  Mixer m(8000);
  for (float bad : {-1.f, 3.f, NAN}) {
    m.SetVolume(bad);
    EXPECT_GE(m.volume(), 0.f);
    EXPECT_LE(m.volume(), 1.f);
  }
}

TEST(Mixer, VoicesSumUntilTheLimiterHoldsTheirPileUnderTheCeiling) {
  // Two quiet sounds sum exactly: the limiter leaves what fits alone.
  Mixer m(8000);
  m.Play(SoundEffect::Burst, 0.3f);
  const auto one = MixAll(m, 400);
  m.StopAll();
  m.Play(SoundEffect::Burst, 0.3f);
  m.Play(SoundEffect::Burst, 0.3f);
  const auto two = MixAll(m, 400);
  for (size_t i = 0; i < one.size(); ++i) ASSERT_NEAR(two[i], 2 * one[i], 1e-6f);
  EXPECT_EQ(m.limiterGain(), 1.f);

  // Every voice at full volume, all at once and in a ragged pile, at full master
  // volume: never a sample past the ceiling, and still loud (limited, not silenced).
  for (int offset : {0, 37}) {
    Mixer pile(8000);
    std::vector<float> out;
    const SoundEffect loud[] = {SoundEffect::Burst, SoundEffect::PlayerHit, SoundEffect::Collapse, SoundEffect::Shot};
    for (int i = 0; i < Mixer::kMaxVoices; ++i) {
      pile.Play(loud[i % 4]);
      const auto part = MixAll(pile, offset);
      out.insert(out.end(), part.begin(), part.end());
    }
    const auto rest = MixAll(pile, 8000);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_LE(Peak(out), Mixer::kCeiling);
    EXPECT_GT(Peak(out), 0.9f);
    EXPECT_LT(pile.limiterGain(), 1.f);
  }

  // The voice cap: the oldest gives way.
  m.StopAll();
  for (int i = 0; i < Mixer::kMaxVoices + 5; ++i) m.Play(kAll[size_t(i) % kAll.size()]);
  EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices);
  // One sound played over and over (a crowd's footsteps) keeps to its own few voices
  // and leaves the others alone.
  m.StopAll();
  m.Play(SoundEffect::Burst);
  for (int i = 0; i < Mixer::kMaxVoices; ++i) m.Play(SoundEffect::Footstep, 0.3f);
  EXPECT_EQ(m.activeVoices(), 1 + Mixer::kMaxSameSound);
  {
    Mixer bang(8000);
    bang.Play(SoundEffect::Burst);
    m.StopAll();
    m.Play(SoundEffect::Burst);
    for (int i = 0; i < Mixer::kMaxVoices; ++i) m.Play(SoundEffect::Footstep, 0.f);
    EXPECT_EQ(MixAll(m, 400), MixAll(bang, 400)) << "the bang lost its voice to footsteps";
  }
  m.Play(SoundEffect::Coin, 0.f);  // an inaudible request takes no voice
  m.Play(SoundEffect(42));         // nor does a sound that does not exist
  EXPECT_LE(m.activeVoices(), Mixer::kMaxVoices);
}

TEST(MixerMusic, EveryLoopRepeatsSeamlesslyWithoutFallingSilentAndUnderItsPeak) {
  for (SoundEffect loop : kMusic) {
    SCOPED_TRACE(EnumNames<SoundEffect>::names[int(loop)]);
    Mixer m(8000);
    const std::vector<float>& v = m.samples(loop);
    ASSERT_GT(v.size(), size_t(8000 * 6)) << "a loop of a few bars, not a jingle";
    EXPECT_NEAR(Peak(v), kMusicPeak, 1e-4f);
    // The step from its last sample to its first is no larger than the steps inside it.
    float largestStep = 0.f;
    for (size_t i = 1; i < v.size(); ++i) largestStep = std::max(largestStep, std::fabs(v[i] - v[i - 1]));
    EXPECT_LE(std::fabs(v.front() - v.back()), largestStep);
    // Played for a loop and a half: once it has faded in, never a silent moment, and
    // the second time round is the first (once the fade-in is over).
    m.PlayMusic(loop);
    const auto out = MixAll(m, int(v.size() + v.size() / 2));
    EXPECT_LT(LongestZeroRun(out), size_t(8000 / 100)) << "a stretch of silence in the music";
    EXPECT_LE(Peak(out), kMusicPeak + 1e-4f);
    EXPECT_GT(Rms(out), 0.02f);
    const size_t settled = size_t(8000 * Mixer::kMusicFade * 2);
    for (size_t i = settled; i < v.size() / 2; i += 97) ASSERT_NEAR(out[v.size() + i], out[i], 1e-4f) << i;
  }
  // Each theme's loop is its own.
  for (SoundEffect a : kMusic)
    for (SoundEffect b : kMusic)
      if (a != b) EXPECT_NE(SynthesizeSound(a, 8000).size(), SynthesizeSound(b, 8000).size());
  // Only a music sound loops; the music channel refuses the rest.
  Mixer m(8000);
  m.PlayMusic(SoundEffect::Burst);
  EXPECT_FALSE(m.musicPlaying());
}

TEST(MixerMusic, SwitchVolumeAndTheSameLoopAgain) {
  Mixer on(8000), off(8000), half(8000);
  for (Mixer* m : {&on, &off, &half}) m->PlayMusic(SoundEffect::MusicMeadow);
  off.SetMusicOn(false);
  half.SetMusicVolume(0.5f);
  const auto a = MixAll(on, 16000), b = MixAll(off, 16000), c = MixAll(half, 16000);
  EXPECT_EQ(Peak(b), 0.f) << "music switched off is silent";
  EXPECT_NEAR(Rms(c), 0.5f * Rms(a), 0.01f * Rms(a));
  // Switched on again it glides in where the loop has got to, not from its start.
  off.SetMusicOn(true);
  const auto d = MixAll(off, 8000), e = MixAll(on, 8000);
  EXPECT_GT(Rms(d), 0.5f * Rms(e));
  for (size_t i = 1600; i < d.size(); i += 101) ASSERT_NEAR(d[i], e[i], 1e-4f) << i;
  // Asking again for the loop that plays changes nothing (a level reloaded under the
  // same theme); another loop takes over from its own start, crossfading.
  const size_t at = on.musicPosition();
  on.PlayMusic(SoundEffect::MusicMeadow);
  EXPECT_EQ(on.musicPosition(), at);
  on.PlayMusic(SoundEffect::MusicSnow);
  EXPECT_EQ(on.music(), SoundEffect::MusicSnow);
  EXPECT_EQ(on.musicPosition(), 0u);
  MixAll(on, 8000);
  on.StopMusic();
  MixAll(on, int(8000 * Mixer::kMusicFade) + 10);
  EXPECT_EQ(Peak(MixAll(on, 800)), 0.f) << "stopped music fades out to silence";
  // Muting the master silences the music too.
  half.SetMuted(true);
  EXPECT_EQ(Peak(MixAll(half, 800)), 0.f);
}

TEST(MixerMusic, DucksUnderTheGamesSoundsAndComesBack) {
  Mixer m(8000);
  m.PlayMusic(SoundEffect::MusicDusk);
  MixAll(m, 8000);
  EXPECT_NEAR(m.musicGain(), 1.f, 1e-3f);
  m.Play(SoundEffect::Burst);
  MixAll(m, 800);  // 0.1 s into the bang
  EXPECT_LT(m.musicGain(), 1.f - 0.5f * Mixer::kDuckDepth) << "the music does not step back under a bang";
  MixAll(m, 8000 * 3);
  EXPECT_GT(m.musicGain(), 0.95f) << "the music does not come back after it";
  // A quiet tick dips it a little, not as far.
  m.Play(SoundEffect::Tick, 0.2f);
  float lowest = 1.f;
  for (int i = 0; i < 400; ++i) {
    MixAll(m, 1);
    lowest = std::min(lowest, m.musicGain());
  }
  EXPECT_GT(lowest, 1.f - Mixer::kDuckDepth);
}

TEST(Mixer, TheLimiterRecoversOnceThePeakHasPassed) {
  Mixer m(8000);
  for (int i = 0; i < 8; ++i) m.Play(i % 2 ? SoundEffect::Burst : SoundEffect::PlayerHit);
  MixAll(m, 800);
  const float held = m.limiterGain();
  EXPECT_LT(held, 0.7f);
  m.StopAll();
  MixAll(m, int(8000 * Mixer::kRelease * 4));  // four release times of silence
  EXPECT_GT(m.limiterGain(), 0.97f);
  // A single sound afterwards plays as loud as in a fresh mixer.
  Mixer fresh(8000);
  m.Play(SoundEffect::Coin, 0.5f);
  fresh.Play(SoundEffect::Coin, 0.5f);
  EXPECT_NEAR(Peak(MixAll(m, 800)), Peak(MixAll(fresh, 800)), 0.03f);
}

TEST(SoundBank, MadeASliceAtATimeEverySoundIsTheSynthesizedOne) {
  // A few effects are asked for before their turn and a loop is wanted first. The
  // slices then make the loop over several slices before anything else, the effects
  // one a slice (skipping those made), then the other loops. Whoever made a sound, it
  // is the synthesized one, made once.
  SoundBank bank(8000);
  const SoundEffect early[] = {SoundEffect::Collapse, SoundEffect::Purchase, SoundEffect::Click};
  for (SoundEffect e : early) bank.Get(e);
  bank.Want(SoundEffect::MusicSnow);
  auto effectsMade = [&] {
    int n = 0;
    for (int i = 0; i < int(SoundEffect::MusicMeadow); ++i) n += bank.made(SoundEffect(i));
    return n;
  };
  int slices = 0, snowAt = 0, effects = effectsMade();
  while (bank.MakeSome(20000)) {
    ++slices;
    if (!snowAt && bank.made(SoundEffect::MusicSnow)) snowAt = slices;
    const int now = effectsMade();
    EXPECT_LE(now - effects, 1) << "slice " << slices;  // at most one effect a slice
    if (!snowAt) EXPECT_EQ(now, 3) << "an effect before the wanted loop";
    effects = now;
  }
  EXPECT_GT(snowAt, 4);  // the loop took several slices
  EXPECT_EQ(effects, int(SoundEffect::MusicMeadow));
  for (int i = 0; i < kSoundEffectCount; ++i) EXPECT_TRUE(bank.made(SoundEffect(i))) << i;
  EXPECT_FALSE(bank.MakeSome(20000));
  for (int i = 0; i < kSoundEffectCount; ++i) {
    const std::vector<float>& got = bank.Get(SoundEffect(i));
    EXPECT_EQ(got, SynthesizeSound(SoundEffect(i), 8000)) << EnumNames<SoundEffect>::names[i];
    EXPECT_EQ(&bank.Get(SoundEffect(i)), &got);
  }
  // A loop made in part and then asked for at once is finished: the same samples.
  SoundBank partly(8000);
  partly.Want(SoundEffect::MusicDesert);
  partly.MakeSome(20000);
  EXPECT_FALSE(partly.made(SoundEffect::MusicDesert));
  EXPECT_EQ(partly.Get(SoundEffect::MusicDesert), SynthesizeSound(SoundEffect::MusicDesert, 8000));
  // Two mixers on one bank (the device's and a recording's) play the same thing.
  auto shared = std::make_shared<SoundBank>(8000);
  Mixer a(shared), b(shared);
  EXPECT_EQ(a.sampleRate(), 8000);
  a.Play(SoundEffect::Collapse);
  b.Play(SoundEffect::Collapse);
  EXPECT_EQ(MixAll(a, 4000), MixAll(b, 4000));
}

TEST(AudioSystem, WithoutADeviceEverythingIsASilentNoOp) {
  AudioSystem audio(false);
  EXPECT_FALSE(audio.deviceOpen());
  Audio::Play(SoundEffect::Shot);
  Audio::SetVolume(0.5f);
  Audio::SetMuted(true);
  EXPECT_EQ(audio.activeVoices(), 0);
  EXPECT_EQ(Audio::volume(), 0.5f);
  EXPECT_TRUE(Audio::muted());
}

TEST(AudioSystem, SoundsAreMadeASliceAFrameButNotInAFrameThatLoadsAScene) {
  const std::string path = ::testing::TempDir() + "chromashot_made.wav";
  Engine engine(EngineSettings{1, 0.016f});
  engine.RegisterScene("Next", [] {});
  auto* audio = engine.AddSystem<AudioSystem>(false);
  ASSERT_TRUE(audio->StartRecording(path));  // a mix to make them for, with no device
  engine.Frame();
  EXPECT_EQ(audio->soundsMade(), 0);  // a run that ends at once makes none
  engine.Frame();
  EXPECT_EQ(audio->soundsMade(), 1);
  engine.Frame();
  EXPECT_EQ(audio->soundsMade(), 2);
  engine.LoadScene("Next");
  engine.Frame();
  EXPECT_EQ(audio->soundsMade(), 2);
  Audio::Play(SoundEffect::Win);  // before its turn: made now, its turn is skipped
  EXPECT_EQ(audio->soundsMade(), 3);
  // A loop not made yet waits, made before anything else, and starts when whole.
  Audio::PlayMusic(SoundEffect::MusicDusk);
  EXPECT_TRUE(audio->musicWaiting());
  int frames = 0;
  while (audio->musicWaiting() && frames < 100) {
    engine.Frame();
    ++frames;
    EXPECT_EQ(audio->soundsMade(), audio->musicWaiting() ? 3 : 4);
  }
  EXPECT_GE(frames, 3);
  EXPECT_LE(frames, 12);
  for (int f = 0; f < 300; ++f) engine.Frame();
  EXPECT_EQ(audio->soundsMade(), kSoundEffectCount);
  audio->StopRecording();
  std::remove(path.c_str());
}

TEST(AudioSystem, TheDeviceCallbackMixesIntoTheDiskDriverFile) {
  const std::string file = ::testing::TempDir() + "chromashot_audio_disk.raw";
  std::remove(file.c_str());
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string oldDriver = old ? old : "";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);  // ms between buffers: run fast
  {
    AudioSystem audio;
    if (!audio.deviceOpen()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    audio.Play(SoundEffect::Burst);
    // The callback runs on SDL's thread; wait for it to drain the voice.
    for (int i = 0; i < 200 && audio.activeVoices() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(audio.activeVoices(), 0);
  }
  if (oldDriver.empty()) unsetenv("SDL_AUDIODRIVER");
  else setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::vector<float> samples;
  float x;
  while (in.read(reinterpret_cast<char*>(&x), sizeof x)) samples.push_back(x);
  EXPECT_GT(Rms(samples), 0.001f);
  std::remove(file.c_str());
}

namespace {
// Ten frames of silence, a burst at the eleventh, then fifty more, recorded.
std::string RecordBurst(const std::string& name) {
  const std::string path = ::testing::TempDir() + name;
  Engine engine(EngineSettings{1, 0.016f});
  auto* audio = engine.AddSystem<AudioSystem>(false);
  std::string error;
  EXPECT_TRUE(audio->StartRecording(path, &error)) << error;
  for (int f = 0; f < 60; ++f) {
    if (f == 10) Audio::Play(SoundEffect::Burst, 1.f, 1.f);
    engine.Frame();
  }
  EXPECT_TRUE(audio->StopRecording(&error)) << error;
  return path;
}
}  // namespace

TEST(AudioRecording, TheMixFollowsTheGameClockWithoutADeviceAndRepeatsExactly) {
  const std::string a = RecordBurst("chromashot_rec_a.wav"), b = RecordBurst("chromashot_rec_b.wav");
  int rate = 0;
  std::vector<int16_t> s;
  ASSERT_TRUE(ReadWav16(a, rate, s));
  EXPECT_EQ(rate, 44100);
  // 60 frames of 16 ms of game time, whatever the wall clock did.
  EXPECT_NEAR(double(s.size()), 60 * 0.016 * 44100, 1.0);
  // Silence until the frame that played the burst, sound from its first sample on.
  const size_t start = size_t(std::llround(10 * 0.016 * 44100));
  for (size_t i = 0; i < start; ++i) ASSERT_EQ(s[i], 0) << "sample " << i;
  int16_t peak = 0;
  for (size_t i = start; i < start + 2000; ++i) peak = std::max<int16_t>(peak, int16_t(std::abs(s[i])));
  EXPECT_GT(peak, 8000);
  std::vector<int16_t> again;
  ASSERT_TRUE(ReadWav16(b, rate, again));
  EXPECT_EQ(s, again);
  std::remove(a.c_str());
  std::remove(b.c_str());
}

TEST(AudioRecording, MeasuringAMixFindsItsLongestSilenceAndPeak) {
  struct Case {
    const char* what;
    std::vector<int16_t> mix;
    double silence, at;
    float peak;
  };
  std::vector<int16_t> middle(1000, 5), edges(1000, 0);
  std::fill(middle.begin() + 300, middle.begin() + 700, int16_t(0));  // 0.4 s from 0.3 s
  middle[10] = -32767;
  std::fill(edges.begin() + 200, edges.begin() + 900, int16_t(100));  // 0.2 s then 0.1 s
  const Case cases[] = {
      {"silence in the middle", middle, 0.4, 0.3, 1.f},
      {"silence at both ends", edges, 0.2, 0.0, 100.f / 32767.f},
      {"all silence", std::vector<int16_t>(500, 0), 0.5, 0.0, 0.f},
      {"no silence", std::vector<int16_t>(500, 1), 0.0, 0.0, 1.f / 32767.f},
  };
  for (const Case& c : cases) {
    const MixLevels m = MeasureMix(c.mix, 1000);
    EXPECT_NEAR(m.longestSilence, c.silence, 1e-9) << c.what;
    EXPECT_NEAR(m.longestSilenceAt, c.at, 1e-9) << c.what;
    EXPECT_FLOAT_EQ(m.peak, c.peak) << c.what;
    EXPECT_NEAR(m.seconds, double(c.mix.size()) / 1000.0, 1e-9) << c.what;
  }
}

TEST(AudioRecording, AFileThatCannotBeWrittenIsRefusedWithItsName) {
  Engine engine(EngineSettings{0, 0.016f});
  auto* audio = engine.AddSystem<AudioSystem>(false);
  std::string error;
  EXPECT_FALSE(audio->StartRecording("/nonexistent-dir/mix.wav", &error));
  EXPECT_NE(error.find("/nonexistent-dir/mix.wav"), std::string::npos) << error;
  EXPECT_FALSE(audio->recording());
  engine.Frame();  // and nothing breaks without it
}
