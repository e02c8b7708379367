// Bounded reads and checked writes: what the game reads from outside cannot exhaust
// memory, and a write that fails anywhere up to its close is reported and leaves no
// file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Files.h"
#include "platform/core/StateDump.h"

namespace {
namespace fs = std::filesystem;

struct Folder {
  fs::path dir = fs::temp_directory_path() / ("cs_files_" + std::to_string(::getpid()));
  Folder() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() {
    Files::SetWriteLimitForTesting(-1);
    fs::remove_all(dir);
  }
  size_t Count() const { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
};

std::string Text(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

TEST(Files, ReadsAreBounded) {
  Folder f;
  std::ofstream(f.dir / "small.txt") << "twelve bytes";
  std::ofstream(f.dir / "big.txt") << std::string(2000, 'x');
  struct Case {
    std::string path;
    size_t bound;
    bool ok;
    const char* error;
  } cases[] = {
      {(f.dir / "small.txt").string(), 12, true, ""},
      {(f.dir / "big.txt").string(), 1024, false, "big.txt: is 2000 bytes, more than the 1 KB"},
      {"/dev/zero", 1 << 20, false, "/dev/zero: goes on past 1 MB"},
      {f.dir.string(), 1024, false, ": is a folder, expected a file"},
      {(f.dir / "none.txt").string(), 1024, false, "none.txt: cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text, error;
    EXPECT_EQ(Files::ReadBounded(c.path, c.bound, text, error), c.ok) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    if (c.ok) EXPECT_EQ(text, "twelve bytes");
    else EXPECT_TRUE(text.empty());
  }
}

// A disk that fills at any byte of a file, its header rewritten at the end included:
// the writer says so and neither the file nor its temporary is left; the old file it
// was to replace stays as it was.
TEST(Files, AWriteThatFailsAnywhereLeavesNoFileAndKeepsTheOldOne) {
  Folder f;
  const fs::path target = f.dir / "out.bin";
  const std::string body(5000, 'b');
  for (int64_t limit : {0, 1, 4096, 5003}) {
    SCOPED_TRACE(limit);
    std::ofstream(target) << "old";
    Files::SetWriteLimitForTesting(limit);
    Files::AtomicWriter w;
    std::string error;
    ASSERT_TRUE(w.Open(target.string(), error)) << error;
    w.Write(body.data(), body.size());
    w.WriteAt(0, "HEAD", 4);
    EXPECT_FALSE(w.Commit(error));
    EXPECT_NE(error.find("out.bin' failed: No space left on device"), std::string::npos) << error;
    EXPECT_EQ(Text(target), "old");
    EXPECT_EQ(f.Count(), 1u) << "a temporary file was left";
    Files::SetWriteLimitForTesting(-1);
  }
  // With room, the header lands over the start and the file replaces the old one.
  Files::AtomicWriter w;
  std::string error;
  ASSERT_TRUE(w.Open(target.string(), error));
  w.Write(body.data(), body.size());
  w.WriteAt(0, "HEAD", 4);
  ASSERT_TRUE(w.Commit(error)) << error;
  EXPECT_EQ(Text(target), "HEAD" + body.substr(4));
  EXPECT_EQ(f.Count(), 1u);
  // A writer dropped before its commit leaves nothing new.
  {
    Files::AtomicWriter dropped;
    ASSERT_TRUE(dropped.Open((f.dir / "dropped.bin").string(), error));
    dropped.Write("x", 1);
  }
  EXPECT_EQ(f.Count(), 1u);
}

TEST(Files, TheStateDumpOnAFullDiskIsAFailureAndNoFile) {
  Folder f;
  const fs::path dump = f.dir / "state.json";
  StateDump::Clear();
  StateDump::AddSection("frame", [] { return DumpValue(int64_t(12)); });
  Files::SetWriteLimitForTesting(5);
  std::string error;
  EXPECT_FALSE(StateDump::WriteFile(dump.string(), &error));
  EXPECT_NE(error.find("state.json' failed"), std::string::npos) << error;
  EXPECT_EQ(f.Count(), 0u);
  Files::SetWriteLimitForTesting(-1);
  EXPECT_TRUE(StateDump::WriteFile(dump.string(), &error)) << error;
  EXPECT_NE(Text(dump).find("\"frame\""), std::string::npos);
  StateDump::Clear();
}
