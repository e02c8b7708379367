#include "platform/render/Mesh.h"

#include <sstream>

#include "platform/core/Engine.h"

void Mesh::Fields(FieldVisitor& v) {
  Visit(v, "vertices", vertices);
  Visit(v, "normals", normals);
  Visit(v, "colors", colors);
  Visit(v, "uv", uv);
  Visit(v, "boneIndices", boneIndices);
  Visit(v, "indices", indices);
  Visit(v, "subMeshes", subMeshes);
}

SubMesh Mesh::GetSubMesh(int i) const {
  if (subMeshes.empty()) return {0, int(indices.size())};
  // An index out of range gives an empty range, so callers draw or copy nothing.
  if (i < 0 || i >= int(subMeshes.size())) return {0, 0};
  return subMeshes[size_t(i)];
}

MeshBounds Mesh::bounds() const {
  MeshBounds b;
  if (vertices.empty()) return b;
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  b.min = b.max = vertices[0];
  for (const Vec3& p : vertices) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

// Replaces any existing normals. Vertices shared between triangles get a blended normal; faces
// look flat only when they have their own vertices.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0.f));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a < 0 || b < 0 || c < 0 || size_t(a) >= vertices.size() || size_t(b) >= vertices.size() ||
        size_t(c) >= vertices.size())
      continue;
    // Left unnormalised on purpose of weighting: its length is twice the triangle's area, so
    // larger faces count for more at a shared vertex.
    const Vec3 n = glm::cross(vertices[size_t(b)] - vertices[size_t(a)], vertices[size_t(c)] - vertices[size_t(a)]);
    normals[size_t(a)] += n;
    normals[size_t(b)] += n;
    normals[size_t(c)] += n;
  }
  for (Vec3& n : normals) {
    const float len = glm::length(n);
    // Unused vertices and those with only degenerate triangles sum to zero; they get up instead of
    // a division by zero.
    n = len > 0.f ? n / len : Vector3::up;
  }
  MarkChanged();
}

std::string Mesh::Validate() const {
  std::ostringstream out;
  const size_t n = vertices.size();
  auto checkLength = [&](const char* name, size_t len) {
    if (len != 0 && len != n) out << name << " has " << len << " entries, expected 0 or " << n << " (one a vertex); ";
  };
  checkLength("normals", normals.size());
  checkLength("colors", colors.size());
  checkLength("uv", uv.size());
  checkLength("boneIndices", boneIndices.size());
  if (indices.size() % 3 != 0) out << "indices has " << indices.size() << " entries, expected a multiple of 3; ";
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] < 0 || size_t(indices[i]) >= n) {
      out << "indices[" << i << "] is " << indices[i] << ", expected 0.." << (n ? n - 1 : 0) << "; ";
      // Only the first bad index is reported, to keep the message short.
      break;
    }
  }
  for (size_t s = 0; s < subMeshes.size(); ++s) {
    const SubMesh& sm = subMeshes[s];
    if (sm.indexStart < 0 || sm.indexCount < 0 || size_t(sm.indexStart + sm.indexCount) > indices.size() ||
        sm.indexCount % 3 != 0)
      out << "subMeshes[" << s << "] covers indices " << sm.indexStart << ".." << sm.indexStart + sm.indexCount
          << ", expected a range of whole triangles within 0.." << indices.size() << "; ";
  }
  std::string s = out.str();
  // Drops the trailing "; ", leaving an empty string when nothing was found.
  if (s.size() >= 2) s.resize(s.size() - 2);
  return s;
}

Mesh* Mesh::Copy(const Object* owner) const {
  Mesh* m = Engine::Current().CreateAsset<Mesh>(owner);
  m->name = name;
  m->vertices = vertices;
  m->normals = normals;
  m->colors = colors;
  m->uv = uv;
  m->boneIndices = boneIndices;
  m->indices = indices;
  m->subMeshes = subMeshes;
  // Fields does not visit the bind poses, so a copy made through it would lack them.
  m->bindposes = bindposes;
  return m;
}

