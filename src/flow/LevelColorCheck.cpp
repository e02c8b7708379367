/*
 * Gathers the colours a level's enemies wear and those its missiles are forced to, folds matching
 * ones into a single entry, and reports the remaining pairs that lie too close together. The
 * folder check loads the templates in sorted order and passes each one that has a Level to the
 * single-level check. Both append to the caller's list and never clear it, so results of several
 * checks can share one list.
 */
#include "flow/LevelColorCheck.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <system_error>

#include "characters/EnemyFigure.h"
#include "characters/VoxelCharacterColorConfig.h"
#include "characters/VoxelColorCharacter.h"
#include "common/ColorHelper.h"
#include "figures/FigureDescription.h"
#include "flow/Index.h"
#include "flow/Level.h"
#include "platform/data/AssetDatabase.h"

namespace {

struct ColorUse {
  Color color;
  std::string place;
};

// "Segment0/KnightA": the object's path under the level root.
std::string PathUnder(const GameObject& root, const GameObject& go) {
  // Climbs from the object towards the root, putting each parent's name in front. The root's own
  // name is left out, so an enemy on the root object itself gives an empty path.
  std::string path;
  for (const Transform* t = go.transform(); t && t != root.transform(); t = t->parent())
    path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
  return path;
}

std::string ColorText(const Color& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", double(c.r), double(c.g), double(c.b));
  return buf;
}

// The colour each shootable part of an enemy wears: its colour configuration's, for
// every part its figure does not make armour.
void AddEnemyColors(const GameObject& root, VoxelColorCharacter& enemy, std::vector<ColorUse>& uses) {
  const VoxelCharacterColorConfig* config = enemy.colorConfig.get();
  // An enemy without a colour configuration adds nothing to the comparison.
  if (!config) return;
  const FigureDescription* figure = nullptr;
  if (EnemyFigure* f = enemy.gameObject()->GetComponent<EnemyFigure>()) figure = f->figure.get();
  const std::string where = PathUnder(root, *enemy.gameObject());
  // Walks the body part types by number, which relies on the enum counting up from 0 in step with
  // its names.
  for (int i = 0; i < int(std::size(EnumNames<BodyPartType>::names)); ++i) {
    const BodyPartType type = BodyPartType(i);
    if (figure) {
      const FigurePartDesc* part = figure->FindPart(type);
      // Only a part the figure lists as indestructible is skipped; a part the figure does not
      // list, or an enemy without a figure, still counts.
      if (part && part->indestructible) continue;
    }
    uses.push_back({config->GetColorFromBodyPartType(type), where + " " + EnumNames<BodyPartType>::names[i]});
  }
}

}  // namespace

void CheckLevelColorsApart(GameObject& level, const std::string& file, std::vector<std::string>& out) {
  std::vector<ColorUse> uses;
  for (VoxelColorCharacter* enemy : level.GetComponentsInChildren<VoxelColorCharacter>(true))
    AddEnemyColors(level, *enemy, uses);
  if (const Level* lv = level.GetComponent<Level>()) {
    // The rainbow missile's code is a marker, not a colour anyone paints with.
    const Index* index = Index::instance();
    for (size_t i = 0; i < lv->forceColors.size(); ++i) {
      const Color& c = lv->forceColors[i];
      if (index && c == index->rainbowColorCode) continue;
      uses.push_back({c, "forceColors[" + std::to_string(i) + "]"});
    }
  }

  // One entry a colour: colours that match are the same colour to the game.
  std::vector<ColorUse> distinct;
  for (const ColorUse& u : uses) {
    bool known = false;
    // The first use of a colour stands for the later matches, so a report names the place where it
    // was met first, enemies before forced colours.
    for (const ColorUse& d : distinct) known = known || ColorHelper::Matches(u.color, d.color);
    if (!known) distinct.push_back(u);
  }
  for (size_t a = 0; a < distinct.size(); ++a) {
    // Starting after a reports each pair once and never sets a colour against itself: three
    // colours give 0-1, 0-2 and 1-2.
    for (size_t b = a + 1; b < distinct.size(); ++b) {
      const double de = ColorHelper::CalculateDeltaE(distinct[a].color, distinct[b].color);
      // A distance of exactly 20 passes. One of 19.96 is reported, though its text rounds to 20.0.
      if (de >= kLevelColorsApart) continue;
      char dist[32];
      std::snprintf(dist, sizeof dist, "%.1f", de);
      out.push_back(file + ": " + distinct[a].place + " " + ColorText(distinct[a].color) + " and " +
                    distinct[b].place + " " + ColorText(distinct[b].color) + " are " + dist +
                    " apart (Delta E); expected colours of one level at least " +
                    std::to_string(int(kLevelColorsApart)) + " apart, or equal, so a player can tell them apart");
    }
  }
}

void CheckLevelColors(AssetDatabase& db, std::vector<std::string>& out) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::path(db.root()) / "levels";
  std::vector<std::string> files;
  // The error code keeps a missing or unreadable folder from throwing: the loop ends and only the
  // files found so far are checked.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json")
      files.push_back("levels/" + it->path().filename().generic_string());
  // Directory order is unspecified, so sorting keeps the report in the same order from run to run.
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) {
    GameObject* root = db.LoadTemplate(f);  // a refused file is listed by its own check
    if (root && root->GetComponent<Level>()) CheckLevelColorsApart(*root, f, out);
  }
}
