#include "flow/Level.h"

void Level::Fields(FieldVisitor& v) { Visit(v, "type", type); }
