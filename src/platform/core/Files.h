// Reading files from outside with a bound, and writing files so that a failure is seen
// and leaves nothing behind. Every file the game reads from the command line or the
// save folder (scripts, recordings, saves, caches) and every file it writes
// (screenshots, the audio recording, the state dump, recordings, caches) goes through
// here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Files {

// Reads the whole of `path` into `text`, refusing a folder and anything longer than
// `maxBytes` (a device such as /dev/zero, or a file far larger than its kind can be);
// false with `error` naming the file and the reason.
bool ReadBounded(const std::string& path, size_t maxBytes, std::string& text, std::string& error);

// A file written through a temporary file beside it ("<path>.tmp.<pid>"): every write,
// the flush to disk and the close are checked, and only a file written in full is
// renamed over `path`. A writer that fails, or is dropped before Commit(), removes its
// temporary file, so a failed write never leaves a partial or empty file at `path`.
class AtomicWriter {
 public:
  AtomicWriter() = default;
  ~AtomicWriter();
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  // Creates the temporary file; false with `error` when the folder cannot take it.
  bool Open(const std::string& path, std::string& error);
  bool isOpen() const { return _fd >= 0; }
  // Appends; a failure is kept and reported by Commit().
  void Write(const void* data, size_t size);
  // Overwrites bytes already written (a header whose sizes are known at the end).
  void WriteAt(uint64_t offset, const void* data, size_t size);
  // Flushes to disk, closes and renames over the target; false with `error` (and no
  // file left at the target's place) when any step, or any earlier write, failed.
  bool Commit(std::string& error);
  // Drops the temporary file.
  void Abandon();

 private:
  std::string _path, _tmp;
  int _fd = -1;
  int _errno = 0;  // the first failure of a write
  uint64_t _written = 0;
};

// Writes `bytes` to `path` in one go through an AtomicWriter.
bool WriteAtomically(const std::string& path, const void* data, size_t size, std::string& error);
inline bool WriteAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  return WriteAtomically(path, bytes.data(), bytes.size(), error);
}

// Fault injection for tests: once this many bytes have been written through the
// writers above in this process, every further write fails as on a full disk
// (ENOSPC). A negative limit (the default) turns it off.
void SetWriteLimitForTesting(int64_t bytes);

}  // namespace Files
