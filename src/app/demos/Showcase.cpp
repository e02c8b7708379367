/*
 * Builds a demo scene in code, object by object, and runs the two behaviours that move in it. The
 * burst's Start fills parallel arrays in which index i is the same voxel throughout, then hands
 * them to the physics world's debris if there is one. From then on a non-zero _group decides who
 * moves the voxels: Update steps them itself only while it is zero, and LateUpdate either copies
 * the debris poses back or draws the cubes. The orbit derives its position from an angle alone, so
 * the scene builder can ask for the starting point before the first update.
 */
#include "app/demos/Showcase.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelDebris.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OutlineEffect.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ShapePolygon.h"
#include "platform/render/ShapeQuad.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/render/TrailRenderer.h"
#include "platform/services/DebrisRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
// Where the voxels burst from, and the ground they land on.
constexpr Vec3 kBurstOrigin{1.5f, 3.f, 15.f};
// Used only by the burst's own motion in Update, when no debris group exists.
constexpr float kGravity = 9.81f;

// The unit cube mesh is made on first use and shared by later boxes, while each box gets a
// material of its own. No collider is added, so the boxes are scenery that loose voxels pass
// through.
GameObject* MakeBox(const char* name, const Vec3& position, const Vec3& scale, const Color& color, bool lit = true) {
  static Ref<Mesh> cube;
  if (!cube) cube = Mesh::CreateCube();
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  go->transform()->SetLocalScale(scale);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = cube.get();
  r->SetMaterial(0, Material::Create(lit ? "Lit" : "Unlit", color));
  return go;
}

// A round white dot with a soft edge, for the sprite.
Texture* MakeDotTexture() {
  auto* t = Engine::Current().CreateAsset<Texture>();
  t->name = "Dot";
  constexpr int n = 64;
  std::vector<uint8_t> px(size_t(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Samples at pixel centres and maps them to -1..1, so the dot is symmetric: x = 0 gives
      // -0.984 and x = 63 gives 0.984.
      const float dx = (float(x) + 0.5f) / n * 2.f - 1.f, dy = (float(y) + 0.5f) / n * 2.f - 1.f;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Opaque up to d = 0.875, then a linear fade to zero at d = 1; d = 0.9375 gives 0.5. The
      // corners lie beyond 1, and the clamp keeps their negative values from wrapping in the cast
      // to a byte.
      const float a = Mathf::Clamp01((1.f - d) * 8.f);
      uint8_t* p = &px[(size_t(y) * n + size_t(x)) * 4];
      // Colour stays white even where alpha is zero, so filtering across the edge blends in no
      // darker colour.
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(a * 255.f);
    }
  t->SetPixels(n, n, std::move(px));
  return t;
}
}  // namespace

// ---- voxel burst ----------------------------------------------------------------

void ShowcaseVoxelBurst::Start() {
  const Color colors[] = {{0.95f, 0.2f, 0.2f, 1.f}, {0.2f, 0.55f, 0.95f, 1.f}, {0.98f, 0.8f, 0.15f, 1.f},
                          {0.3f, 0.85f, 0.4f, 1.f}};
  // Slots in _material index this list, so it must hold exactly one entry per colour, even if
  // Start runs again.
  _materials.clear();
  for (const Color& c : colors) _materials.push_back(Material::Create("Unlit", c));
  _cube = Mesh::CreateCube();
  // A negative count becomes zero here; cast directly to size_t it would turn into a huge size.
  const size_t n = size_t(std::max(0, count));
  _position.resize(n);
  _velocity.resize(n);
  _spinAxis.resize(n);
  _spin.resize(n);
  _material.resize(n);
  for (size_t i = 0; i < n; ++i) {
    _position[i] = kBurstOrigin + Random::insideUnitSphere() * 0.8f;
    Vec3 dir = Random::onUnitSphere();
    // Folds the lower half of the sphere upwards and adds a lift, so each throw rises: a level
    // direction ends up with y = 0.3 / 1.044, about 0.29, after normalising. The lift also keeps
    // the length above zero for the division. At speed 5 the throws run from 2 to 5 units a
    // second.
    dir.y = std::abs(dir.y) + 0.3f;
    _velocity[i] = glm::normalize(dir) * speed * Random::Range(0.4f, 1.f);
    _spinAxis[i] = Random::onUnitSphere();
    _spin[i] = Random::Range(0.f, 360.f);
    _material[i] = Random::Range(0, int(_materials.size()));
  }
  // With a physics world the cubes are real loose voxels on the Bullet library; without one they
  // fly on the simple motion below.
  _group = 0;
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    std::vector<Quat> rotations(n);
    for (size_t i = 0; i < n; ++i) rotations[i] = QuatAngleAxis(_spin[i], _spinAxis[i]);
    const Vec3 half(voxelSize * 0.5f);
    VoxelDebris& debris = world->debris();
    // The single half extent serves the whole group, as all voxels have the same size. The throws
    // that follow are velocity times mass, an impulse that gives each voxel its _velocity whatever
    // the mass setting is.
    _group = debris.Spawn(_position, rotations, std::span<const Vec3>(&half, 1), _material);
    // Each voxel gets its own throw, so the burst spreads like a spray rather than a shell.
    for (size_t i = 0; i < n; ++i) debris.ReleaseVoxel(_group, int(i), _velocity[i] * debris.settings.voxelMass);
    // The debris renderer draws them with these materials, by slot.
    DebrisRenderer& drawer = DebrisRenderer::Get();
    // Slot k must match the index stored in _material, or the voxels would take each other's
    // colours.
    for (size_t k = 0; k < _materials.size(); ++k) drawer.SetMaterial(int(k), _materials[k].get());
  }
}

