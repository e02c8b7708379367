#include "flow/LevelTheme.h"

#include "platform/render/Material.h"

void LevelTheme::Fields(FieldVisitor& v) {
  Visit(v, "skyMaterial", skyMaterial);
  Visit(v, "fogColor", fogColor);
}
