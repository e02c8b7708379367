// What a navigation mesh is built from: walkable triangles, boxes that carve holes
// into the walkable surface, and the build settings. Level geometry arrives either as
// NavMeshSource boxes authored on level objects or as raw triangles made in code.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

// Recast's build parameters, in world units unless said otherwise. The defaults suit
// the game's figures: about one unit wide and two tall, walking on flat ground and
// gentle ramps. docs/navigation.md explains each one and what it costs.
struct NavBuildSettings {
  float agentRadius = 0.5f;     // the surface keeps this far from walls and obstacles
  float agentHeight = 2.f;      // minimum headroom
  float agentMaxClimb = 0.4f;   // steps up to this height are walkable
  float agentMaxSlope = 45.f;   // degrees; steeper triangles are not walkable
  float cellSize = 0.25f;       // horizontal voxel size; smaller is finer and slower
  float cellHeight = 0.2f;      // vertical voxel size
  float minRegionSize = 4.f;    // cells (side of a square); smaller islands are dropped
  float mergeRegionSize = 20.f; // cells; regions smaller than this merge into neighbours
  float maxEdgeLength = 12.f;   // longest polygon edge along a border (0 = no limit)
  float maxEdgeError = 1.3f;    // cells; how far a simplified border may stray
  float detailSampleDistance = 6.f;  // cells; 0 = no height detail
  float detailSampleMaxError = 1.f;  // cell heights
  bool monotonePartition = false;    // faster build, long thin polygons

  void Fields(FieldVisitor& v) {
    Visit(v, "agentRadius", agentRadius);
    Visit(v, "agentHeight", agentHeight);
    Visit(v, "agentMaxClimb", agentMaxClimb);
    Visit(v, "agentMaxSlope", agentMaxSlope);
    Visit(v, "cellSize", cellSize);
    Visit(v, "cellHeight", cellHeight);
    Visit(v, "minRegionSize", minRegionSize);
    Visit(v, "mergeRegionSize", mergeRegionSize);
    Visit(v, "maxEdgeLength", maxEdgeLength);
    Visit(v, "maxEdgeError", maxEdgeError);
    Visit(v, "detailSampleDistance", detailSampleDistance);
    Visit(v, "detailSampleMaxError", detailSampleMaxError);
    Visit(v, "monotonePartition", monotonePartition);
  }
};

enum class NavMeshSourceKind { Walkable, Obstacle };
template <>
struct EnumNames<NavMeshSourceKind> {
  static constexpr const char* names[] = {"Walkable", "Obstacle"};
};

// A box of level geometry in world space: walkable ground (its top is the surface)
// or an obstacle that carves its footprint, plus the agent radius, out of the surface.
struct NavMeshBox {
  NavMeshSourceKind kind = NavMeshSourceKind::Walkable;
  Vec3 center{0.f};
  Vec3 size{1.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};

  void Fields(FieldVisitor& v) {
    Visit(v, "kind", kind);
    Visit(v, "center", center);
    Visit(v, "size", size);
    Visit(v, "rotation", rotation);
  }
  // The eight corners, world space.
  void Corners(Vec3 out[8]) const;
};

// A prism that carves: a convex footprint on the ground plane (x, z) between two heights.
struct NavCarveVolume {
  std::vector<Vec2> footprint;  // convex, any winding
  float minY = 0.f;
  float maxY = 0.f;
};

struct NavMeshBuildInput {
  std::vector<Vec3> vertices;
  std::vector<int> indices;      // three a triangle
  std::vector<uint8_t> areas;    // one a triangle; 0 = not walkable, 1..63 walkable; empty = all walkable
  std::vector<NavCarveVolume> carve;

  // Adds a walkable box as twelve triangles, or an obstacle as a carve volume.
  void AddBox(const NavMeshBox& box);
  // Adds one walkable quad (four corners in order around it, either winding).
  void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, uint8_t area = 63);
  bool empty() const { return indices.empty(); }

 private:
  void PadAreas();
};