// The debris lives in the physics world, not in this component, so it has to be removed
// explicitly. The world may already be gone by then, and a zero _group means nothing was spawned.
void ShowcaseVoxelBurst::OnDestroy() {
  if (PhysicsWorld* world = PhysicsWorld::Current(); world && _group) world->debris().Remove(_group);
}

void ShowcaseVoxelBurst::Update() {
  if (_group) return;  // the debris moves them
  const float dt = Time::deltaTime();
  const float half = voxelSize * 0.5f;
  for (size_t i = 0; i < _position.size(); ++i) {
    Vec3& p = _position[i];
    Vec3& v = _velocity[i];
    // Velocity changes before position, so a resting cube dips below its rest height again each
    // frame and keeps meeting the ground branch, which is what goes on slowing it.
    v.y -= kGravity * dt;
    p += v * dt;
    // The ground is y = 0 and p is the cube's centre, so it rests at half its size, 0.09 by
    // default; its tilt is ignored.
    if (p.y < half) {
      // A soft bounce with friction, so the pile settles within a few seconds.
      p.y = half;
      // Landing at -5 rebounds at 1.5, while anything slower than 1 stops dead, which ends the
      // series of ever smaller hops. The sideways factor applies per frame of contact, not per
      // second: a speed of 3 falls below 0.05 after 12 such frames.
      v.y = v.y < -1.f ? -v.y * 0.3f : 0.f;
      v.x *= 0.7f;
      v.z *= 0.7f;
    }
    // The threshold stops the turning once a cube has all but come to rest, since the friction
    // only shrinks the speed and does not set it to zero.
    if (glm::length(v) > 0.05f) _spin[i] += 400.f * dt;
  }
}

void ShowcaseVoxelBurst::LateUpdate() {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (world && _group && world->debris().Exists(_group)) {
    // The debris renderer draws them; mirror the poses so tests and tools can read
    // where the voxels are.
    const VoxelDebris& debris = world->debris();
    const VoxelDebris::Range r = debris.GroupRange(_group);
    const auto first = size_t(r.first), n = size_t(r.count);
    // Matrices() is indexed across groups, so this group starts at r.first: with first = 500,
    // voxel 3 is entry 503. Column 3 of a matrix is its translation. Both bounds are tested so
    // that neither array is overrun; _velocity and _spin keep their starting values on this path.
    for (size_t i = 0; i < n && i < _position.size(); ++i) _position[i] = Vec3(debris.Matrices()[first + i][3]);
    return;
  }
  RenderSystem* rs = Engine::Current().GetSystem<RenderSystem>();
  if (!rs || !_cube) return;
  std::vector<Material*> mats;
  // Same order as _materials, because _material[i] picks the entry for cube i.
  for (auto& m : _materials) mats.push_back(m.get());
  _matrices.resize(_position.size());
  const Mat4 scale = glm::scale(Mat4(1.f), Vec3(voxelSize));
  // Read right to left: the unit cube is scaled to voxelSize, turned about its own centre, then
  // moved. Turning after the move would swing it round the world origin.
  for (size_t i = 0; i < _position.size(); ++i)
    _matrices[i] = glm::translate(Mat4(1.f), _position[i]) * glm::mat4_cast(QuatAngleAxis(_spin[i], _spinAxis[i])) * scale;
  rs->DrawInstancedByMaterial(_cube.get(), mats, _matrices, _material);
}

