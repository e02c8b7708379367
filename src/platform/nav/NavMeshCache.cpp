#include "platform/nav/NavMeshCache.h"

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
constexpr uint32_t kBuildVersion = 2;
constexpr char kMagic[4] = {'C', 'S', 'N', 'V'};

struct FileHeader {
  char magic[4];
  uint32_t version;
  uint64_t hash;
  uint64_t size;
  uint64_t checksum;
};

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof(v));
  }
};

uint64_t Checksum(const std::vector<uint8_t>& d) {
  Fnv f;
  f.Bytes(d.data(), d.size());
  return f.h;
}

struct Cache {
  std::unordered_map<uint64_t, std::shared_ptr<const std::vector<uint8_t>>> entries;
  std::string dir;
  NavMeshCache::Stats stats;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

// The file's length, so a size field larger than the file is refused before it is
// allocated.
uint64_t FileBytes(const std::string& path) {
  std::error_code ec;
  const uintmax_t n = std::filesystem::file_size(path, ec);
  return ec ? 0 : uint64_t(n);
}

// Reads a cached tile; false when absent. A damaged file is reported and ignored.
bool ReadFile(const std::string& path, uint64_t hash, std::vector<uint8_t>& out) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  std::ifstream f(path, std::ios::binary);
  FileHeader h{};
  const char* problem = nullptr;
  if (!f.read(reinterpret_cast<char*>(&h), sizeof(h))) {
    problem = "shorter than its header";
  } else if (std::memcmp(h.magic, kMagic, 4) != 0) {
    problem = "not a navigation cache file (bad magic)";
  } else if (h.version != kBuildVersion || h.hash != hash) {
    problem = "made by another build or for other input";
  } else if (h.size == 0 || h.size > (1ull << 31)) {
    problem = "its size field is out of range";
  } else if (h.size > FileBytes(path) - sizeof(h)) {
    problem = "shorter than its size field says";
  } else {
    out.resize(size_t(h.size));
    if (!f.read(reinterpret_cast<char*>(out.data()), std::streamsize(h.size)))
      problem = "shorter than its size field says";
    else if (Checksum(out) != h.checksum)
      problem = "its checksum does not match (damaged)";
  }
  if (problem) {
    Log::Warning("navigation cache " + path + ": " + problem + "; rebuilding it");
    out.clear();
    return false;
  }
  return true;
}

// Writes atomically: a temporary file, flushed to disk, renamed over the old one.
void WriteFile(const std::string& path, uint64_t hash, const std::vector<uint8_t>& data) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    Log::Warning("navigation cache " + path + ": cannot write (" + std::strerror(errno) + "); kept in memory only");
    return;
  }
  FileHeader h{};
  std::memcpy(h.magic, kMagic, 4);
  h.version = kBuildVersion;
  h.hash = hash;
  h.size = data.size();
  h.checksum = Checksum(data);
  bool ok = std::fwrite(&h, sizeof(h), 1, f) == 1 && std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    Log::Warning("navigation cache " + path + ": writing failed; kept in memory only");
  }
}
}  // namespace

uint64_t NavMeshCache::HashInput(const NavMeshBuildInput& in, const NavBuildSettings& s) {
  Fnv f;
  f.Value(kBuildVersion);
  f.Value(in.vertices.size());
  f.Bytes(in.vertices.data(), in.vertices.size() * sizeof(Vec3));
  f.Value(in.indices.size());
  f.Bytes(in.indices.data(), in.indices.size() * sizeof(int));
  f.Value(in.areas.size());
  f.Bytes(in.areas.data(), in.areas.size());
  f.Value(in.carve.size());
  for (const NavCarveVolume& c : in.carve) {
    f.Value(c.footprint.size());
    f.Bytes(c.footprint.data(), c.footprint.size() * sizeof(Vec2));
    f.Value(c.minY);
    f.Value(c.maxY);
  }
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
  hash = HashInput(input, settings);
  if (auto it = c.entries.find(hash); it != c.entries.end()) {
    ++c.stats.memoryHits;
    return it->second;
  }
  auto tile = std::make_shared<std::vector<uint8_t>>();
  if (!c.dir.empty() && ReadFile(PathFor(hash), hash, *tile)) {
    ++c.stats.diskHits;
  } else {
    ++c.stats.builds;
    if (!NavMeshBuilder::BuildTile(input, settings, *tile, error)) return nullptr;
    if (!c.dir.empty()) WriteFile(PathFor(hash), hash, *tile);
  }
  c.entries[hash] = tile;
  return tile;
}

void NavMeshCache::SetDirectory(const std::string& dir) { TheCache().dir = dir; }
const std::string& NavMeshCache::directory() { return TheCache().dir; }

std::string NavMeshCache::PathFor(uint64_t hash) {
  char name[32];
  std::snprintf(name, sizeof(name), "%016llx.navtile", static_cast<unsigned long long>(hash));
  return (std::filesystem::path(TheCache().dir) / name).string();
}

void NavMeshCache::Clear() {
  TheCache().entries.clear();
  TheCache().stats = {};
}

const NavMeshCache::Stats& NavMeshCache::stats() { return TheCache().stats; }
