// The Recast pipeline for one tile: rasterise the walkable triangles into voxels,
// drop spans an agent cannot stand in, carve obstacles, shrink the walkable area by
// the agent radius, partition it into regions, trace and simplify their borders,
// triangulate into convex polygons with height detail, and pack a Detour tile.
#include "platform/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

// Collects Recast's error messages so a failed build can say why.
class BuildContext final : public rcContext {
 public:
  // Passing true enables logging; with it off, rcContext would not call doLog at all.
  BuildContext() : rcContext(true) {}
  std::string errors;

 protected:
  // Keeps errors only and joins them with semicolons, so several from one build fit in a single
  // message.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors.empty()) errors += "; ";
    errors.append(msg, size_t(len));
  }
};

// A voxel grid larger than this would take seconds and hundreds of megabytes.
constexpr long long kMaxGridCells = 25'000'000;

// Recast has a separate free function for each structure. The overloads let one deleter serve them
// all, so an early return from BuildTile releases whatever was built so far.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastDeleter>;

// Stream formatting drops trailing zeros: 0.25 stays "0.25", where std::to_string gives
// "0.250000".
std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Reports the first setting that breaks its lower bound, by field name. An inclusive rule accepts
// the bound itself: an agentRadius of 0 passes, but a cellSize of 0 does not, since BuildTile
// divides by it.
bool CheckSettings(const NavBuildSettings& s, std::string& error) {
  struct Rule {
    const char* name;
    float value;
    float min;
    bool inclusive;
  };
  const Rule rules[] = {
      {"agentRadius", s.agentRadius, 0.f, true},
      {"agentHeight", s.agentHeight, 0.f, false},
      {"agentMaxClimb", s.agentMaxClimb, 0.f, true},
      {"agentMaxSlope", s.agentMaxSlope, 0.f, true},
      {"cellSize", s.cellSize, 0.f, false},
      {"cellHeight", s.cellHeight, 0.f, false},
      {"minRegionSize", s.minRegionSize, 0.f, true},
      {"mergeRegionSize", s.mergeRegionSize, 0.f, true},
      {"maxEdgeLength", s.maxEdgeLength, 0.f, true},
      {"maxEdgeError", s.maxEdgeError, 0.f, true},
      {"detailSampleDistance", s.detailSampleDistance, 0.f, true},
      {"detailSampleMaxError", s.detailSampleMaxError, 0.f, true},
  };
  for (const Rule& r : rules) {
    // The finite test comes first because infinity would pass a check that has only a lower bound.
    const bool ok = std::isfinite(r.value) && (r.inclusive ? r.value >= r.min : r.value > r.min);
    if (!ok) {
      error = std::string("settings.") + r.name + " must be " + (r.inclusive ? "at least " : "above ") +
              Num(r.min) + " (is " + Num(r.value) + ")";
      return false;
    }
  }
  // Recast compares the upward part of a triangle's normal with the cosine of this angle. At 90
  // degrees that is zero, and walls would begin to count as ground.
  if (s.agentMaxSlope >= 90.f) {
    error = "settings.agentMaxSlope must be below 90 degrees (is " + Num(s.agentMaxSlope) + ")";
    return false;
  }
  return true;
}

