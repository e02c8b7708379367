/*
 * Waits out a start-up delay in unscaled time, then calls the subscribed handlers, and logs
 * analytics events. The public analytics calls build an event with Make and pass it to Record,
 * which stamps it with level and time, appends it to the log file and keeps it in memory.
 * Recording does not depend on initialisation, so events sent during the delay are logged too.
 */
#include "platform/services/PublisherSdk.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/AppInfo.h"

std::string AnalyticsEvent::ToJson() const {
  nlohmann::json args = nlohmann::json::array();
  for (const std::string& s : text) args.push_back(s);
  // The number follows the strings: a design event "Shop" with value 2 gives args ["Shop",2.0].
  if (hasValue) args.push_back(value);
  nlohmann::json j;
  j["event"] = event;
  j["args"] = std::move(args);
  j["level"] = level;
  j["time"] = time;
  return j.dump();
}

PublisherSdk& PublisherSdk::Get() {
  Engine& e = Engine::Current();
  if (auto* s = e.GetSystem<PublisherSdk>()) return *s;
  return *e.AddSystem<PublisherSdk>();
}

void PublisherSdk::BeginFrame() {
  if (_initialized || neverInitialize) return;
  _elapsed += Time::unscaledDeltaTime();
  // The tolerance absorbs rounding in the sum: 18 frames of 1/60 s reach a 0.3 s delay even if
  // they add up to a hair less.
  if (_elapsed + 1e-5f < initializeDelay) return;
  // Set before the handlers run, so one that asks IsInitialized() gets true.
  _initialized = true;
  // Handlers may unsubscribe (or subscribe) while the event runs.
  std::vector<Handler> handlers = _handlers;
  // Walks the copy but checks the live list: a handler removed by an earlier one is skipped, and
  // one added meanwhile is not called.
  for (const Handler& h : handlers) {
    bool still = false;
    for (const Handler& cur : _handlers) still = still || cur.id == h.id;
    if (still) h.fn();
  }
}

int PublisherSdk::SubscribeInitialized(std::function<void()> handler) {
  // Ids start at 1 and are not reused.
  _handlers.push_back({++_nextHandler, std::move(handler)});
  return _nextHandler;
}

void PublisherSdk::UnsubscribeInitialized(int id) {
  std::erase_if(_handlers, [id](const Handler& h) { return h.id == id; });
}

void PublisherSdk::Record(AnalyticsEvent e) {
  e.level = _levelIndex ? _levelIndex() : -1;
  e.time = Time::unscaledTime();
  const std::string dir = Application::persistentDataPath();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::ofstream out(dir + kLogFileName, std::ios::app);
  // Flushed here: a full disk shows only when the buffer is written out.
  if (out) out << e.ToJson() << '\n' << std::flush;
  // Each failed append is counted, but only the first is logged.
  if (!out || ec) {
    ++_writeFailures;
    if (!_writeFailureReported)
      Log::Error(std::string("analytics: cannot append to '") + dir + kLogFileName +
                 "'; events are kept in memory only");
    _writeFailureReported = true;
  }
  // Dropping the older half at once (1024 of 2048) means the shift happens once per 1024 records,
  // not on each.
  if (_events.size() >= kEventsInMemory) _events.erase(_events.begin(), _events.begin() + kEventsInMemory / 2);
  _events.push_back(std::move(e));
}

namespace {
AnalyticsEvent Make(const char* event, std::string text = {}, bool hasValue = false, float value = 0.f) {
  AnalyticsEvent e;
  e.event = event;
  // An empty text adds no argument, so LevelStarted("") logs empty args.
  if (!text.empty()) e.text.push_back(std::move(text));
  e.hasValue = hasValue;
  e.value = value;
  return e;
}
}  // namespace

void PublisherSdk::InitializeAnalytics() {
  _analyticsInitialized = true;
  Record(Make("InitializeAnalytics"));
}
void PublisherSdk::MainMenuLoaded() { Record(Make("MainMenuLoaded")); }
void PublisherSdk::GameplayStarted() { Record(Make("GameplayStarted")); }
void PublisherSdk::LevelStarted(const std::string& levelId) { Record(Make("LevelStarted", levelId)); }
void PublisherSdk::LevelFailed() { Record(Make("LevelFailed")); }
void PublisherSdk::LevelCompleted() { Record(Make("LevelCompleted")); }
void PublisherSdk::TrackDesignEvent(const std::string& name, float value) {
  Record(Make("TrackDesignEvent", name, true, value));
}
