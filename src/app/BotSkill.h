// How a person plays, for the playtest bot (`--bot-skill regular|novice`): the numbers
// a hand and an eye add to the geometry bot's instant, exact aim. One file a profile
// under assets/botskills/; docs/levels.md says where the figures come from. The
// `perfect` profile has no file: it is the geometry bot itself.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"

class AssetDatabase;

class BotSkill final : public Asset {
  CS_OBJECT(BotSkill)

 public:
  // Seconds from a missile being ready (or a prop being thrown) to the press that
  // starts the aim, drawn uniformly from [x, y].
  Vec2 reactionTime{0.f, 0.f};
  // Where the release lands around the point the person means: a round spread whose
  // standard deviation, in pixels of a 1280-pixel-tall screen, is spreadPixels +
  // spreadPixelsPerUnit x the part's distance (units), after steadyTime seconds of
  // aiming. Longer aims are steadier: the spread goes with the square root of
  // steadyTime / the time spent aiming (counted from the aim's 0.3 s minimum on).
  float spreadPixels = 0.f;
  float spreadPixelsPerUnit = 0.f;
  float steadyTime = 1.f;
  // Seconds the person holds on the mark before letting go, drawn uniformly from [x, y].
  Vec2 holdTime{0.f, 0.f};
  // Share of releases at which the person first looks at the crosshair and, when it
  // does not show a hit, corrects the aim (a new landing, a new hold) instead.
  float crosshairCheckShare = 0.f;
  // The fastest drag of a thumb, pixels (of a 1280-pixel-tall screen) a second.
  float dragSpeed = 1000.f;
  // Share of missiles fired at the nearest part without a look at the loaded colour
  // (so without the swap it needed).
  float wrongColorShare = 0.f;
  // Seconds: the aim follows where a moving part was this long ago, not where it is.
  float trackingLag = 0.f;

  void Fields(FieldVisitor& v) override;
  void CollectProblems(std::vector<std::string>& out) const override;

  // The profile names --bot-skill takes; "perfect" first (the default, no file).
  static const std::vector<std::string>& Names();
  // botskills/<name>.json for a name of Names() other than "perfect"; nullptr for
  // "perfect". A refused file leaves `error` saying so (the database has logged the
  // file, the field and what was expected) and returns nullptr.
  static const BotSkill* Load(AssetDatabase& db, const std::string& name, std::string& error);
};
