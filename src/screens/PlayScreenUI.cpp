/*
 * Hides the tutorial text on waking once the level index is above 1; levels 1 and 2 keep it.
 */
#include "screens/PlayScreenUI.h"

#include "flow/GameManager.h"

void PlayScreenUI::Fields(FieldVisitor& v) { Visit(v, "tutorialText", tutorialText); }

void PlayScreenUI::Awake() {
  const GameManager* gm = GameManager::Existing();
  if (gm && gm->LevelIndex > 1)
    if (GameObject* t = tutorialText.get()) t->SetActive(false);
}
