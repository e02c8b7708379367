/*
 * Lights a star slot in two steps, the caption at once and the star with its effect after an
 * unscaled delay; disabling the slot puts the star out again.
 */
#include "screens/WinScreenStar.h"

#include "platform/render/TextLabel.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/tween/Tween.h"

void WinScreenStar::Fields(FieldVisitor& v) {
  Visit(v, "text", text);
  Visit(v, "filled", filled);
  Visit(v, "fillFeedback", fillFeedback);
}

void WinScreenStar::OnDisable() {
  if (GameObject* f = filled.get()) f->SetActive(false);
}

void WinScreenStar::Fill(float delay) {
  if (TextLabel* t = text.get()) t->gameObject()->SetActive(true);
  // The references are read when the delay ends, not captured now.
  Tween::Delay(this, delay, Clock::Unscaled, [this] {
    if (GameObject* f = filled.get()) f->SetActive(true);
    if (FeedbackPlayer* f = fillFeedback.get()) f->PlayFeedbacks();
  });
}

void WinScreenStar::SetText(const std::string& str) {
  if (TextLabel* t = text.get()) t->SetText(str);
}
