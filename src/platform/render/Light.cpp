/*
 * Exposes the light's settings to field visitors, and looks up its direction and the main light
 * afresh on each call.
 */
#include "platform/render/Light.h"

#include "platform/core/GameObject.h"

void Light::Fields(FieldVisitor& v) {
  Visit(v, "color", color);
  Visit(v, "intensity", intensity);
  Visit(v, "shadows", shadows);
  Visit(v, "shadowStrength", shadowStrength);
  Visit(v, "shadowDistance", shadowDistance);
}

Vec3 Light::direction() const { return transform()->forward(); }

Light* Light::main() { return FindObjectOfType<Light>(); }
