#include "platform/services/PublisherSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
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

namespace {
// Free bytes for an unprivileged writer on the file system holding `dir`; the largest
// number when it cannot be told (the write then says whether there was room).
uint64_t FreeBytes(const std::string& dir) {
  struct statvfs st {};
  if (::statvfs(dir.c_str(), &st) != 0) return UINT64_MAX;
  return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

// Appends `line` to `path`; false with errno set when any byte could not be written.
bool AppendLine(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      // A record cut short would be a broken line: take it back off.
      struct stat st {};
      if (done > 0 && ::fstat(fd, &st) == 0) (void)::ftruncate(fd, st.st_size - off_t(done));
      ::close(fd);
      errno = err;
      return false;
    }
    done += size_t(n);
  }
  return ::close(fd) == 0;
}
}  // namespace

void PublisherSdk::Record(AnalyticsEvent e) {
  e.level = _levelIndex ? _levelIndex() : -1;
  e.time = Time::unscaledTime();
  WriteToLog(e.ToJson() + '\n');
  if (_events.size() >= kEventsInMemory) _events.erase(_events.begin(), _events.begin() + kEventsInMemory / 2);
  _events.push_back(std::move(e));
}

void PublisherSdk::WriteToLog(const std::string& line) {
  const std::string dir = Application::persistentDataPath();
  const std::string path = dir + kLogFileName;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The log shares the disk with the save: it never takes the room the save needs.
  // Below the reserve it stops (said once) and the events stay in memory; that is the
  // log keeping out of progress's way, not a failure.
  if (FreeBytes(dir) < reserveBytes + line.size()) {
    ++_skipped;
    if (!_skipReported)
      Log::Warning("analytics: the disk holding '" + path + "' has less than " + std::to_string(reserveBytes >> 10) +
                   " KB free; the analytics log stops here so that progress can still be saved (events are kept in "
                   "memory only)");
    _skipReported = true;
    return;
  }
  // A log past its bound starts again, the older part kept as one earlier file, so the
  // two never pass twice the bound.
  if (_logBytes < 0) {
    const uintmax_t size = std::filesystem::file_size(path, ec);
    _logBytes = ec ? 0 : int64_t(size);
  }
  if (_logBytes > 0 && uint64_t(_logBytes) + line.size() > maxLogBytes) {
    const std::string older = dir + kOlderLogFileName;
    std::filesystem::rename(path, older, ec);
    if (!ec) _logBytes = 0;
  }
  if (AppendLine(path, line)) {
    _logBytes += int64_t(line.size());
    return;
  }
  ++_writeFailures;
  if (!_writeFailureReported)
    Log::Error("analytics: cannot append to '" + path + "' (" + std::strerror(errno) +
               "); analytics events are kept in memory only (progress is saved apart from them)");
  _writeFailureReported = true;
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
