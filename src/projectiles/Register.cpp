/*
 * Makes Bullet and BulletCamera known to the type registry as components.
 */
#include "projectiles/Register.h"

#include "platform/core/TypeRegistry.h"
#include "projectiles/Bullet.h"
#include "projectiles/BulletCamera.h"

void RegisterProjectileTypes() {
  TypeRegistry::RegisterComponent<Bullet>();
  TypeRegistry::RegisterComponent<BulletCamera>();
}
