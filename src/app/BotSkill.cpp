/*
 * Reads a bot skill profile from its data file, names its fields for the visitor and reports
 * figures outside their bounds. Load turns a profile name into a path, asks the database for the
 * asset and explains a failure in one line of text. The bounds keep BotHand's arithmetic
 * meaningful, since it draws from the ranges and divides by the aim time without checking the
 * profile again.
 */
#include "app/BotSkill.h"

#include <cstdio>

#include "platform/data/AssetDatabase.h"

namespace {
// Bounds no person's figure comes near; past them a file is a typing slip.
constexpr float kMaxSeconds = 10.f;
constexpr float kMaxPixels = 1000.f;
constexpr float kMaxDragSpeed = 100000.f;

// %g drops trailing zeros, so 0.3f reads "0.3" and 10.f reads "10" in the messages.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

// Equal ends are accepted and give a fixed time. [0.5, 0.2] fails the middle comparison and adds
// one line; a NaN at either end fails too, because the test asks for what is valid.
void CheckRange(std::vector<std::string>& out, const char* name, const Vec2& r) {
  if (r.x >= 0.f && r.x <= r.y && r.y <= kMaxSeconds) return;
  out.push_back(std::string(name) + ": expected [least, most] seconds with 0 <= least <= most <= " + Num(kMaxSeconds) +
                ", got [" + Num(r.x) + ", " + Num(r.y) + "]");
}

// Both bounds are inclusive, so a share of exactly 0 or 1 passes. Written as a test for the valid
// case, it reports a NaN as well.
void CheckNumber(std::vector<std::string>& out, const char* name, float v, float lo, float hi, const char* what) {
  if (v >= lo && v <= hi) return;
  out.push_back(std::string(name) + ": expected " + what + " from " + Num(lo) + " to " + Num(hi) + ", got " + Num(v));
}
}  // namespace

void BotSkill::Fields(FieldVisitor& v) {
  Visit(v, "reactionTime", reactionTime);
  Visit(v, "spreadPixels", spreadPixels);
  Visit(v, "spreadPixelsPerUnit", spreadPixelsPerUnit);
  Visit(v, "steadyTime", steadyTime);
  Visit(v, "holdTime", holdTime);
  Visit(v, "crosshairCheckShare", crosshairCheckShare);
  Visit(v, "dragSpeed", dragSpeed);
  Visit(v, "wrongColorShare", wrongColorShare);
  Visit(v, "trackingLag", trackingLag);
}

// A failed check adds its line and the next one still runs, so a file with three bad fields gets
// three lines at once.
void BotSkill::CollectProblems(std::vector<std::string>& out) const {
  CheckRange(out, "reactionTime", reactionTime);
  CheckNumber(out, "spreadPixels", spreadPixels, 0.f, kMaxPixels, "pixels");
  CheckNumber(out, "spreadPixelsPerUnit", spreadPixelsPerUnit, 0.f, kMaxPixels, "pixels a unit of distance");
  // The spread is given at this aim time, so it must be one an aim can last.
  CheckNumber(out, "steadyTime", steadyTime, 0.3f, kMaxSeconds, "seconds of aiming");
  CheckRange(out, "holdTime", holdTime);
  CheckNumber(out, "crosshairCheckShare", crosshairCheckShare, 0.f, 1.f, "a share");
  // A thumb that cannot move would never aim.
  CheckNumber(out, "dragSpeed", dragSpeed, 1.f, kMaxDragSpeed, "pixels a second");
  CheckNumber(out, "wrongColorShare", wrongColorShare, 0.f, 1.f, "a share");
  CheckNumber(out, "trackingLag", trackingLag, 0.f, 2.f, "seconds");
}

// The messages in Load and in the command line parser spell these names out, so a new profile
// means changing them too.
const std::vector<std::string>& BotSkill::Names() {
  static const std::vector<std::string> names = {"perfect", "regular", "novice"};
  return names;
}

// A null return has two meanings: for "perfect" `error` is left untouched, and for a failure it is
// filled in. A caller tells them apart by passing an empty `error`.
const BotSkill* BotSkill::Load(AssetDatabase& db, const std::string& name, std::string& error) {
  if (name == "perfect") return nullptr;
  bool known = false;
  for (const std::string& n : Names()) known = known || n == name;
  if (!known) {
    error = "no skill profile '" + name + "' (expected perfect, regular or novice)";
    return nullptr;
  }
  const std::string path = "botskills/" + name + ".json";
  Asset* asset = db.Load(path);
  // Casting a null pointer gives null, so the one test below covers both a file that did not load
  // and one of another type.
  const BotSkill* skill = dynamic_cast<const BotSkill*>(asset);
  if (!skill) {
    const std::vector<std::string> problems = db.ProblemsOf(path);
    if (asset) error = path + ": expected a BotSkill, got another kind of asset";
    else if (problems.empty()) error = path + ": no such file";
    else error = path + ": refused (" + problems.front() + (problems.size() > 1 ? ", ..." : "") + ")";
  }
  return skill;
}
