/*
 * Pairs each template, material and setting of the registry with the name under which a field
 * visitor meets it.
 */
#include "flow/Index.h"

#include "aiming/PlayerGun.h"
#include "characters/VoxelColorCharacter.h"
#include "flow/LevelTheme.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshData.h"
#include "platform/render/Material.h"
#include "projectiles/BulletCamera.h"

// The string is the key a visitor sees and the second argument is the member it may read or write,
// so renaming a member leaves the key alone, while changing a string changes the key.
void Index::Fields(FieldVisitor& v) {
  Visit(v, "defaultEnemy", defaultEnemy);
  Visit(v, "baseVoxelMaterial", baseVoxelMaterial);
  Visit(v, "baseVoxelMaterialUnlit", baseVoxelMaterialUnlit);
  Visit(v, "indestructibleVoxelMaterial", indestructibleVoxelMaterial);
  Visit(v, "bulletCameraPrefab", bulletCameraPrefab);
  Visit(v, "navMeshDefaultData", navMeshDefaultData);
  Visit(v, "defaultTheme", defaultTheme);
  Visit(v, "defaultThemeAlternate", defaultThemeAlternate);
  Visit(v, "rainbowColorCode", rainbowColorCode);
  Visit(v, "rainbowSymbol", rainbowSymbol);
  Visit(v, "defaultGun", defaultGun);
  Visit(v, "sniperGun", sniperGun);
  Visit(v, "sniperOverlay", sniperOverlay);
}
