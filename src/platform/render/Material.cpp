/*
 * Lists a material's fields for visitors, decides whether it blends, and makes new run-time
 * materials through the current Engine, which must exist by then.
 */
#include "platform/render/Material.h"

#include "platform/core/Engine.h"

void Material::Fields(FieldVisitor& v) {
  Visit(v, "shader", shader);
  Visit(v, "color", color);
  Visit(v, "secondaryColor", secondaryColor);
  Visit(v, "texture", texture);
  Visit(v, "transparent", transparent);
  Visit(v, "fog", fog);
}

bool Material::IsBlended() const {
  return transparent || shader == "Sprite" || shader == "Text" || shader == "Particle" || shader == "Trail";
}

// Fields are copied one by one, so a new field must be added here as well as in Fields.
Material* Material::Copy(const Object* owner) const {
  Material* m = Engine::Current().CreateAsset<Material>(owner);
  m->name = name;
  m->shader = shader;
  m->color = color;
  m->secondaryColor = secondaryColor;
  m->texture = texture.get();
  m->transparent = transparent;
  m->fog = fog;
  return m;
}

// Fields not given here keep their class defaults.
Material* Material::Create(const std::string& shaderName, const Color& c, const Object* owner) {
  Material* m = Engine::Current().CreateAsset<Material>(owner);
  m->name = shaderName;
  m->shader = shaderName;
  m->color = c;
  return m;
}
