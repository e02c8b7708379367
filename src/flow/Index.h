// The registry of default templates, materials and settings that code anywhere
// reaches through Index::instance().
//
// Template fields name the template's root component (Instantiate() copies it).
#pragma once

#include "common/ColorSymbol.h"
#include "flow/BaseIndex.h"

class BulletCamera;
class LevelTheme;
class Material;
class NavMeshData;
class PlayerGun;
class VoxelColorCharacter;

class Index : public BaseIndex {
  CS_OBJECT(Index)

 public:
  // The registry, loaded on first use; nullptr when there is no Index asset.
  static Index* instance() { return GetOrLoad(_instance); }

  Ref<VoxelColorCharacter> defaultEnemy;          // an enemy template; nothing reads it in play
  AssetRef<Material> baseVoxelMaterial;            // voxel material to copy per colour
  AssetRef<Material> baseVoxelMaterialUnlit;       // the same, unlit
  AssetRef<Material> indestructibleVoxelMaterial;  // parts that cannot be shot
  Ref<BulletCamera> bulletCameraPrefab;            // the missile's follow camera template
  AssetRef<NavMeshData> navMeshDefaultData;        // a level's walkable surface when it has none
  AssetRef<LevelTheme> defaultTheme;               // a level's sky and fog when it has none
  AssetRef<LevelTheme> defaultThemeAlternate;      // authored, read by nothing
  Color rainbowColorCode = Color::Clear();         // the colour value that marks a rainbow missile
  ColorSymbol rainbowSymbol = ColorSymbol::Arch;   // the rainbow missile's mark for the colour symbols
  Ref<PlayerGun> defaultGun;                       // gun template of Standard levels
  Ref<PlayerGun> sniperGun;                        // gun template of Sniper levels
  Ref<GameObject> sniperOverlay;                   // scope overlay template of Sniper levels

  void Fields(FieldVisitor& v) override;

 private:
  inline static AssetRef<Index> _instance;
};
