/*
 * Manages a renderer's material slots, swapping slot 0 for a private copy when material() is first
 * called and returning that copy until the slot is set again.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"

std::vector<Material*> Renderer::sharedMaterials() const {
  std::vector<Material*> out;
  out.reserve(materials.size());
  for (const auto& m : materials) out.push_back(m.get());
  return out;
}

void Renderer::SetMaterial(int index, Material* m) {
  if (index < 0) return;
  // Grows to fit: index 2 on an empty list makes three slots.
  if (size_t(index) >= materials.size()) materials.resize(size_t(index) + 1);
  materials[size_t(index)] = m;
  // Forgetting the copy makes the next material() call duplicate whatever was just assigned.
  if (index == 0) _ownCopy.Reset();
}

Material* Renderer::material() {
  Material* shared = sharedMaterial();
  if (!shared) return nullptr;
  if (_ownCopy.get() == shared) return shared;
  Material* copy = shared->Copy(gameObject());  // the renderer's own, gone with its object
  materials[0] = copy;
  _ownCopy = copy;
  return copy;
}

int Renderer::layer() const { return gameObject() ? gameObject()->layer : 0; }
