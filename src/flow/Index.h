// The registry of default templates, materials and settings that code anywhere
// reaches through Index::instance().
//
// Fields whose types come with other parts of the game are held by their base type
// for now (templates as the template's root object, materials, navigation data and
// themes as assets); their users narrow them with dynamic_cast until the field takes
// its own type.
#pragma once

#include "flow/BaseIndex.h"

class Index : public BaseIndex {
  CS_OBJECT(Index)

 public:
  // The registry, loaded on first use; nullptr when there is no Index asset.
  static Index* instance() { return GetOrLoad(_instance); }

  Ref<GameObject> defaultEnemy;                 // an enemy template; nothing reads it in play
  AssetRef<Asset> baseVoxelMaterial;            // voxel material to copy per colour
  AssetRef<Asset> baseVoxelMaterialUnlit;       // the same, unlit
  AssetRef<Asset> indestructibleVoxelMaterial;  // parts that cannot be shot
  Ref<GameObject> bulletCameraPrefab;           // the missile's follow camera template
  AssetRef<Asset> navMeshDefaultData;           // a level's walkable surface when it has none
  AssetRef<Asset> defaultTheme;                 // a level's sky and fog when it has none
  AssetRef<Asset> defaultThemeAlternate;        // authored, read by nothing
  Color rainbowColorCode = Color::Clear();      // the colour value that marks a rainbow missile
  Ref<GameObject> defaultGun;                   // gun template of Standard levels
  Ref<GameObject> sniperGun;                    // gun template of Sniper levels
  Ref<GameObject> sniperOverlay;                // scope overlay template of Sniper levels

  void Fields(FieldVisitor& v) override;

 private:
  inline static AssetRef<Index> _instance;
};
