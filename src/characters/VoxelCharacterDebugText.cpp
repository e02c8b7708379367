/*
 * Keeps a text label showing the state of the enemy above it in the hierarchy. Start finds the
 * enemy and the label once, and Update rewrites the text each frame while both exist.
 */
#include "characters/VoxelCharacterDebugText.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "characters/VoxelColorCharacter.h"
#include "platform/core/GameObject.h"
#include "platform/render/TextLabel.h"

namespace {
// The shortest plain decimal that reads back as the same float (1.6, not 1.600000).
std::string ShortDecimal(float v) {
  char buf[32];
  // Nine significant digits are enough for any float to read back exactly. For 1.6, one digit
  // gives "2", which differs, and two give "1.6", which stops the loop.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}
}  // namespace

void VoxelCharacterDebugText::Start() {
  _character = gameObject()->GetComponentInParent<VoxelColorCharacter>(true);
  _text = GetComponent<TextLabel>();
}

std::string VoxelCharacterDebugText::Describe(const VoxelColorCharacter& c) {
  return std::string(c.isAlive() ? "Alive \n" : "Dead \n") + "Parts: " + std::to_string(c.getNumShootableParts()) +
         "\nVoxelDivider: " + std::to_string(c.numVoxelsDivider) + "\nVoxelScale: " +
         ShortDecimal(c.voxelScaleMultiplier) + "\n";
}

void VoxelCharacterDebugText::Update() {
  VoxelColorCharacter* c = _character.get();
  TextLabel* t = _text.get();
  if (c && t) t->SetText(Describe(*c));
}
