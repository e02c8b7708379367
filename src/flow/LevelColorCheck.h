// Every colour a level asks the player to match must be one they can tell from the
// others in that level at a glance, on a small screen, on a moving figure. The
// check measures the colours a level paints its enemies with (every segment) and the
// missile colours it forces, pairwise, with the game's own colour distance.
#pragma once

#include <string>
#include <vector>

class AssetDatabase;
class GameObject;

// The least colour distance (CIE 1976 Delta E, ColorHelper::CalculateDeltaE) between
// two colours of one level. A just-noticeable difference is about 2.3 and the aim
// hint forgives up to 5, so two colours under 20 apart are shades of one colour that a
// player tells apart only side by side and in good light, and yet one missile matches
// only one of them (the match needs less than 1). Our palette's closest pair in use,
// blue and purple, is about 29 apart and reads as two colours at a glance.
constexpr double kLevelColorsApart = 20.0;

// Adds one line to `out` for each pair of colours of `level` (the root of a level
// template) that are nearer than kLevelColorsApart but do not match: "file: place
// (colour) and place (colour) are D apart; ...". Colours that match count as one.
// A place is the enemy's path in the level and its body part, or forceColors[i].
void CheckLevelColorsApart(GameObject& level, const std::string& file, std::vector<std::string>& out);

// The check above for every level template under levels/ of `db`'s folder.
void CheckLevelColors(AssetDatabase& db, std::vector<std::string>& out);
