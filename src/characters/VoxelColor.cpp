#include "characters/VoxelColor.h"

void VoxelColor::Fields(FieldVisitor& v) { Visit(v, "color", color); }
