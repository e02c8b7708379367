// The player's volume and mute: kept in the preferences store across a restart, and
// heard in what the mixer writes.
#include <gtest/gtest.h>

#include "TempSaveDir.h"
#include "platform/audio/AudioSystem.h"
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