// ---- orbit ----------------------------------------------------------------------

Vec3 ShowcaseOrbit::PositionAt(float degrees) const {
  // Angle 0 lies on +x and 90 on +z, at the constant height of centre.
  const float a = degrees * Mathf::Deg2Rad;
  return centre + Vec3(std::cos(a), 0.f, std::sin(a)) * radius;
}

void ShowcaseOrbit::Update() {
  // Scaled by frame time, so the default 90 degrees a second takes 4 s a lap at any frame rate.
  // The angle may grow past 360, as sine and cosine repeat.
  angle += degreesPerSecond * Time::deltaTime();
  transform()->SetPosition(PositionAt(angle));
}

// ---- the scene -----------------------------------------------------------------

void BuildShowcaseScene(const ShowcaseOptions& options) {
  RenderSettings::skybox.Reset();
  RenderSettings::skyTopColor = {0.22f, 0.45f, 0.85f, 1.f};
  RenderSettings::fogColor = {0.78f, 0.82f, 0.9f, 1.f};
  // Horizon and lower sky share the fog colour, so distant ground fades into the sky with no
  // visible edge.
  RenderSettings::skyHorizonColor = RenderSettings::fogColor;
  RenderSettings::skyBottomColor = RenderSettings::fogColor;
  RenderSettings::fog = true;
  RenderSettings::fogStartDistance = 12.f;
  RenderSettings::fogEndDistance = 70.f;
  RenderSettings::ambientLight = {0.42f, 0.44f, 0.5f, 1.f};

  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 55.f;
  camera->farClipPlane = 500.f;
  cam->transform()->SetPosition({0.f, 4.f, -9.f});
  cam->transform()->SetEulerAngles({12.f, 0.f, 0.f});

  GameObject* sun = GameObject::Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->intensity = 0.9f;
  light->color = {1.f, 0.96f, 0.88f, 1.f};
  sun->transform()->SetEulerAngles({50.f, -35.f, 0.f});

  GameObject* ground = GameObject::Create("Ground");
  auto* gr = ground->AddComponent<MeshRenderer>();
  gr->mesh = Mesh::CreatePlane(600.f);
  gr->SetMaterial(0, Material::Create("Lit", {0.46f, 0.62f, 0.36f, 1.f}));
  gr->castShadows = false;  // it only receives them; keeping it out of the shadow map saves a full-map fill
  // A thin slab under the plane for the loose voxels to land on.
  auto* floor = ground->AddComponent<BoxCollider>();
  // One unit thick and centred at -0.5, so its top is at y = 0, level with the visible plane and
  // with the ground the burst's own motion uses.
  floor->size = {600.f, 1.f, 600.f};
  floor->center = {0.f, -0.5f, 0.f};

  // Each box's height is half its scale, 0.9 for 1.8, so it stands on the ground.
  MakeBox("RedBox", {-3.5f, 0.9f, 3.f}, Vec3(1.8f), {0.9f, 0.08f, 0.08f, 1.f});
  MakeBox("BlueBox", {3.8f, 0.7f, 5.f}, Vec3(1.4f), {0.15f, 0.35f, 0.9f, 1.f});
  GameObject* yellow = MakeBox("YellowBox", {6.f, 0.5f, 9.f}, Vec3(1.f), {0.95f, 0.8f, 0.1f, 1.f});
  yellow->AddComponent<OutlineEffect>()->outlineColor = {1.f, 1.f, 1.f, 1.f};

  GameObject* burst = GameObject::Create("VoxelBurst");
  // The count must be in place before Start runs, since Start sizes all the voxel arrays from it.
  burst->AddComponent<ShowcaseVoxelBurst>()->count = options.voxelCount;

  GameObject* comet = GameObject::Create("Comet");
  auto* orbit = comet->AddComponent<ShowcaseOrbit>();
  orbit->centre = {-0.5f, 1.6f, 0.5f};
  orbit->radius = 1.6f;
  // Placed on the circle before the trail is added, so the trail does not begin with a streak from
  // the world origin. Angle 0 matches the orbit's initial angle and gives (1.1, 1.6, 0.5).
  comet->transform()->SetPosition(orbit->PositionAt(0.f));
  comet->transform()->SetLocalScale(Vec3(0.35f));
  auto* cometMesh = comet->AddComponent<MeshRenderer>();
  cometMesh->mesh = Mesh::CreateCube();
  cometMesh->SetMaterial(0, Material::Create("Unlit", Color::White()));
  auto* trail = comet->AddComponent<TrailRenderer>();
  trail->time = 0.8f;
  trail->startWidth = 0.35f;
  trail->endWidth = 0.02f;
  trail->startColor = {0.1f, 1.f, 1.f, 1.f};
  trail->endColor = {0.1f, 0.4f, 1.f, 0.f};
  trail->minVertexDistance = 0.05f;
  auto* sparks = comet->AddComponent<ParticleEmitter>();
  sparks->rateOverTime = 40.f;
  sparks->lifetime = 0.6f;
  sparks->startSpeed = 0.8f;
  sparks->startSize = 0.12f;
  sparks->endSize = 0.f;
  sparks->startColor = {1.f, 0.95f, 0.5f, 1.f};
  sparks->endColor = {1.f, 0.5f, 0.1f, 0.f};

  GameObject* title = GameObject::Create("Title");
  title->transform()->SetPosition({0.f, 6.5f, 16.f});
  auto* text = title->AddComponent<TextLabel>();
  text->text = "CHROMASHOT";
  text->fontSize = 1.4f;
  text->color = {1.f, 1.f, 1.f, 1.f};

  // Pixel y counts up from the bottom: a screen 1080 high puts the caption at 1044. The height is
  // read once, when the scene is built.
  GameObject* caption = GameObject::Create("Caption");
  // Screen-space text is placed in pixels: the top-left corner.
  caption->transform()->SetPosition({20.f, float(Screen::height()) - 36.f, 0.f});
  auto* label = caption->AddComponent<TextLabel>();
  label->text = "Showcase";
  label->screenSpace = true;
  label->alignment = TextAlignment::Left;
  label->fontSize = 32.f;
  label->color = {0.05f, 0.05f, 0.1f, 1.f};

  GameObject* panel = GameObject::Create("Panel");
  panel->transform()->SetPosition({-5.5f, 3.6f, 8.f});
  auto* quad = panel->AddComponent<ShapeQuad>();
  quad->width = 2.4f;
  quad->height = 1.2f;
  quad->cornerRadius = 0.3f;
  quad->color = {1.f, 1.f, 1.f, 0.85f};
  quad->outlineWidth = 0.08f;
  quad->outlineColor = {0.1f, 0.1f, 0.2f, 1.f};

  GameObject* arrow = GameObject::Create("Arrow");
  arrow->transform()->SetPosition({5.5f, 3.6f, 8.f});
  auto* poly = arrow->AddComponent<ShapePolygon>();
  // The outline runs counter-clockwise from the tail's lower corner. It is concave where the shaft
  // meets the head at x = 0.2, so the order of the points matters.
  poly->points = {{-1.f, -0.25f}, {0.2f, -0.25f}, {0.2f, -0.6f}, {1.f, 0.f}, {0.2f, 0.6f}, {0.2f, 0.25f}, {-1.f, 0.25f}};
  poly->color = {1.f, 0.45f, 0.1f, 1.f};
  poly->outlineWidth = 0.06f;
  poly->outlineColor = {0.3f, 0.1f, 0.f, 1.f};

  GameObject* dot = GameObject::Create("Sprite");
  dot->transform()->SetPosition({-1.5f, 3.8f, 6.f});
  auto* sprite = Engine::Current().CreateAsset<Sprite>();
  sprite->texture = MakeDotTexture();
  // With a texture 64 pixels wide this makes the dot one world unit across.
  sprite->pixelsPerUnit = 64.f;
  auto* sr = dot->AddComponent<SpriteRenderer>();
  sr->sprite = sprite;
  sr->color = {1.f, 0.3f, 0.8f, 1.f};
}

void RegisterShowcaseScene(Engine& engine, ShowcaseOptions options) {
  // Options are captured by value, because the engine runs the builder after this function's
  // parameter is gone.
  engine.RegisterScene("Showcase", [options] { BuildShowcaseScene(options); });
}
