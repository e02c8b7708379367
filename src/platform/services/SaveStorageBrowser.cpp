#include <emscripten.h>

#include "platform/services/SaveStorage.h"

// The page's persistSaves (web/index.html) mirrors the save folder into IndexedDB;
// a page without it (the game run under node) keeps files in memory only.
void SaveStorage::Written() {
  EM_ASM({
    if (Module.persistSaves) Module.persistSaves();
  });
}
