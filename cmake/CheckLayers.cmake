# The layer rule, checked on every #include "..." under src/ (cmake -DSOURCE_DIR=... -P).
#
# Engine (src/platform/<folder>): a folder includes only its own tier or the tiers below
# it, and never game code. Game (every other folder of src/): a folder includes the
# engine and the game folders below it in GAME_ORDER, never one above; outside src/app
# it does not include the libraries the engine wraps (SDL, Bullet, Recast/Detour, GL).
# A folder of src/ that is in neither list fails the check until it is given its place.
# docs/game.md explains the order; a lower folder that must hear from a higher one
# takes a listener, an event channel or a callback, not an include.
cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers: pass -DSOURCE_DIR=<the project's source folder>")
endif()
if(NOT SRC_DIR)
  set(SRC_DIR ${SOURCE_DIR}/src)
endif()

# Engine folders, bottom-up; a folder may include the folders of its tier and below.
set(ENGINE_TIER_core 0)
set(ENGINE_TIER_data 1)
set(ENGINE_TIER_tween 1)
set(ENGINE_TIER_input 1)
set(ENGINE_TIER_physics 2)
set(ENGINE_TIER_nav 2)
set(ENGINE_TIER_anim 2)
set(ENGINE_TIER_render 2)
set(ENGINE_TIER_audio 2)
set(ENGINE_TIER_services 3)
# Folders that may include fewer tiers than their place gives: anim needs only core.
set(ENGINE_ONLY_anim core anim)
# Within a tier, these pairs are allowed (folder -> folder it includes).
set(ENGINE_SIDEWAYS "")

# Game folders, bottom-up. Folders that do not exist yet keep their place.
set(GAME_ORDER common figures characters props flow projectiles aiming ui hud screens app)

# Includes that break the order, each by name with why it stays for now:
# "<including file>|<included header>".
set(EXCEPTIONS
  # Enemies find the player they walk to and attack with a scene-wide look-up.
  "src/characters/VoxelColorCharacter.cpp|flow/Player.h"
  # The voxel materials are the index's.
  "src/characters/MaterialManager.cpp|flow/Index.h"
  # Villagers read the level index from the game manager.
  "src/characters/Villager.cpp|flow/GameManager.h"
  # The level controller reads the aim and the gun to decide win, fail and idling, and
  # hides the shot counter of levels without a budget.
  "src/flow/GameScene.cpp|aiming/AimController.h"
  "src/flow/GameScene.cpp|aiming/PlayerGun.h"
  "src/flow/GameScene.cpp|hud/ShotsLeftUI.h"
  "src/flow/GameScene.cpp|projectiles/Bullet.h"
  # The index holds references to the gun and missile-camera templates.
  "src/flow/Index.cpp|aiming/PlayerGun.h"
  "src/flow/Index.cpp|projectiles/BulletCamera.h"
  # The player finds its aim rig among its children and stops it when killed.
  "src/flow/Player.cpp|aiming/AimController.h"
  "src/flow/Player.cpp|aiming/PlayerGun.h"
  # The state dump reports the missiles' shot counters.
  "src/flow/Register.cpp|projectiles/Bullet.h"
)

set(FORBIDDEN_IN_GAME "^(SDL|SDL2/|bt[A-Z]|Bullet|LinearMath/|Recast|Detour|epoxy/|GL/|GLES|EGL/)")

