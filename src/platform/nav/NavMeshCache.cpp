/*
 * Finds a finished tile by the hash of its input and settings, going from the cheapest source to
 * the dearest: the map in memory, the baked folder, the cache folder, and last a fresh Recast
 * build. A tile found on disk or built is put in the map, and a built one is also written to the
 * cache folder when one is set. One Cache object holds the map, both folder names and the counters
 * for the whole process. Set the folders before the first Get that should use them, since a tile
 * already in memory is served without looking at the disk.
 */
#include "platform/nav/NavMeshCache.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/nav/NavMeshBuilder.h"

namespace {
// Bump when the build pipeline or the tile layout changes, so old entries miss.
constexpr uint32_t kBuildVersion = 3;
constexpr char kMagic[4] = {'C', 'S', 'N', 'V'};

// Written and read as raw memory: 4 + 4 + 3 * 8 = 32 bytes. Changing a field's order or size
// changes the file format, so it needs a new kBuildVersion. The hash is stored as well as used in
// the name, so a renamed file is refused.
struct FileHeader {
  char magic[4];
  uint32_t version;
  uint64_t hash;
  uint64_t size;
  uint64_t checksum;
};

// FNV-1a scheme: XOR a byte in, then multiply, wrapping at 64 bits. The state carries over between
// calls, so feeding data in pieces gives the same result as feeding it at once, and order matters.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) {
    // Hashes the object's memory as it lies, so T must have no padding; counts and indices are
    // cast to fixed-width types before they get here.
    Bytes(&v, sizeof(v));
  }
};

uint64_t Checksum(const std::vector<uint8_t>& d) {
  Fnv f;
  f.Bytes(d.data(), d.size());
  return f.h;
}

// An empty folder name switches that folder off in Get. Entries are shared and const, so a tile
// handed out survives Clear and no holder can change it for another.
struct Cache {
  std::unordered_map<uint64_t, std::shared_ptr<const std::vector<uint8_t>>> entries;
  std::string dir;
  std::string baked;
  NavMeshCache::Stats stats;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

std::string BakedPath(uint64_t hash) {
  return (std::filesystem::path(TheCache().baked) / NavMeshCache::FileName(hash)).string();
}

// The file's length, so a size field larger than the file is refused before it is
// allocated.
uint64_t FileBytes(const std::string& path) {
  std::error_code ec;
  const uintmax_t n = std::filesystem::file_size(path, ec);
  return ec ? 0 : uint64_t(n);
}

// Reads a tile file; false when absent or damaged, with what is wrong in `problem`.
bool ReadFile(const std::string& path, uint64_t hash, std::vector<uint8_t>& out, std::string& problem) {
  problem.clear();
  std::error_code ec;
  // False with an empty problem means the file is absent, which ReadReported passes over without a
  // warning.
  if (!std::filesystem::exists(path, ec)) return false;
  std::ifstream f(path, std::ios::binary);
  FileHeader h{};
  if (!f.read(reinterpret_cast<char*>(&h), sizeof(h))) {
    problem = "shorter than its header";
  } else if (std::memcmp(h.magic, kMagic, 4) != 0) {
    problem = "not a navigation cache file (bad magic)";
  } else if (h.version != kBuildVersion || h.hash != hash) {
    problem = "made by another build or for other input";
  } else if (h.size == 0 || h.size > (1ull << 31)) {
    problem = "its size field is out of range";
  } else if (h.size > FileBytes(path) - sizeof(h)) {
    // The 32 header bytes do not count as tile data: a 132-byte file may claim at most 100.
    problem = "shorter than its size field says";
  } else {
    out.resize(size_t(h.size));
    if (!f.read(reinterpret_cast<char*>(out.data()), std::streamsize(h.size)))
      problem = "shorter than its size field says";
    else if (Checksum(out) != h.checksum)
      problem = "its checksum does not match (damaged)";
  }
  // A short read or a bad checksum leaves bytes in the buffer; clearing it means Get hands an
  // empty one to its next source.
  if (!problem.empty()) {
    out.clear();
    return false;
  }
  return true;
}

// A cached or baked tile; a damaged file is reported once and ignored.
bool ReadReported(const char* what, const std::string& path, uint64_t hash, std::vector<uint8_t>& out) {
  std::string problem;
  if (ReadFile(path, hash, out, problem)) return true;
  if (!problem.empty()) Log::Warning(std::string(what) + " " + path + ": " + problem + "; rebuilding it");
  return false;
}

// Writes atomically: a temporary file, flushed to disk, renamed over the old one.
bool WriteFile(const std::string& path, uint64_t hash, const std::vector<uint8_t>& data, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Sits in the target's own folder, because a rename replaces a file in one step only within one
  // file system.
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    error = std::string("cannot write (") + std::strerror(errno) + ")";
    return false;
  }
  FileHeader h{};
  std::memcpy(h.magic, kMagic, 4);
  h.version = kBuildVersion;
  h.hash = hash;
  h.size = data.size();
  h.checksum = Checksum(data);
  bool ok = std::fwrite(&h, sizeof(h), 1, f) == 1 && std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // The calls stand to the left of "&& ok" so that they run even after an earlier failure; the
  // other way round, a failed write would leave the file open.
  ok = std::fflush(f) == 0 && ok;
  // fflush only hands the data to the kernel. It has to reach the disk before the rename, or a
  // crash could leave the final name on an incomplete file.
  ok = ::fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    error = "writing failed";
    return false;
  }
  return true;
}

