// The publisher's SDK as this build has it: a local stand-in with no network. It
// "initialises" after a short delay of unscaled time (or never, to exercise the
// loader's time-out), fires its initialised event once, and records the analytics
// calls: in memory for the state dump, and as one JSON line each in analytics.jsonl
// in the save directory ({"event", "args", "level", "time"}).
//
//   PublisherSdk& sdk = PublisherSdk::Get();
//   if (sdk.IsInitialized()) ... else sdk.SubscribeInitialized([] { ... });
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

struct AnalyticsEvent {
  std::string event;              // "LevelStarted", "TrackDesignEvent" ...
  std::vector<std::string> text;  // string arguments, in order
  bool hasValue = false;
  float value = 0.f;  // the number of a design event
  int level = -1;     // the level index when sent (-1: not known)
  double time = 0.0;  // unscaled seconds since start
  // The JSON line written to analytics.jsonl.
  std::string ToJson() const;
};

class PublisherSdk final : public EngineSystem {
 public:
  static constexpr const char* kLogFileName = "analytics.jsonl";
  // The log before its last start (see maxLogBytes).
  static constexpr const char* kOlderLogFileName = "analytics.1.jsonl";

  // The engine's SDK, added on first use.
  static PublisherSdk& Get();

  // Unscaled seconds from the SDK's creation to its initialisation.
  float initializeDelay = 0.3f;
  // Never initialise (a slow or failing SDK).
  bool neverInitialize = false;
  // The log's bound: past it the log starts again and the older part is kept as
  // kOlderLogFileName, so the two take at most twice this (a level writes about 460
  // bytes: 1 MB is some 2,000 levels).
  uint64_t maxLogBytes = uint64_t(1) << 20;
  // The room the log leaves free on its disk for the save beside it (a save and its
  // temporary copy take two blocks): below it the log stops writing.
  uint64_t reserveBytes = uint64_t(32) << 10;

  void BeginFrame() override;

  bool IsInitialized() const { return _initialized; }
  // The handler runs once, when the SDK finishes its start-up (not if it already has).
  int SubscribeInitialized(std::function<void()> handler);
  void UnsubscribeInitialized(int id);

  // Where the level index in each record comes from (the game installs it).
  void SetLevelIndexSource(std::function<int()> source) { _levelIndex = std::move(source); }

  // ---- the analytics calls ----
  void InitializeAnalytics();
  void MainMenuLoaded();
  void GameplayStarted();
  void LevelStarted(const std::string& levelId);
  void LevelFailed();
  void LevelCompleted();
  void TrackDesignEvent(const std::string& name, float value);

  bool analyticsInitialized() const { return _analyticsInitialized; }
  // The latest events, oldest first: at most kEventsInMemory (the file keeps them all),
  // so a run of thousands of levels does not grow with them.
  static constexpr size_t kEventsInMemory = 2048;
  const std::vector<AnalyticsEvent>& events() const { return _events; }
  // Records that could not be appended to the log file in this run (a write that
  // failed; not those left out to keep room for the save).
  int WriteFailures() const { return _writeFailures; }
  // Records left out of the log in this run to keep room for the save.
  int SkippedRecords() const { return _skipped; }

 private:
  void Record(AnalyticsEvent e);
  void WriteToLog(const std::string& line);

  bool _initialized = false;
  bool _analyticsInitialized = false;
  float _elapsed = 0.f;
  struct Handler {
    int id;
    std::function<void()> fn;
  };
  std::vector<Handler> _handlers;
  int _nextHandler = 0;
  std::function<int()> _levelIndex;
  std::vector<AnalyticsEvent> _events;
  bool _writeFailureReported = false;
  int _writeFailures = 0;
  bool _skipReported = false;
  int _skipped = 0;
  int64_t _logBytes = -1;  // the current log's size, read at the first record
};
