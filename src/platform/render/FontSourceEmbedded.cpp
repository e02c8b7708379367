/*
 * Hands out the font bytes linked into the binary, never null.
 */
#include "platform/render/FontSource.h"

extern const unsigned char kEmbeddedFont[];

const unsigned char* FontFileBytes() { return kEmbeddedFont; }
