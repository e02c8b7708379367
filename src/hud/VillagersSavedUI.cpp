/*
 * Fills the label from Villager's static counters when the object is enabled, so the text is a
 * snapshot that later kills do not change until the next enable.
 */
#include "hud/VillagersSavedUI.h"

#include <string>

#include "characters/Villager.h"
#include "flow/GameManager.h"
#include "platform/render/TextLabel.h"

void VillagersSavedUI::Fields(FieldVisitor& v) { Visit(v, "villagersSavedText", villagersSavedText); }

void VillagersSavedUI::OnEnable() {
  if (TextLabel* t = villagersSavedText.get()) t->SetText("x" + std::to_string(Villager::VillagersSpawned - Villager::VillagersKilled) + "\n SAVED");
}

void VillagersSavedUI::Start() {
  if (GameManager::Instance()->LevelIndex <= 1) gameObject()->SetActive(false);
}
