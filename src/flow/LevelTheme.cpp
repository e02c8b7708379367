#include "flow/LevelTheme.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ViewVolume.h"

#include <cmath>

namespace {

// How far the far ground reaches from the level's ground: past every camera's far
// plane, so its outer edge is never seen.
constexpr float kFarGroundReach = 1000.f;
// It tucks this far under the ground's edge and this much lower, so the seam between
// the two shows no sky through rounding and the overlap never fights for depth.
constexpr float kFarGroundTuck = 0.5f;
constexpr float kFarGroundDrop = 0.02f;

// The level's ground is a box of some 80 units. Seen from the player's spot its far
// and side edges lie nearer than the fog's end, so the green ends on a line that bends
// down towards the sides against the sky's horizon colour. A flat frame of the ground's
// material round the box (a square with the box's top cut out), out past the camera's
// reach, carries the ground to the horizon, where the fog has turned it into the
// horizon's colour. It has no collider and no navigation data: only the look changes.
void AddFarGround(GameObject* level, MeshRenderer* ground) {
  const Mesh* mesh = ground->mesh.get();
  if (!mesh || mesh->vertices.empty()) return;
  Transform* t = ground->transform();
  // Only a level ground (no tilt) has a top face the frame can meet.
  const Vec3 up = t->TransformDirection(Vector3::up);
  if (std::abs(up.y) < 0.999f * glm::length(up)) return;
  const MeshBounds box = ViewVolume::WorldBox(t->localToWorldMatrix(), mesh->bounds());
  const Vec3 lo = box.min, hi = box.max;
  const float y = hi.y - kFarGroundDrop;
  const float x0 = lo.x + kFarGroundTuck, x1 = hi.x - kFarGroundTuck;
  const float z0 = lo.z + kFarGroundTuck, z1 = hi.z - kFarGroundTuck;
  if (x0 >= x1 || z0 >= z1) return;
  const float cx = (lo.x + hi.x) * 0.5f, cz = (lo.z + hi.z) * 0.5f;
  const float r = kFarGroundReach;

  GameObject* far = GameObject::Create("FarGround", level->transform());
  far->layer = ground->gameObject()->layer;
  far->transform()->SetPosition({0.f, 0.f, 0.f});
  far->transform()->SetRotation(Quat(1.f, 0.f, 0.f, 0.f));
  Mesh* m = Engine::Current().CreateAsset<Mesh>(far);
  m->name = "FarGround";
  // Inner corners 0-3 (the box's top, tucked in), outer 4-7, both counter-clockwise
  // seen from above.
  m->vertices = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1},
                 {cx - r, y, cz - r}, {cx + r, y, cz - r}, {cx + r, y, cz + r}, {cx - r, y, cz + r}};
  m->normals.assign(8, Vector3::up);
  for (int side = 0; side < 4; ++side) {
    const int a = side, b2 = (side + 1) % 4;
    for (int i : {a, a + 4, b2 + 4, a, b2 + 4, b2}) m->indices.push_back(i);
  }
  m->MarkChanged();
  auto* r2 = far->AddComponent<MeshRenderer>();
  r2->mesh = m;
  r2->materials = ground->materials;
  r2->castShadows = false;
}

}  // namespace

void LevelTheme::Fields(FieldVisitor& v) {
  Visit(v, "skyMaterial", skyMaterial);
  Visit(v, "fogColor", fogColor);
  Visit(v, "fogStart", fogStart);
  Visit(v, "fogEnd", fogEnd);
  Visit(v, "ambientLight", ambientLight);
  Visit(v, "sunColor", sunColor);
  Visit(v, "sunIntensity", sunIntensity);
  Visit(v, "sunRotation", sunRotation);
  Visit(v, "groundMaterial", groundMaterial);
  Visit(v, "music", music);
}

void LevelTheme::Apply(GameObject* level) const {
  // Another sound named as music would loop a bang; such a theme keeps what plays.
  if (IsMusic(music)) Audio::PlayMusic(music);
  if (!skyMaterial) return;
  RenderSettings::skybox = skyMaterial.get();
  RenderSettings::fogColor = fogColor;
  RenderSettings::fog = fogEnd > fogStart;
  RenderSettings::fogStartDistance = fogStart;
  RenderSettings::fogEndDistance = fogEnd;
  RenderSettings::ambientLight = ambientLight;
  // The ground's colour tints the ambient light from below.
  RenderSettings::groundColor = groundMaterial ? groundMaterial->color : Color{0.5f, 0.5f, 0.5f, 1.f};
  if (Light* sun = Light::main()) {
    sun->color = sunColor;
    sun->intensity = sunIntensity;
    sun->transform()->SetEulerAngles(sunRotation);
  }
  if (!level) return;
  const int ground = Layers::NameToLayer("Ground");
  if (ground < 0) return;
  for (Renderer* r : level->GetComponentsInChildren<Renderer>(true)) {
    if (r->gameObject()->layer != ground) continue;
    // The ground only receives shadows: everything stands on it and nothing below it
    // is seen, so its depth in the shadow map would shadow nothing. Left out, the map
    // is not filled with it every frame, and the pixels away from the real casters
    // skip the shadow look-up.
    r->castShadows = false;
    if (groundMaterial)
      for (AssetRef<Material>& m : r->materials) m = groundMaterial.get();
  }
  bool hasFarGround = false;
  for (Transform* child : level->transform()->children())
    if (child->gameObject()->name == "FarGround") hasFarGround = true;
  if (hasFarGround) return;
  // The widest level ground is carried out to the horizon.
  MeshRenderer* widest = nullptr;
  float widestArea = 0.f;
  for (MeshRenderer* r : level->GetComponentsInChildren<MeshRenderer>(true)) {
    if (r->gameObject()->layer != ground || !r->mesh.get()) continue;
    const Vec3 size = ViewVolume::WorldBox(r->transform()->localToWorldMatrix(), r->mesh->bounds()).size();
    if (size.x * size.z > widestArea) widestArea = size.x * size.z, widest = r;
  }
  if (widest) AddFarGround(level, widest);
}
