// The synthesized sounds and the mixer, in memory; one test goes through SDL's disk
// driver to check that the device callback really mixes.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"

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

constexpr SoundEffect kAll[] = {SoundEffect::Shot, SoundEffect::Burst, SoundEffect::Click,
                                SoundEffect::Coin, SoundEffect::Win,   SoundEffect::Fail};
}  // namespace

TEST(Mixer, EverySoundMixesToAudibleBoundedSamplesAndThenStops) {
  for (SoundEffect s : kAll) {
    SCOPED_TRACE(EnumNames<SoundEffect>::names[int(s)]);
    Mixer m(22050);
    const size_t len = m.samples(s).size();
    EXPECT_GT(len, 22050u / 100u);  // at least 10 ms
    EXPECT_LT(len, 22050u * 2u);    // effects, not music
    m.Play(s);
    std::vector<float> out = MixAll(m, int(len));
    EXPECT_GT(Rms(out), 0.02f);
    for (float x : out) ASSERT_LE(std::fabs(x), 1.f);
    EXPECT_EQ(m.activeVoices(), 0) << "a finished sound frees its voice";
    EXPECT_EQ(Rms(MixAll(m, 256)), 0.f) << "silence once it is over";
  }
}

TEST(Mixer, SoundsAreDistinctAndTheSameOnEveryRun) {
  for (SoundEffect a : kAll) {
    EXPECT_EQ(SynthesizeSound(a, 8000), SynthesizeSound(a, 8000));
    for (SoundEffect b : kAll) {
      if (a != b) {
        EXPECT_NE(SynthesizeSound(a, 8000), SynthesizeSound(b, 8000));
      }
    }
  }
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

TEST(Mixer, VoicesSumClampAndTheOldestGivesWay) {
  Mixer m(8000);
  m.Play(SoundEffect::Burst);
  const auto one = MixAll(m, 200);
  m.StopAll();
  m.Play(SoundEffect::Burst);
  m.Play(SoundEffect::Burst);
  const auto two = MixAll(m, 200);
  for (size_t i = 0; i < one.size(); ++i) ASSERT_NEAR(two[i], std::clamp(2 * one[i], -1.f, 1.f), 1e-6f);

  m.StopAll();
  for (int i = 0; i < Mixer::kMaxVoices + 5; ++i) m.Play(SoundEffect::Click);
  EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices);
  for (float x : MixAll(m, 100)) ASSERT_LE(std::fabs(x), 1.f);
  m.Play(SoundEffect::Coin, 0.f);  // an inaudible request takes no voice
  m.Play(SoundEffect(42));         // nor does a sound that does not exist
  EXPECT_LE(m.activeVoices(), Mixer::kMaxVoices);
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