// A coordinate on the hash's millimetre grid (1/1024 unit); -0 and 0 are one value.
float OnGrid(float x) {
  // The result stays in grid units: 1.5 becomes 1536 and 0.0001 becomes 0. -0.0001 rounds to -0,
  // which compares equal to 0 but has other bytes and would hash differently.
  const float q = std::nearbyint(x * 1024.f);
  return q == 0.f ? 0.f : q;
}
}  // namespace

uint64_t NavMeshCache::HashInput(const NavMeshBuildInput& in, const NavBuildSettings& s) {
  // Counts as 64 bits and points on the grid: the same key on every platform.
  Fnv f;
  // Each list is preceded by its length, so items cannot slide from one list into the next and
  // still give the same bytes.
  auto count = [&f](size_t n) { f.Value(uint64_t(n)); };
  auto point = [&f](float x) { f.Value(OnGrid(x)); };
  f.Value(kBuildVersion);
  count(in.vertices.size());
  for (const Vec3& v : in.vertices) {
    point(v.x);
    point(v.y);
    point(v.z);
  }
  count(in.indices.size());
  for (int i : in.indices) f.Value(int32_t(i));
  count(in.areas.size());
  f.Bytes(in.areas.data(), in.areas.size());
  count(in.carve.size());
  for (const NavCarveVolume& c : in.carve) {
    count(c.footprint.size());
    for (const Vec2& p : c.footprint) {
      point(p.x);
      point(p.y);
    }
    point(c.minY);
    point(c.maxY);
  }
  // Settings are hashed by their exact bits, not on the grid, so the slightest change gives a new
  // key. Reordering this list changes every key, and existing files then miss.
  const float fields[] = {s.agentRadius,   s.agentHeight,     s.agentMaxClimb, s.agentMaxSlope,
                          s.cellSize,      s.cellHeight,      s.minRegionSize, s.mergeRegionSize,
                          s.maxEdgeLength, s.maxEdgeError,    s.detailSampleDistance, s.detailSampleMaxError};
  f.Bytes(fields, sizeof(fields));
  f.Value(uint8_t(s.monotonePartition));
  return f.h;
}

std::shared_ptr<const std::vector<uint8_t>> NavMeshCache::Get(const NavMeshBuildInput& input,
                                                              const NavBuildSettings& settings, uint64_t& hash,
                                                              std::string& error) {
  Cache& c = TheCache();
  // Set before any lookup, so the caller has the key even when the build fails.
  hash = HashInput(input, settings);
  if (auto it = c.entries.find(hash); it != c.entries.end()) {
    ++c.stats.memoryHits;
    return it->second;
  }
  auto tile = std::make_shared<std::vector<uint8_t>>();
  if (!c.baked.empty() && ReadReported("baked navigation mesh", BakedPath(hash), hash, *tile)) {
    ++c.stats.bakedHits;
  } else if (!c.dir.empty() && ReadReported("navigation cache", PathFor(hash), hash, *tile)) {
    ++c.stats.diskHits;
  } else {
    ++c.stats.builds;
    // A failed build leaves the map untouched, so the same input is tried again on the next call.
    if (!NavMeshBuilder::BuildTile(input, settings, *tile, error)) return nullptr;
    std::string why;
    // This also replaces a damaged file in the cache folder. A failed write costs only the disk
    // copy; the tile is still returned.
    if (!c.dir.empty() && !WriteFile(PathFor(hash), hash, *tile, why))
      Log::Warning("navigation cache " + PathFor(hash) + ": " + why + "; kept in memory only");
  }
  c.entries[hash] = tile;
  return tile;
}

void NavMeshCache::SetDirectory(const std::string& dir) { TheCache().dir = dir; }
const std::string& NavMeshCache::directory() { return TheCache().dir; }

std::string NavMeshCache::FileName(uint64_t hash) {
  char name[32];
  // Zero-padded to 16 digits, so 0xab gives "00000000000000ab.navtile": 24 characters and the
  // terminator, within the 32.
  std::snprintf(name, sizeof(name), "%016llx.navtile", static_cast<unsigned long long>(hash));
  return name;
}

std::string NavMeshCache::PathFor(uint64_t hash) {
  return (std::filesystem::path(TheCache().dir) / FileName(hash)).string();
}

void NavMeshCache::SetBakedDirectory(const std::string& dir) { TheCache().baked = dir; }
const std::string& NavMeshCache::bakedDirectory() { return TheCache().baked; }

bool NavMeshCache::ReadTile(const std::string& path, uint64_t hash, std::vector<uint8_t>& out, std::string& problem) {
  return ReadFile(path, hash, out, problem);
}

bool NavMeshCache::WriteTile(const std::string& path, uint64_t hash, const std::vector<uint8_t>& data,
                             std::string& error) {
  return WriteFile(path, hash, data, error);
}

// Neither looks in the map nor stores the result there, and leaves the counters alone.
bool NavMeshCache::BuildNow(const NavMeshBuildInput& input, const NavBuildSettings& settings,
                            std::vector<uint8_t>& out, std::string& error) {
  return NavMeshBuilder::BuildTile(input, settings, out, error);
}

// Both folder settings stay, so the next Get may still find its tile on disk.
void NavMeshCache::Clear() {
  TheCache().entries.clear();
  TheCache().stats = {};
}

const NavMeshCache::Stats& NavMeshCache::stats() { return TheCache().stats; }
