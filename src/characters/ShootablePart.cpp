/*
 * Exposes the colour a shootable part matches to field visitors.
 */
#include "characters/ShootablePart.h"

void ShootablePart::Fields(FieldVisitor& v) { Visit(v, "color", color); }
