// The root of one level template: scenery, enemies, villagers and props grouped into
// segments played one after the other, plus the per-level settings the game loop and
// the gun read. The level installs its navigation surface, applies its theme and
// records which body-part colours existed when it began.
#pragma once

#include <vector>

#include "flow/LevelType.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMesh.h"

class Index;
class LevelTheme;
class NavMeshData;

class Level : public Behaviour {
  CS_OBJECT(Level)

 public:
  LevelType type = LevelType::Standard;
  // The gun's colour-choice chance, copied into the gun at level start.
  float rareChance = -1.f;
  // Missile budget; negative means unlimited. At most kMaxBullets: the reward pays for
  // missiles left, and a budget far past any level's would overflow it.
  int maxBullets = 12;
  static constexpr int kMaxBullets = 9999;
  Ref<Transform> playerPosition;
  AssetRef<NavMeshData> navMeshData;
  // When not empty, missile colours are drawn from this list in order.
  std::vector<Color> forceColors;
  // The missile colour when no body part is left to match; ignored while all zero.
  Color backupColor{0.f, 0.f, 0.f, 0.f};
  AssetRef<LevelTheme> theme;
  // The segments in play order; exactly one is active at a time.
  std::vector<Ref<Transform>> levelSegments;

  // Run-time state, not authored:
  // Half a second after the level starts: the colour of every active body part, in scene order.
  std::vector<Color> allColorsThatExisted;

  void Fields(FieldVisitor& v) override;
  void CollectProblems(std::vector<std::string>& out) const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;

  void InitLevel();
  // Moves on to the next segment; false when the current one is the last (or there
  // are none).
  bool ActivateNextSegment();

  int segmentIndex() const { return _segmentIndex; }

  // The navigation data this level's surface starts from: its own, else `index`'s
  // default (nullptr when neither is set).
  NavMeshData* AuthoredNavMesh(const Index* index) const;
  // The surface a level walks on: `authored` with the obstacle of every NavMeshSource
  // under `levelRoot` (inactive ones too) in world space, written into `out`'s settings
  // and boxes. The level installs it; the bake command builds it ahead from the level's
  // template, and validate checks a tile for its hash ships.
  static void DescribeNavMesh(const GameObject& levelRoot, const NavMeshData& authored, NavMeshData& out);
  NavMeshDataInstance navMeshInstance() const { return _navMeshInstance; }

 private:
  void InstallNavMesh();
  void ApplyTheme();
  void RecordColors();

  NavMeshDataInstance _navMeshInstance;
  // The authored surface with the scenery's obstacles added (made when there are any).
  Ref<NavMeshData> _navWithScenery;
  int _segmentIndex = 0;
};
