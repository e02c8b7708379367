/*
 * Writes the number of living villagers, taken from Villager's static counters, into a label at
 * start and again on each update once any have spawned: 5 spawned and 1 killed gives "x 4".
 */
#include "hud/VillagerCountUI.h"

#include <string>

#include "characters/Villager.h"
#include "flow/GameManager.h"
#include "platform/render/TextLabel.h"

void VillagerCountUI::Fields(FieldVisitor& v) { Visit(v, "countText", countText); }

void VillagerCountUI::Start() {
  if (GameManager::Instance()->LevelIndex <= 1) gameObject()->SetActive(false);
  if (TextLabel* t = countText.get()) t->SetText("x " + std::to_string(Villager::VillagersSpawned));
}

void VillagerCountUI::Update() {
  if (Villager::VillagersSpawned <= 0) return;  // nobody counted: the text set at start stays
  if (TextLabel* t = countText.get()) t->SetText("x " + std::to_string(Villager::VillagersSpawned - Villager::VillagersKilled));
}