Mesh* Mesh::Combine(const std::vector<CombineInstance>& parts, bool mergeSubMeshes, const Object* owner) {
  Mesh* out = Engine::Current().CreateAsset<Mesh>(owner);
  out->name = "Combined Mesh";
  // An array is written for all parts if at least one part has it, since it must stay one entry a
  // vertex. Parts without it are filled with up, white or zero.
  bool anyNormals = false, anyColors = false, anyUv = false;
  for (const CombineInstance& p : parts) {
    if (!p.mesh) continue;
    anyNormals |= !p.mesh->normals.empty();
    anyColors |= !p.mesh->colors.empty();
    anyUv |= !p.mesh->uv.empty();
  }
  for (const CombineInstance& p : parts) {
    const Mesh* m = p.mesh;
    if (!m) continue;
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
    // the direction (1, 1, 0) becomes (0.5, 1, 0), not (2, 1, 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.transform)));
    // Indices of this part are shifted by the vertices already written: after a 24-vertex cube,
    // index 0 becomes 24.
    const int base = int(out->vertices.size());
    // Only the vertices the chosen range uses are needed, but keeping them all keeps
    // indices simple; unused ones cost a little memory, never a wrong picture.
    for (size_t i = 0; i < m->vertices.size(); ++i) {
      out->vertices.push_back(Vec3(p.transform * Vec4(m->vertices[i], 1.f)));
      if (anyNormals) {
        Vec3 n = i < m->normals.size() ? normalMatrix * m->normals[i] : Vector3::up;
        const float len = glm::length(n);
        out->normals.push_back(len > 0.f ? n / len : Vector3::up);
      }
      if (anyColors) out->colors.push_back(i < m->colors.size() ? m->colors[i] : Color::White());
      if (anyUv) out->uv.push_back(i < m->uv.size() ? m->uv[i] : Vec2(0.f));
    }
    // A mirroring matrix turns triangles inside out; flip their winding back.
    const bool mirrored = glm::determinant(glm::mat3(p.transform)) < 0.f;
    const int first = p.subMeshIndex < 0 ? 0 : p.subMeshIndex;
    // A negative index covers every sub-mesh; a single index makes the loop below run once.
    const int last = p.subMeshIndex < 0 ? m->subMeshCount() - 1 : p.subMeshIndex;
    const int start = int(out->indices.size());
    for (int s = first; s <= last; ++s) {
      const SubMesh sm = m->GetSubMesh(s);
      for (int t = sm.indexStart; t + 2 < sm.indexStart + sm.indexCount; t += 3) {
        const size_t ti = size_t(t);
        if (ti + 2 >= m->indices.size()) break;
        out->indices.push_back(base + m->indices[ti]);
        // For a mirrored part 0, 1, 2 is written as 0, 2, 1.
        out->indices.push_back(base + m->indices[mirrored ? ti + 2 : ti + 1]);
        out->indices.push_back(base + m->indices[mirrored ? ti + 1 : ti + 2]);
      }
    }
    // Null parts add no entry, so later sub-meshes move up by one. When merging, the list stays
    // empty, which means one range over everything.
    if (!mergeSubMeshes) out->subMeshes.push_back({start, int(out->indices.size()) - start});
  }
  return out;
}

Mesh* Mesh::CreateCube() {
  Mesh* m = Engine::Current().CreateAsset<Mesh>();
  m->name = "Cube";
  m->closed = true;
  // Six faces, four vertices each, so that every face has its own flat normal.
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    const Vec3 a = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Vec3 u = glm::cross(n, a);
    const Vec3 w = glm::cross(n, u);
    const int base = int(m->vertices.size());
    const Vec3 c = n * 0.5f;
    const Vec3 corners[4] = {c - u * 0.5f - w * 0.5f, c + u * 0.5f - w * 0.5f, c + u * 0.5f + w * 0.5f,
                             c - u * 0.5f + w * 0.5f};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      m->vertices.push_back(corners[i]);
      m->normals.push_back(n);
      m->uv.push_back(uvs[i]);
    }
    for (int i : {0, 1, 2, 0, 2, 3}) m->indices.push_back(base + i);
  }
  return m;
}

Mesh* Mesh::CreatePlane(float size) {
  Mesh* m = Engine::Current().CreateAsset<Mesh>();
  m->name = "Plane";
  const float h = size * 0.5f;
  m->vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
  m->normals.assign(4, Vector3::up);
  m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The order 0, 2, 1 makes the edges' cross product point to +Y, matching the normals; 0, 1, 2
  // would point down.
  m->indices = {0, 2, 1, 0, 3, 2};
  return m;
}

Mesh* Mesh::CreateQuad() {
  Mesh* m = Engine::Current().CreateAsset<Mesh>();
  m->name = "Quad";
  m->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  m->normals.assign(4, Vector3::back);
  m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}
