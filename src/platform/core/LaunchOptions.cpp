/*
 * Keeps one process-wide start level and folds every negative value into -1.
 */
#include "platform/core/LaunchOptions.h"

namespace {
int g_level = -1;
}  // namespace

int LaunchOptions::Level() { return g_level; }
void LaunchOptions::SetLevel(int level) { g_level = level < 0 ? -1 : level; }
