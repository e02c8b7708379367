/*
 * Hands the rendering component types, then the asset types, to the type registry, one template
 * call for each.
 */
#include "platform/render/Register.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OutlineEffect.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ShapePolygon.h"
#include "platform/render/ShapeQuad.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"

// The template argument is what selects a type, so a new component or asset needs both its header
// included above and its own call here. Renderer, the base class of MeshRenderer and
// ParticleEmitter, has no call of its own.
void RegisterRenderTypes() {
  TypeRegistry::RegisterComponent<Camera>();
  TypeRegistry::RegisterComponent<Light>();
  TypeRegistry::RegisterComponent<MeshRenderer>();
  TypeRegistry::RegisterComponent<SkinnedMeshRenderer>();
  TypeRegistry::RegisterComponent<SpriteRenderer>();
  TypeRegistry::RegisterComponent<TextLabel>();
  TypeRegistry::RegisterComponent<ShapeQuad>();
  TypeRegistry::RegisterComponent<ShapePolygon>();
  TypeRegistry::RegisterComponent<TrailRenderer>();
  TypeRegistry::RegisterComponent<OutlineEffect>();
  TypeRegistry::RegisterComponent<ParticleEmitter>();
  // Assets take a separate call from components: MeshRenderer, for one, is registered above as a
  // component, while the Mesh it refers to is registered here.
  TypeRegistry::RegisterAsset<Mesh>();
  TypeRegistry::RegisterAsset<Material>();
  TypeRegistry::RegisterAsset<Texture>();
  TypeRegistry::RegisterAsset<Sprite>();
}