// Checks the arrays before BuildTile hands them to Recast as bare pointers, where a bad index
// would read outside the vertices. The message names the first offending element.
bool CheckInput(const NavMeshBuildInput& in, std::string& error) {
  if (in.indices.empty()) {
    error = "no walkable geometry (no triangles)";
    return false;
  }
  if (in.indices.size() % 3 != 0) {
    error = "indices must come in threes (has " + std::to_string(in.indices.size()) + ")";
    return false;
  }
  for (size_t i = 0; i < in.vertices.size(); ++i) {
    const Vec3& v = in.vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      error = "vertices[" + std::to_string(i) + "] is not a finite point";
      return false;
    }
  }
  for (size_t i = 0; i < in.indices.size(); ++i) {
    if (in.indices[i] < 0 || size_t(in.indices[i]) >= in.vertices.size()) {
      error = "indices[" + std::to_string(i) + "] = " + std::to_string(in.indices[i]) + " is not a vertex (there are " +
              std::to_string(in.vertices.size()) + ")";
      return false;
    }
  }
  const size_t tris = in.indices.size() / 3;
  // Recast reads one area for each triangle, so a shorter list would be read past its end. An
  // empty list is allowed and leaves the choice to the slope alone.
  if (!in.areas.empty() && in.areas.size() != tris) {
    error = "areas must have one entry a triangle (" + std::to_string(tris) + "), has " +
            std::to_string(in.areas.size());
    return false;
  }
  for (size_t i = 0; i < in.areas.size(); ++i) {
    if (in.areas[i] > RC_WALKABLE_AREA) {
      error = "areas[" + std::to_string(i) + "] = " + std::to_string(in.areas[i]) + " is above 63";
      return false;
    }
  }
  for (size_t i = 0; i < in.carve.size(); ++i) {
    const NavCarveVolume& c = in.carve[i];
    // The negated comparison also refuses NaN heights.
    if (c.footprint.size() < 3 || !(c.maxY >= c.minY)) {
      error = "carve[" + std::to_string(i) + "] needs a footprint of at least 3 points and maxY >= minY";
      return false;
    }
  }
  return true;
}

}  // namespace

