#include "flow/Level.h"

#include "platform/core/Numbers.h"

#include "characters/BodyPart.h"
#include "flow/Index.h"
#include "flow/LevelTheme.h"
#include "flow/Player.h"
#include "flow/PlayerStartPosition.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/tween/Tween.h"

void Level::Fields(FieldVisitor& v) {
  Visit(v, "type", type);
  Visit(v, "rareChance", rareChance);
  Visit(v, "maxBullets", maxBullets);
  Visit(v, "playerPosition", playerPosition);
  Visit(v, "navMeshData", navMeshData);
  Visit(v, "forceColors", forceColors);
  Visit(v, "backupColor", backupColor);
  Visit(v, "theme", theme);
  Visit(v, "levelSegments", levelSegments);
}

void Level::CollectProblems(std::vector<std::string>& out) const {
  CheckRange(out, "maxBullets", maxBullets, -1, kMaxBullets, "-1 for an unlimited budget");
}

void Level::Awake() { _segmentIndex = 0; }

void Level::OnEnable() {
  InstallNavMesh();
  ApplyTheme();
}

void Level::OnDisable() { NavMesh::RemoveAllNavMeshData(); }

void Level::OnDestroy() { NavMesh::RemoveAllNavMeshData(); }

NavMeshData* Level::AuthoredNavMesh(const Index* index) const {
  if (NavMeshData* own = navMeshData.get()) return own;
  return index ? index->navMeshDefaultData.get() : nullptr;
}

void Level::DescribeNavMesh(const GameObject& levelRoot, const NavMeshData& authored, NavMeshData& out) {
  out.name = authored.assetPath.empty() ? authored.name : authored.assetPath;
  out.settings = authored.settings;
  out.boxes = authored.boxes;
  for (NavMeshSource* s : levelRoot.GetComponentsInChildren<NavMeshSource>(true)) out.boxes.push_back(s->WorldBox());
}

void Level::InstallNavMesh() {
  NavMeshData* data = AuthoredNavMesh(Index::instance());
  // A previous level's surface must not linger under this one.
  NavMesh::RemoveAllNavMeshData();
  _navMeshInstance = {};
  if (!data) return;
  // Scenery placed in the level (a tree, a house) carries the obstacle its footprint
  // needs; all of it is carved out of the authored surface, so a level author places a
  // model without editing the surface's boxes. The surface is built once, so scenery of
  // segments still hidden is carved now too: it stands there once its segment shows.
  // An authored level's surface was baked ahead (`chromashot bake-nav`) and is only
  // loaded here; the same boxes give the same key.
  if (gameObject()->GetComponentInChildren<NavMeshSource>(true)) {
    NavMeshData* merged = _navWithScenery.get();
    if (!merged) {
      merged = Engine::Current().CreateAsset<NavMeshData>(this);  // freed with the level
      _navWithScenery = merged;
    }
    DescribeNavMesh(*gameObject(), *data, *merged);
    merged->OnAfterDeserialize();  // built again from the boxes as they are now
    data = merged;
  }
  _navMeshInstance = NavMesh::AddNavMeshData(data);
}

void Level::ApplyTheme() {
  LevelTheme* t = theme.get();
  if (!t)
    if (Index* index = Index::instance()) t = index->defaultTheme.get();
  if (t) t->Apply(gameObject());
}

void Level::Start() {
  Tween::Delay(this, 0.5f, Clock::Unscaled, [this] { RecordColors(); });
}

void Level::RecordColors() {
  allColorsThatExisted.clear();
  for (BodyPart* part : gameObject()->GetComponentsInChildren<BodyPart>(false))
    allColorsThatExisted.push_back(part->color);
}

void Level::InitLevel() {
  _segmentIndex = 0;
  for (size_t i = 0; i < levelSegments.size(); ++i)
    if (Transform* s = levelSegments[i].get()) s->gameObject()->SetActive(i == 0);
}

bool Level::ActivateNextSegment() {
  if (levelSegments.empty()) return false;
  if (_segmentIndex >= int(levelSegments.size()) - 1) return false;
  if (Transform* current = levelSegments[size_t(_segmentIndex)].get()) current->gameObject()->SetActive(false);
  ++_segmentIndex;
  Ref<Transform> next = levelSegments[size_t(_segmentIndex)];
  Tween::Delay(this, 0.5f, Clock::Unscaled, [next] {
    if (Transform* s = next.get()) s->gameObject()->SetActive(true);
  });
  if (Transform* s = next.get()) {
    // The player starts running at once, while the next segment is still hidden.
    PlayerStartPosition* marker = s->gameObject()->GetComponentInChildren<PlayerStartPosition>(true);
    Player* player = FindObjectOfType<Player>();
    if (marker && player) player->SetTargetPos(marker->transform());
  }
  return true;
}