list(JOIN GAME_ORDER " < " order_text)
set(problems "")
set(used_exceptions "")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SRC_DIR} ${SRC_DIR}/*.h ${SRC_DIR}/*.cpp)
list(SORT files)
foreach(rel ${files})
  string(REPLACE "/" ";" parts ${rel})
  list(GET parts 0 top)
  if(top STREQUAL "platform")
    list(LENGTH parts n)
    if(n LESS 3)
      continue()
    endif()
    list(GET parts 1 folder)
    if(NOT DEFINED ENGINE_TIER_${folder})
      list(APPEND problems "src/${rel}: engine folder '${folder}' has no place in the engine's tiers")
      continue()
    endif()
    set(kind engine)
  else()
    list(LENGTH parts n)
    if(n LESS 2)
      continue()
    endif()
    set(folder ${top})
    list(FIND GAME_ORDER ${folder} rank)
    if(rank LESS 0)
      list(APPEND problems "src/${rel}: game folder '${folder}' has no place in the declared order")
      continue()
    endif()
    set(kind game)
  endif()

  file(STRINGS ${SRC_DIR}/${rel} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*$" "\\1;\\2" inc "${line}")
    list(GET inc 0 quote)
    list(GET inc 1 path)
    string(REPLACE "/" ";" ip "${path}")
    list(LENGTH ip ipn)
    list(GET ip 0 itop)

    if(quote STREQUAL "<")
      if(kind STREQUAL "game" AND NOT folder STREQUAL "app" AND path MATCHES "${FORBIDDEN_IN_GAME}")
        list(APPEND problems "src/${rel}: includes <${path}>. Game code reaches that library through src/platform")
      endif()
      continue()
    endif()
    if(ipn LESS 2)
      continue()  # a header beside the file
    endif()

    if(kind STREQUAL "engine")
      if(NOT itop STREQUAL "platform")
        list(APPEND problems "src/${rel}: includes \"${path}\". The engine never includes game code")
        continue()
      endif()
      list(GET ip 1 ifolder)
      if(ifolder STREQUAL folder)
        continue()
      endif()
      if(NOT DEFINED ENGINE_TIER_${ifolder})
        list(APPEND problems "src/${rel}: includes \"${path}\" from an unknown engine folder")
        continue()
      endif()
      set(ok FALSE)
      if(DEFINED ENGINE_ONLY_${folder})
        list(FIND ENGINE_ONLY_${folder} ${ifolder} at)
        if(at GREATER_EQUAL 0)
          set(ok TRUE)
        endif()
      elseif(ENGINE_TIER_${ifolder} LESS ENGINE_TIER_${folder})
        set(ok TRUE)
      else()
        list(FIND ENGINE_SIDEWAYS "${folder}>${ifolder}" at)
        if(at GREATER_EQUAL 0)
          set(ok TRUE)
        endif()
      endif()
      if(NOT ok)
        list(APPEND problems "src/${rel}: includes \"${path}\". Engine '${folder}' may not include '${ifolder}'")
      endif()
    else()
      if(itop STREQUAL "platform" OR itop STREQUAL folder)
        continue()
      endif()
      list(FIND GAME_ORDER ${itop} irank)
      if(irank LESS 0)
        if(EXISTS ${SRC_DIR}/${itop})
          list(APPEND problems "src/${rel}: includes \"${path}\" from a folder with no place in the order")
        endif()
        continue()
      endif()
      if(irank LESS rank)
        continue()
      endif()
      list(FIND EXCEPTIONS "src/${rel}|${path}" at)
      if(at GREATER_EQUAL 0)
        list(APPEND used_exceptions "src/${rel}|${path}")
        continue()
      endif()
      list(APPEND problems "src/${rel}: includes \"${path}\". '${folder}' sits below '${itop}' (${order_text})")
    endif()
  endforeach()
endforeach()

# An exception that no longer happens is taken off the list, so the list stays true.
foreach(e ${EXCEPTIONS})
  list(FIND used_exceptions "${e}" at)
  if(at LESS 0)
    list(APPEND problems "exception '${e}' no longer occurs. Remove it from cmake/CheckLayers.cmake")
  endif()
endforeach()

list(LENGTH files nfiles)
if(problems)
  list(LENGTH problems np)
  foreach(p ${problems})
    message("${p}")
  endforeach()
  message(FATAL_ERROR "layer rule: ${np} problem(s) in ${nfiles} files")
endif()
message("layer rule: ${nfiles} files follow the order")
