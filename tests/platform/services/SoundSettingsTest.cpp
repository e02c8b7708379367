// The player's volume and mute: kept in the preferences store across a restart, and
// heard in what the mixer writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TempSaveDir.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Operations.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/Register.h"
#include "platform/services/SoundSettings.h"

TEST(SoundSettings, VolumeAndMuteAreStoredAppliedAndSurviveARestart) {
  TempSaveDir dir;
  Engine engine(EngineSettings{0, 0.016f});
  AudioSystem audio(false);
  SoundSettings::Apply();
  EXPECT_EQ(audio.volume(), 1.f) << "full volume when nothing is stored";
  EXPECT_FALSE(audio.muted());

  SoundSettings::SetVolume(0.4f);
  SoundSettings::ToggleMuted();
  EXPECT_FLOAT_EQ(audio.volume(), 0.4f);
  EXPECT_TRUE(audio.muted());

  // A restart: memory forgotten, a fresh mixer; the stored settings come back.
  PrefsStore::Unload();
  audio.SetVolume(1.f);
  audio.SetMuted(false);
  SoundSettings::Apply();
  EXPECT_FLOAT_EQ(audio.volume(), 0.4f);
  EXPECT_TRUE(audio.muted());

  // A hand-edited store out of range is clamped, never louder than full.
  PrefsStore::SetInt(SoundSettings::kVolumeKey, 250);
  SoundSettings::Apply();
  EXPECT_EQ(audio.volume(), 1.f);
  SoundSettings::SetVolume(-3.f);
  EXPECT_EQ(PrefsStore::GetInt(SoundSettings::kVolumeKey), 0);
  PrefsStore::Unload();
}

TEST(SoundSettings, ASceneButtonTogglesMuteThroughItsOperation) {
  TempSaveDir dir;
  RegisterServicesTypes();
  Engine engine(EngineSettings{0, 0.016f});
  AudioSystem audio(false);
  SoundSettings::Apply();
  auto* control = GameObject::Create("SoundButton")->AddComponent<SoundSettingsControl>();
  OperationCall call;
  call.target = control->gameObject();
  call.operation = "ToggleMute";
  EventResponse response;
  response.calls.push_back(call);
  response.Invoke();
  EXPECT_TRUE(audio.muted());
  EXPECT_EQ(PrefsStore::GetInt(SoundSettings::kMutedKey), 1);
  response.Invoke();
  EXPECT_FALSE(audio.muted());
  PrefsStore::Unload();
}

// What the player set is what comes out: the recorded mix of one bang follows the
// volume, and muted it is silence.
TEST(SoundSettings, TheSettingIsWhatTheMixWrites) {
  TempSaveDir dir;
  struct Case {
    const char* name;
    float volume;
    bool muted;
    float peakRatio;  // to the bang's peak at full volume
  };
  const Case cases[] = {{"full", 1.f, false, 1.f}, {"half", 0.5f, false, 0.5f}, {"muted", 1.f, true, 0.f},
                        {"none", 0.f, false, 0.f}};
  float fullPeak = 0.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine(EngineSettings{0, 0.02f});
    auto* audio = engine.AddSystem<AudioSystem>(false);
    SoundSettings::SetVolume(c.volume);
    SoundSettings::SetMuted(c.muted);
    const std::string path = ::testing::TempDir() + "chromashot_setting_mix.wav";
    std::string error;
    ASSERT_TRUE(audio->StartRecording(path, &error)) << error;
    Audio::Play(SoundEffect::Burst);
    engine.RunFrames(20, 0.02f);
    ASSERT_TRUE(audio->StopRecording(&error)) << error;
    int rate = 0;
    std::vector<int16_t> mix;
    ASSERT_TRUE(ReadWav16(path, rate, mix, &error)) << error;
    std::remove(path.c_str());
    int peak = 0;
    for (int16_t v : mix) peak = std::max(peak, std::abs(int(v)));
    if (c.volume == 1.f && !c.muted) fullPeak = float(peak);
    ASSERT_GT(fullPeak, 1000.f);
    EXPECT_NEAR(float(peak), c.peakRatio * fullPeak, 0.02f * fullPeak);
  }
  PrefsStore::Unload();
}
