/*
 * Keeps a map of integers in memory and mirrors it to one JSON file. The public calls that touch
 * values go through EnsureLoaded first, which reads the file once and falls back to an empty map
 * when it cannot be used. Changes stay in memory until Flush writes the whole map to a temporary
 * file, syncs it and renames it over the old one. Parse and Flush share ValuesText and Checksum,
 * so the text that is hashed must be built the same way on both sides.
 */
#include "platform/services/PrefsStore.h"
#include "platform/services/SaveStorage.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/services/AppInfo.h"

namespace fs = std::filesystem;

namespace {
// The largest save file read (a save is a few hundred bytes).
constexpr size_t kMaxFileBytes = size_t(1) << 20;
std::map<std::string, int> g_values;
// Set even when the load fails, so a bad file is handled once; Unload clears it to force another
// read.
bool g_loaded = false;
bool g_interruptBeforeRename = false;
// Silences repeated log lines while writes keep failing; a Flush that succeeds arms it again. The
// failure count below goes on rising meanwhile.
bool g_writeFailureReported = false;
int g_writeFailures = 0;
// Makes temporary names differ between Flush calls of one process, as the process id does between
// processes.
uint64_t g_tmpCounter = 0;

// FNV-1a, 64 bits: enough to catch a truncated or hand-edited file.
std::string Checksum(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Sixteen hex digits, zero-padded, plus the terminator.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// The text the checksum covers. The map is sorted and dump() adds no spaces, so equal values give
// equal text, such as {"a":1,"b":2}, however the file itself is laid out.
std::string ValuesText(const std::map<std::string, int>& values) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : values) j[k] = v;
  return j.dump();
}

// Reads `path` into `out`; false with the reason when the content cannot be trusted.
bool Parse(const std::string& text, std::map<std::string, int>& out, std::string& why) {
  // With exceptions off, broken input comes back as a discarded value instead of throwing.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    why = "not valid JSON";
    return false;
  }
  if (!j.is_object()) {
    why = "expected a JSON object at the top";
    return false;
  }
  auto version = j.find("version");
  if (version == j.end() || !version->is_number_integer()) {
    why = "\"version\": expected an integer";
    return false;
  }
  if (version->get<int64_t>() != PrefsStore::kVersion) {
    why = "\"version\": expected " + std::to_string(PrefsStore::kVersion) + ", found " + version->dump();
    return false;
  }
  auto values = j.find("values");
  if (values == j.end() || !values->is_object()) {
    why = "\"values\": expected an object of integers";
    return false;
  }
  // Collected apart from `out`, which is assigned only after the checksum passes, so a rejected
  // file leaves the caller's map as it was.
  std::map<std::string, int> read;
  for (auto it = values->begin(); it != values->end(); ++it) {
    // Checked at 64 bits before narrowing: 2147483648 rejects the file instead of wrapping to a
    // negative int.
    if (!it->is_number_integer() || it->get<int64_t>() < std::numeric_limits<int>::min() ||
        it->get<int64_t>() > std::numeric_limits<int>::max()) {
      why = "\"values." + it.key() + "\": expected a 32-bit integer, found " + it->dump();
      return false;
    }
    read[it.key()] = int(it->get<int64_t>());
  }
  auto sum = j.find("checksum");
  if (sum == j.end() || !sum->is_string()) {
    why = "\"checksum\": expected a string";
    return false;
  }
  // Hashes the values as read back, not the file's bytes: changed indentation still passes, a
  // changed number does not.
  if (sum->get<std::string>() != Checksum(ValuesText(read))) {
    why = "\"checksum\": does not match the values (the file was damaged or edited)";
    return false;
  }
  out = std::move(read);
  return true;
}

// A rename would replace an existing target, so the search for a free number is what preserves
// earlier damaged files: with .corrupt-1 present, this one becomes .corrupt-2.
void SetAside(const std::string& path, const std::string& why) {
  std::string backup;
  for (int n = 1;; ++n) {
    backup = path + ".corrupt-" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(backup, ec)) break;
  }
  std::error_code ec;
  fs::rename(path, backup, ec);
  if (ec)
    Log::Warning("prefs: '" + path + "': " + why + "; it could not be moved aside (" + ec.message() +
                 "); starting from defaults");
  else
    Log::Warning("prefs: '" + path + "': " + why + "; kept as '" + backup + "', starting from defaults");
}

// Temporary files of writers that died before their rename (a crash, a kill): named
// "<file>.tmp.<pid>.<n>", removed once no process of that id is alive.
void RemoveStaleTemporaries(const std::string& dir) {
  std::error_code ec;
  const std::string prefix = std::string(PrefsStore::kFileName) + ".tmp.";
  // The error-code forms don't throw; a folder that doesn't exist yet just ends the loop.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // strtol stops at the next dot, so "prefs.json.tmp.4321.7" gives 4321.
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // kill() gives zero and negative ids a process-group meaning, so they must not reach it.
    if (pid <= 0 || pid == long(::getpid())) continue;
    // Signal 0 delivers nothing and only tests for the process. An error other than ESRCH, such as
    // EPERM, can mean it exists under another user.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // its writer may still be busy
    std::error_code rm;
    fs::remove(it->path(), rm);
  }
}

