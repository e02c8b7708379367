/*
 * Writes the hit percentage into its label on each enable, from the static shot counters.
 */
#include "hud/AccuracyUI.h"

#include <cmath>
#include <string>

#include "projectiles/Bullet.h"
#include "flow/GameManager.h"
#include "platform/render/TextLabel.h"

void AccuracyUI::Fields(FieldVisitor& v) { Visit(v, "accuracyText", accuracyText); }

int AccuracyUI::Accuracy(int shotsFired, int shotsMissed) {
  // Keeps the division below from a zero divisor; 3 shots with 1 missed give 200 / 3, so 66.
  if (shotsFired <= 0) return 0;
  // The product in whole numbers, the division in single precision, then down.
  return int(std::floor(float((shotsFired - shotsMissed) * 100) / float(shotsFired)));
}

void AccuracyUI::OnEnable() {
  if (TextLabel* t = accuracyText.get())
    t->SetText(std::to_string(Accuracy(Bullet::ShotsFired, Bullet::ShotsMissed)) + "%\nACCURACY");
}

void AccuracyUI::Start() {
  // Level indices count from 0.
  if (GameManager::Instance()->LevelIndex <= 2) gameObject()->SetActive(false);
}
