/*
 * Reads whole files up to a size bound and writes files so that the target changes only once
 * everything has succeeded. A writer goes through Open, any number of Write and WriteAt calls,
 * then Commit; both kinds of write share one loop that retries interrupted calls and continues
 * after short ones. Write errors are held in the writer until Commit reports them. The write limit
 * and its byte count are shared by all writers in the process, with no locking.
 */
#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"

namespace {
int64_t g_writeLimit = -1;
int64_t g_writtenInProcess = 0;
uint64_t g_tmpCounter = 0;

std::string Reason(int err) { return std::strerror(err); }

// Uses a larger unit only when it divides evenly, so the bound in a message is exact: 2048 gives
// "2 KB", but 1536 stays "1536 bytes".
std::string Size(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

// Writes all of `size` bytes at the file's position (offset < 0) or at `offset`.
bool WriteAll(int fd, const void* data, size_t size, int64_t offset, int& err) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    size_t chunk = size - done;
    if (g_writeLimit >= 0) {
      if (g_writtenInProcess >= g_writeLimit) {
        err = ENOSPC;
        return false;
      }
      // Cuts the chunk to what the limit still allows, so the failure comes after a partial write,
      // as on a real disk. With a limit of 10 and 4 bytes written, a chunk of 8 becomes 6 and the
      // next pass fails.
      chunk = std::min<size_t>(chunk, size_t(g_writeLimit - g_writtenInProcess));
    }
    const ssize_t n = offset < 0 ? ::write(fd, p + done, chunk) : ::pwrite(fd, p + done, chunk, off_t(offset) + off_t(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    // Without this a call that makes no progress would loop forever.
    if (n == 0) {
      err = ENOSPC;
      return false;
    }
    done += size_t(n);
    g_writtenInProcess += n;
  }
  return true;
}
}  // namespace

bool Files::ReadBounded(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Quoted(path, 200) + ": cannot be opened (" + Reason(errno) + ")";
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = Quoted(path, 200) + ": is a folder, expected a file";
    return false;
  }
  // A regular file says its size; a device or a pipe is read until the bound.
  if (S_ISREG(st.st_mode) && uintmax_t(st.st_size) > maxBytes) {
    ::close(fd);
    error = Quoted(path, 200) + ": is " + std::to_string(uintmax_t(st.st_size)) + " bytes, more than the " + Size(maxBytes) +
            " such a file may have";
    return false;
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved before close(), which may overwrite errno.
      const int err = errno;
      ::close(fd);
      text.clear();
      error = Quoted(path, 200) + ": cannot be read (" + Reason(err) + ")";
      return false;
    }
    if (n == 0) break;
    // Still needed after the size check above, since a device reports no useful size and a regular
    // file can grow while it is read. Checking before the append keeps `text` within the bound.
    if (text.size() + size_t(n) > maxBytes) {
      ::close(fd);
      text.clear();
      error = Quoted(path, 200) + ": goes on past " + Size(maxBytes) + ", more than such a file may have";
      return false;
    }
    text.append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

// ---- AtomicWriter ------------------------------------------------------------------

Files::AtomicWriter::~AtomicWriter() { Abandon(); }

bool Files::AtomicWriter::Open(const std::string& path, std::string& error) {
  Abandon();
  _path = path;
  _errno = 0;
  _written = 0;
  // A device or a pipe (/dev/stdout, /dev/null) is written as it stands: there is
  // nothing to rename over it.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    _fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (_fd < 0) {
      error = "cannot write '" + Quoted(path, 200) + "': " + Reason(errno);
      return false;
    }
    return true;
  }
  // The process id and counter keep concurrent writers apart, and staying in the target's folder
  // lets rename() work within one file system.
  _tmp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++g_tmpCounter);
  _errno = 0;
  _written = 0;
  _fd = ::open(_tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (_fd < 0) {
    error = "cannot write '" + Quoted(path, 200) + "': " + Reason(errno);
    // Forget the name, or Abandon() would unlink a file this writer did not create.
    _tmp.clear();
    return false;
  }
  return true;
}

void Files::AtomicWriter::Write(const void* data, size_t size) {
  if (_fd < 0 || _errno != 0) return;
  int err = 0;
  if (!WriteAll(_fd, data, size, -1, err)) _errno = err;
  _written += size;
}

void Files::AtomicWriter::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (_fd < 0 || _errno != 0) return;
  int err = 0;
  // A write at an offset leaves the file position alone, so later Write() calls still append.
  if (!WriteAll(_fd, data, size, int64_t(offset), err)) _errno = err;
}

bool Files::AtomicWriter::Commit(std::string& error) {
  if (_fd < 0) {
    error = "cannot write '" + Quoted(_path, 200) + "': it was not opened";
    return false;
  }
  int err = _errno;
  // The disk may only say it is full when the data is flushed, or at the close.
  if (err == 0 && ::fsync(_fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
  if (::close(_fd) != 0 && err == 0) err = errno;
  _fd = -1;
  // `_tmp` is empty for a device or pipe, which has nothing to rename.
  if (err == 0 && !_tmp.empty() && std::rename(_tmp.c_str(), _path.c_str()) != 0) err = errno;
  if (err != 0) {
    if (!_tmp.empty()) ::unlink(_tmp.c_str());
    _tmp.clear();
    error = "writing '" + Quoted(_path, 200) + "' failed: " + Reason(err) + " (nothing was written there)";
    return false;
  }
  _tmp.clear();
  return true;
}

void Files::AtomicWriter::Abandon() {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
  if (!_tmp.empty()) ::unlink(_tmp.c_str());
  _tmp.clear();
}

bool Files::WriteAtomically(const std::string& path, const void* data, size_t size, std::string& error) {
  AtomicWriter w;
  if (!w.Open(path, error)) return false;
  w.Write(data, size);
  return w.Commit(error);
}

void Files::SetWriteLimitForTesting(int64_t bytes) {
  g_writeLimit = bytes;
  // Restarts the count, so the limit applies to bytes written from this call on.
  g_writtenInProcess = 0;
}
