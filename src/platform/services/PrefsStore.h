// The preferences store: integers by key, kept in prefs.json in the save directory
// (Application::persistentDataPath()). Values live in memory and reach the disk with
// Flush(). The file is read on first use.
//
// Saving is atomic: the new content goes to a temporary file of this writer's own
// (prefs.json.tmp.<pid>.<n>), is synced to disk and then renamed over prefs.json, and
// the directory is synced; a crash at any point leaves either the old file or the new
// one. A failed write removes its temporary file; those left by a killed writer are
// removed at the next load. The file carries a format version and a
// checksum of its values. A file that does not parse, fails its checksum or has an
// unknown version is moved aside as prefs.json.corrupt-N (the first free N), reported
// once through Log, and the store starts from defaults.
#pragma once

#include <map>
#include <string>

class PrefsStore {
 public:
  static constexpr int kVersion = 1;
  static constexpr const char* kFileName = "prefs.json";

  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  // Removes every key and writes the empty store at once, so a reset survives a quit.
  static void DeleteAll();
  // Writes the store to disk. False (reported through Log, once until a write works
  // again) when it could not.
  static bool Flush();
  // Flushes that failed since start; the app ends such a run with a failure status.
  static int WriteFailures();

  // Forgets the values in memory; the next call reads the file again (what a restart
  // does). Changing the save directory does this.
  static void Unload();
  static std::string FilePath();
  // Every stored value (the state dump).
  static const std::map<std::string, int>& All();

  // Test hook: makes Flush() stop after writing the temporary file and before the
  // rename, as a crash there would, and return false.
  static void SetInterruptBeforeRenameForTests(bool on);
};
