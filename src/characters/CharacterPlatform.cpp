#include "characters/CharacterPlatform.h"

#include "characters/MaterialManager.h"
#include "figures/VoxelPile.h"
#include "flow/Player.h"
#include "platform/core/Operations.h"
#include "platform/nav/CrowdAgent.h"
#include "platform/nav/CrowdArea.h"  // before CrowdAgent.h, whose fields need it whole
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VoxelDebris.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"

namespace {
Component* ComponentNamed(GameObject* g, const char* typeName) {
  if (!g) return nullptr;
  for (const auto& c : g->components())
    if (std::string(c->TypeName()) == typeName) return c.get();
  return nullptr;
}
}  // namespace

namespace CharacterPlatform {

Transform* FindPlayer() {
  Player* p = FindObjectOfType<Player>();
  return p ? p->transform() : nullptr;
}

void JoinCrowd(GameObject* enemy) {
  CrowdAgent* agent = enemy->GetComponent<CrowdAgent>();
  if (!agent) return;
  if (CrowdArea* area = FindObjectOfType<CrowdArea>()) agent->Join(area);
}

void DisableColliders(GameObject* g) {
  if (!g) return;
  for (Collider* c : g->GetComponents<Collider>()) c->SetEnabled(false);
}

void RemoveColliders(GameObject* g) {
  if (!g) return;
  for (Collider* c : g->GetComponents<Collider>()) {
    c->SetEnabled(false);
    Destroy(c);
  }
}

GameObject* ColliderObject(Collider* c) { return c ? c->gameObject() : nullptr; }

void ApplyImpulse(GameObject* g, const Vec3& impulse) {
  if (Rigidbody* rb = g ? g->GetComponent<Rigidbody>() : nullptr) rb->AddForce(impulse, ForceMode::Impulse);
}

bool IsDestructible(GameObject* g) { return ComponentNamed(g, "Destructible") != nullptr; }
bool DestructibleDestroyed(GameObject*) { return false; }
void DestructibleDestruct(GameObject* g) {
  if (Component* d = ComponentNamed(g, "Destructible")) Operations::Invoke(d, "Destruct");
}
std::string DestructibleEnemyTrigger(GameObject*) { return {}; }
bool IsThrowable(GameObject* g) { return ComponentNamed(g, "Throwable") != nullptr; }
bool ThrowableDestroyed(GameObject*) { return false; }
bool ThrowableIsPickedUp(GameObject*) { return false; }
bool ThrowableIsThrown(GameObject*) { return false; }
void ThrowablePickUp(GameObject* g, Transform* hand) {
  if (Component* t = ComponentNamed(g, "Throwable")) Operations::Invoke(t, "PickUp", hand ? hand->gameObject() : nullptr);
}
void ThrowableThrow(GameObject* g) {
  if (Component* t = ComponentNamed(g, "Throwable")) Operations::Invoke(t, "Throw");
}
void ThrowableDrop(GameObject* g) {
  if (Component* t = ComponentNamed(g, "Throwable")) Operations::Invoke(t, "Drop");
}
bool AnyThrowableTaken() { return false; }

}  // namespace CharacterPlatform

// ---- loose-voxel piles ----------------------------------------------------------
namespace CharacterPlatform {
namespace {
VoxelPile* AsPile(Component* c) { return dynamic_cast<VoxelPile*>(c); }
VoxelDebris* Debris() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? &w->debris() : nullptr;
}
}  // namespace

Component* FindPile(GameObject* destroyedState) {
  return destroyedState ? destroyedState->GetComponentInChildren<VoxelPile>(true) : nullptr;
}

std::vector<Component*> FindPiles(GameObject* root) {
  std::vector<Component*> out;
  if (root)
    for (VoxelPile* p : root->GetComponentsInChildren<VoxelPile>(true))
      if (!p->IsDestroying()) out.push_back(p);
  return out;
}

void ThinPile(Component* pile, int divider, float scale) {
  if (VoxelPile* p = AsPile(pile)) p->Thin(divider, scale);
}

int SpawnPile(Component* pile, int materialId) {
  VoxelPile* p = AsPile(pile);
  if (!p) return 0;
  if (!p->spawned()) p->materialId = materialId;
  p->Spawn();
  if (p->spawned()) MaterialManager::Instance()->TrackPile(p);
  return p->spawned() ? p->voxelCount() : 0;
}

int PileVoxelCount(Component* pile) {
  VoxelPile* p = AsPile(pile);
  return p ? p->voxelCount() : 0;
}

bool PileVoxelAlive(Component* pile, int i) {
  VoxelPile* p = AsPile(pile);
  VoxelDebris* d = Debris();
  if (!p || !d || !p->spawned()) return false;
  const VoxelDebris::Range r = d->GroupRange(p->group());
  if (i < 0 || i >= r.count) return false;
  return d->Alive()[size_t(r.first + i)] != 0;
}

void PileReleaseVoxel(Component* pile, int i, const Vec3& impulse) {
  if (VoxelPile* p = AsPile(pile)) p->ReleaseVoxel(i, impulse);
}

void PileKillVoxel(Component* pile, int i) {
  if (VoxelPile* p = AsPile(pile)) p->Kill(i);
}

void PileFreeze(Component* pile) {
  if (VoxelPile* p = AsPile(pile)) p->Freeze();
}

std::vector<Mat4> PileVoxelMatrices(Component* pile) {
  VoxelPile* p = AsPile(pile);
  VoxelDebris* d = Debris();
  if (!p || !d || !p->spawned()) return {};
  const VoxelDebris::Range r = d->GroupRange(p->group());
  const std::vector<Mat4>& all = d->Matrices();
  return std::vector<Mat4>(all.begin() + r.first, all.begin() + r.first + r.count);
}

void PileRemove(Component* pile) {
  if (VoxelPile* p = AsPile(pile)) p->Remove();
}

bool PileSpawned(Component* pile) {
  VoxelPile* p = AsPile(pile);
  VoxelDebris* d = Debris();
  return p && d && p->spawned() && d->Exists(p->group());
}

void DrawPile(Component* pile, const std::vector<Material*>& materials) {
  RenderSystem* rs = Engine::Current().GetSystem<RenderSystem>();
  VoxelPile* p = AsPile(pile);
  VoxelDebris* d = Debris();
  if (!rs || !p || !d || !p->spawned()) return;
  static Ref<Mesh> cube;
  if (!cube) cube = Mesh::CreateCube();
  const VoxelDebris::Range r = d->GroupRange(p->group());
  const auto first = size_t(r.first), n = size_t(r.count);
  rs->DrawInstancedByMaterial(cube.get(), materials, std::span(d->Matrices()).subspan(first, n),
                              std::span(d->MaterialIds()).subspan(first, n), std::span(d->Alive()).subspan(first, n));
}
}  // namespace CharacterPlatform
