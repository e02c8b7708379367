// How a surface is drawn: a shader by name, a colour, an optional texture, and
// whether it blends. Shaders: "Lit" (directional light, shadow, fog), "Unlit" (flat
// colour, fog), "Sky" (vertical gradient from `secondaryColor` at the horizon to
// `color` at the top, or `texture` when set), "Sprite", "Text", "Particle", "Trail"
// (unlit, blended, no fog). Copy() makes a run-time material to change on its own.
#pragma once

#include <string>

#include "platform/core/Asset.h"
#include "platform/render/Texture.h"

class Material : public Asset {
  CS_OBJECT(Material)

 public:
  std::string shader = "Lit";
  Color color = Color::White();
  // The sky's horizon colour; unused by the other shaders.
  Color secondaryColor{0.8f, 0.85f, 0.9f, 1.f};
  AssetRef<Texture> texture;
  bool transparent = false;
  // Lit surfaces respond to fog; this turns it off for one material (interface meshes).
  bool fog = true;

  void Fields(FieldVisitor& v) override;

  bool IsLit() const { return shader == "Lit"; }
  bool IsSky() const { return shader == "Sky"; }
  // Blended shaders and materials marked transparent draw after the opaque ones.
  bool IsBlended() const;

  // A new run-time material with the same fields (see Engine::AdoptAsset for how long
  // it lives: with `owner` when given, else until unused at a scene load).
  Material* Copy(const Object* owner = nullptr) const;
  static Material* Create(const std::string& shader, const Color& color, const Object* owner = nullptr);
};
