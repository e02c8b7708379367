/*
 * Writes the level number once, at start, counting from 1: index 0 or no manager gives "LEVEL 1".
 */
#include "screens/LevelTextUI.h"

#include <cstdint>
#include <string>

#include "flow/GameManager.h"
#include "platform/render/TextLabel.h"

void LevelTextUI::Start() {
  const GameManager* gm = GameManager::Existing();
  const int index = gm ? gm->LevelIndex : 0;
  if (TextLabel* t = gameObject()->GetComponent<TextLabel>()) t->SetText("LEVEL " + std::to_string(int64_t(index) + 1));
}