void EnsureLoaded() {
  if (g_loaded) return;
  g_loaded = true;
  g_values.clear();
  const std::string path = PrefsStore::FilePath();
  std::error_code ec;
  RemoveStaleTemporaries(Application::persistentDataPath());
  if (fs::is_directory(path, ec)) {
    Log::Error("prefs: '" + path + "' is a folder, where the save file should be; remove or rename it. Starting "
               "from defaults, and progress cannot be saved");
    return;
  }
  if (!fs::exists(path, ec)) return;  // a fresh install
  // A save holds a few dozen integers; anything far larger is not one of ours, and is
  // set aside unread rather than read into memory.
  std::string text, why;
  if (!Files::ReadBounded(path, kMaxFileBytes, text, why)) {
    // The wording of the reason tells an unreadable file, which stays where it is, from an
    // oversized one, which is moved aside. This text has to match what Files reports.
    if (why.find(": cannot be ") != std::string::npos) {
      Log::Warning("prefs: '" + path + "' cannot be read; starting from defaults");
      return;
    }
    SetAside(path, "larger than a save can be");
    return;
  }
  if (!Parse(text, g_values, why)) {
    g_values.clear();
    SetAside(path, why);
  }
}

// write() may take only part of the text: if 200 of 300 bytes go out, the next round starts at
// byte 200 with 100 left. An interrupted call is retried.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// Reads errno for the message, so callers must set or restore it just before. Returns false so
// that Flush can return the call directly.
bool Fail(const std::string& what) {
  ++g_writeFailures;
  if (!g_writeFailureReported)
    Log::Error("prefs: " + what + ": " + std::strerror(errno) + "; progress is kept in memory only");
  g_writeFailureReported = true;
  return false;
}
}  // namespace

// Joined without a separator, so the data path has to end with one.
std::string PrefsStore::FilePath() { return Application::persistentDataPath() + kFileName; }

int PrefsStore::GetInt(const std::string& key, int defaultValue) {
  EnsureLoaded();
  auto it = g_values.find(key);
  return it == g_values.end() ? defaultValue : it->second;
}

void PrefsStore::SetInt(const std::string& key, int value) {
  EnsureLoaded();
  g_values[key] = value;
}

bool PrefsStore::HasKey(const std::string& key) {
  EnsureLoaded();
  return g_values.count(key) != 0;
}

void PrefsStore::DeleteKey(const std::string& key) {
  EnsureLoaded();
  g_values.erase(key);
}

void PrefsStore::DeleteAll() {
  EnsureLoaded();
  g_values.clear();
  Flush();
}

// A reference to the live map: later SetInt and DeleteKey calls show through it, and Unload
// empties it.
const std::map<std::string, int>& PrefsStore::All() {
  EnsureLoaded();
  return g_values;
}

// Changes not yet flushed are lost here.
void PrefsStore::Unload() {
  g_loaded = false;
  g_values.clear();
}

void PrefsStore::SetInterruptBeforeRenameForTests(bool on) { g_interruptBeforeRename = on; }

int PrefsStore::WriteFailures() { return g_writeFailures; }

bool PrefsStore::Flush() {
  EnsureLoaded();
  const std::string dir = Application::persistentDataPath();
  const std::string path = FilePath();
  // Each writer has its own temporary file, so two games on one save folder never
  // write into or rename each other's.
  const std::string tmp = path + ".tmp." + std::to_string(long(::getpid())) + "." + std::to_string(++g_tmpCounter);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    // The filesystem library reports through `ec`, while Fail reads errno.
    errno = ec.value();
    return Fail("cannot create the save directory '" + dir + "'");
  }
  if (fs::is_directory(path, ec)) {
    errno = EISDIR;
    return Fail("cannot replace '" + path + "', a folder stands where the save file should be");
  }

  nlohmann::json j;
  j["version"] = kVersion;
  j["values"] = nlohmann::json::parse(ValuesText(g_values));
  j["checksum"] = Checksum(ValuesText(g_values));
  const std::string text = j.dump(2) + "\n";

  // O_TRUNC matters when an earlier process with the same id left a file of this name.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail("cannot write '" + tmp + "'");
  // Synced before the rename, so the final name never points at content still waiting to be
  // written.
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  // close() and unlink() may overwrite errno before Fail reports it.
  const int savedErrno = errno;
  ::close(fd);
  if (!written) {
    ::unlink(tmp.c_str());  // a half-written file helps no one (and fills a full disk)
    errno = savedErrno;
    return Fail("cannot write '" + tmp + "'");
  }
  // Leaves the temporary file behind and doesn't count as a write failure.
  if (g_interruptBeforeRename) return false;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int renameErrno = errno;
    ::unlink(tmp.c_str());
    errno = renameErrno;
    return Fail("cannot replace '" + path + "'");
  }
  // The rename itself reaches the disk only when the directory is synced.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so failing to open the folder doesn't fail the Flush.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  SaveStorage::Written();
  g_writeFailureReported = false;
  return true;
}
