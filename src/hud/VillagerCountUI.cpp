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

void VillagerCountUI::SetShown(bool shown) {
  if (shown == _shown) return;
  _shown = shown;
  // The icon and the count are the children; this object keeps running to see
  // villagers counted later (the props of a segment still to come).
  for (Transform* child : transform()->children()) child->gameObject()->SetActive(shown);
}

void VillagerCountUI::Update() {
  // Villagers are counted half a second into the level: until then, and on a level
  // with none, there is no counter.
  SetShown(Villager::VillagersSpawned > 0);
  if (Villager::VillagersSpawned <= 0) return;
  if (TextLabel* t = countText.get()) t->SetText("x " + std::to_string(Villager::VillagersSpawned - Villager::VillagersKilled));
}
