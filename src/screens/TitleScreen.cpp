/*
 * Chooses once, at Start, which title hints are visible from the game manager's level, and
 * forwards the debug request to the manager.
 */
#include "screens/TitleScreen.h"

#include "flow/GameManager.h"

void TitleScreen::Fields(FieldVisitor& v) {
  Visit(v, "tapToStart", tapToStart);
  Visit(v, "dragToAim", dragToAim);
  Visit(v, "upgrades", upgrades);
}

void TitleScreen::Start() {
  const GameManager* gm = GameManager::Existing();
  // Without a manager the scene counts as a tutorial: the drag hint shows and the upgrades stay
  // hidden.
  const bool tutorial = gm ? gm->IsTutorial() : true;
  const bool upgradesOpen = gm && gm->LevelIndex > 2;  // from the fourth level on
  if (GameObject* g = dragToAim.get()) g->SetActive(tutorial);
  if (GameObject* g = tapToStart.get()) g->SetActive(!tutorial);
  if (GameObject* g = upgrades.get()) g->SetActive(upgradesOpen);
}

void TitleScreen::OpenDebugScene() { GameManager::Instance()->GoToDebugScene(); }
