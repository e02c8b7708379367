/*
 * Connects the services module to the engine's registries: asset and component types by class,
 * operations by the name that scene wiring uses, and two state-dump sections as callbacks. The
 * callbacks read the preferences store and the SDK's recorded events when they are called, not at
 * registration.
 */
#include "platform/services/Register.h"

#include "platform/core/Operations.h"
#include "platform/core/StateDump.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/EventChannel.h"
#include "platform/services/EventChannelListener.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/PublisherSdk.h"
#include "platform/services/SoundSettings.h"

namespace {
// Shows the values in memory, including those not yet flushed; All() loads the file if nothing has
// used the store before.
DumpValue DumpPreferences() {
  DumpValue out = DumpValue::MakeObject();
  for (const auto& [key, value] : PrefsStore::All()) out.Set(key, value);
  return out;
}

DumpValue DumpAnalytics() {
  DumpValue out = DumpValue::MakeArray();
  if (!Engine::HasCurrent()) return out;
  // GetSystem rather than PublisherSdk::Get(), which would add the system: taking a dump must not
  // change the engine. Without an engine or SDK the section is an empty array.
  const PublisherSdk* sdk = Engine::Current().GetSystem<PublisherSdk>();
  if (!sdk) return out;
  // ToJson() already returns JSON text, so it goes in raw.
  for (const AnalyticsEvent& e : sdk->events()) out.Push(DumpValue::Raw(e.ToJson()));
  return out;
}
}  // namespace

void RegisterServicesTypes() {
  TypeRegistry::RegisterAsset<EventChannel>();
  TypeRegistry::RegisterAsset<ColorEventChannel>();
  TypeRegistry::RegisterAsset<ObjectEventChannel>();
  TypeRegistry::RegisterComponent<EventChannelListener>();
  TypeRegistry::RegisterComponent<FeedbackPlayer>();
  TypeRegistry::RegisterComponent<SoundSettingsControl>();
  // Operations would be listed twice by a second call.
  if (!Operations::ExistsForType("FeedbackPlayer", "PlayFeedbacks")) {
    // PlayFeedbacks is overloaded; the cast picks the form without arguments.
    Operations::Register<FeedbackPlayer>("PlayFeedbacks",
                                         static_cast<void (FeedbackPlayer::*)()>(&FeedbackPlayer::PlayFeedbacks));
    Operations::Register<FeedbackPlayer>("StopFeedbacks", &FeedbackPlayer::StopFeedbacks);
    Operations::Register<SoundSettingsControl>("ToggleMute", &SoundSettingsControl::ToggleMute);
    Operations::Register<SoundSettingsControl>("Mute", &SoundSettingsControl::Mute);
    Operations::Register<SoundSettingsControl>("Unmute", &SoundSettingsControl::Unmute);
    Operations::Register<SoundSettingsControl>("ToggleMusic", &SoundSettingsControl::ToggleMusic);
  }
  StateDump::AddSection("preferences", DumpPreferences);
  StateDump::AddSection("analytics", DumpAnalytics);
}
