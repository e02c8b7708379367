#include "ui/PlayChildFeedbackByName.h"

#include "platform/core/Transform.h"
#include "platform/services/FeedbackPlayer.h"

void PlayChildFeedbackByName::PlayChildFeedback(std::string feedbackName) {
  // Collected first: a sequence that starts may change the tree it was found in.
  std::vector<Ref<FeedbackPlayer>> found;
  for (FeedbackPlayer* f : gameObject()->GetComponentsInChildren<FeedbackPlayer>(false))
    if (f->gameObject()->name == feedbackName) found.emplace_back(f);
  for (Ref<FeedbackPlayer>& r : found)
    if (FeedbackPlayer* f = r.get()) f->PlayFeedbacks();
}