// The tile is written only as the last step, so on failure the caller's vector keeps its old
// contents and error says why. On success error is left untouched.
bool NavMeshBuilder::BuildTile(const NavMeshBuildInput& in, const NavBuildSettings& s, std::vector<uint8_t>& tile,
                               std::string& error) {
  if (!CheckSettings(s, error) || !CheckInput(in, error)) return false;

  const int nverts = int(in.vertices.size());
  const int ntris = int(in.indices.size() / 3);
  // There is a first vertex to point at: CheckInput required at least one index and found each
  // index inside the array. Recast reads the vertices as a plain run of floats, so Vec3 must stay
  // three packed floats.
  const float* verts = &in.vertices[0].x;
  const int* tris = in.indices.data();

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the voxel agent is never smaller or more
  // agile than the settings say. The defaults give 10 cells of height, 2 of climb and 2 of radius;
  // a radius of 0.6 would take 3 cells, or 0.75 units.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = s.maxEdgeError;
  // The settings give the side of a square but Recast wants an area in cells: 4 becomes 16, and 20
  // becomes 400.
  cfg.minRegionArea = int(s.minRegionSize * s.minRegionSize);
  cfg.mergeRegionArea = int(s.mergeRegionSize * s.mergeRegionSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // A distance under 0.9 cells switches height sampling off. Otherwise it turns into world units:
  // 6 cells of 0.25 are 1.5 units.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  // Measured in 64 bits, with the same rounding as rcCalcGridSize, before that function stores the
  // size in ints. At a cellSize of 0.25, ground of 1000 x 1000 units makes 16 million cells and
  // passes; 1500 x 1500 makes 36 million and is refused.
  const long long gw = (long long)((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs + 0.5f);
  const long long gh = (long long)((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs + 0.5f);
  if (gw * gh > kMaxGridCells) {
    error = "the geometry spans " + std::to_string(gw) + " x " + std::to_string(gh) + " cells at cellSize " +
            Num(cfg.cs) + "; raise settings.cellSize or split the level (at most " + std::to_string(kMaxGridCells) +
            " cells)";
    return false;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Ground narrower than half a cell rounds to no cells: 0.1 / 0.25 + 0.5 is 0.9, cut to 0.
  if (cfg.width < 1 || cfg.height < 1) {
    error = "the geometry has no extent on the ground plane";
    return false;
  }

  BuildContext ctx;
  // Reads the context at the moment of failure, so Recast's own errors join the step's name. It
  // returns false so that a step can return its result directly.
  auto fail = [&](const char* step) {
    error = std::string(step) + " failed" + (ctx.errors.empty() ? "" : ": " + ctx.errors);
    return false;
  };

  // 1. Rasterise. Triangles take their authored area, then lose it when too steep.
  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("allocating the voxel grid");
  // The zero fill matters: rcMarkWalkableTriangles sets only the triangles gentle enough to walk
  // and leaves the steep ones as they were.
  std::vector<unsigned char> areas(size_t(ntris), 0);
  if (in.areas.empty()) {
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
  } else {
    areas.assign(in.areas.begin(), in.areas.end());
    rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
  }
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb))
    return fail("rasterising");

  // 2. Drop what an agent cannot use: spans under low ceilings, ledges, and keep low
  // curbs walkable.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  // These two must follow the curb filter, which can make spans walkable again; run earlier, their
  // removals could be undone by it.
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("compacting the voxels");
  // The later stages read only the compact form, so the voxel grid is freed now to lower the peak
  // memory use.
  solid.reset();

  // 3. Carve obstacles before eroding, so the agent radius is kept from them too.
  for (const NavCarveVolume& c : in.carve) {
    // The footprint's second coordinate is world z, so it goes into the third slot; the height
    // slot is ignored, as the vertical range is passed separately. With the default settings, a
    // box standing at height 0 carves from -0.6 up to its top.
    std::vector<float> poly;
    for (const Vec2& p : c.footprint) poly.insert(poly.end(), {p.x, 0.f, p.y});
    // Reach one climb below the box so ground just under its bottom is carved as well.
    rcMarkConvexPolyArea(&ctx, poly.data(), int(c.footprint.size()), c.minY - s.agentMaxClimb - cfg.ch, c.maxY,
                         RC_NULL_AREA, *chf);
  }
  // From here on the surface marks where an agent's centre may be. With the default radius of 0.5,
  // passages less than 1 unit wide close up.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding by the agent radius");

  // 4. Regions.
  if (s.monotonePartition) {
    // The border size of 0 suits a single tile, which has no neighbours to overlap. This partition
    // needs no distance field.
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
      return fail("building regions");
  } else {
    // rcBuildRegions grows its regions from the distance field, so the field has to exist first.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("building regions");
  }

  // 5. Borders, polygons, height detail.
  RcPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("tracing contours");
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("building polygons");
  // Recast can succeed with an empty mesh, so this case gets its own message before Detour refuses
  // to pack it.
  if (pmesh->npolys == 0) {
    error = "no walkable surface is left (the ground is too steep, too small for the agent, or carved away)";
    return false;
  }
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("building height detail");

  // Recast puts the polygons and their height detail one cell above the voxel tops;
  // take that back (here and in the tile's origin below) so a flat floor's surface lies
  // on the floor, not a cell above it.
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch;

  // Every walkable polygon gets flag 1: Detour's default filter skips polygons without flags.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] != RC_NULL_AREA ? 1 : 0;

  // Zeroed, so fields not set below keep their empty meaning: no off-mesh connections, and tile
  // position 0, 0.
  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike their namesakes in cfg, which count cells.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  std::memcpy(p.bmin, pmesh->bmin, sizeof(p.bmin));
  std::memcpy(p.bmax, pmesh->bmax, sizeof(p.bmax));
  // Polygon vertices are stored as cell counts from this origin, so lowering it moves them all.
  // The detail vertices are world positions and had to be lowered one by one above.
  p.bmin[1] -= cfg.ch;
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  // The tree lets Detour's searches by box skip polygons far from the point asked about.
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    error = "packing the Detour tile failed (" + std::to_string(pmesh->nverts) + " vertices, " +
            std::to_string(pmesh->npolys) + " polygons; at most 65535 vertices a tile)";
    return false;
  }
  tile.assign(data, data + size);
  // Detour allocated the block itself, so it must go back through dtFree, once the bytes have been
  // copied.
  dtFree(data);
  return true;
}
