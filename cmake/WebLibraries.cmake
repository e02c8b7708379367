# The third-party libraries of the browser build, under the same target names the
# desktop build gets from pkg-config and CMake packages. Bullet, Recast/Detour and SDL2
# are static wasm libraries that scripts/web-libs.sh builds from Debian's source
# packages into CHROMASHOT_WEB_LIBS; GLM, nlohmann-json and stb are header-only and
# come from the host's Debian packages. Only their own folders are put on the include
# path (not /usr/include, whose C library headers are not emscripten's).
set(CHROMASHOT_WEB_LIBS "${PROJECT_SOURCE_DIR}/build/web-libs" CACHE PATH
    "Prefix of the wasm builds of Bullet, Recast/Detour and SDL2 (scripts/web-libs.sh)")
if(NOT EXISTS "${CHROMASHOT_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "no wasm libraries in CHROMASHOT_WEB_LIBS='${CHROMASHOT_WEB_LIBS}': "
                      "run scripts/web-libs.sh (scripts/web.sh does)")
endif()
set(web_lib "${CHROMASHOT_WEB_LIBS}/lib")
set(web_inc "${CHROMASHOT_WEB_LIBS}/include")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${web_inc}/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${web_lib}/libBulletSoftBody.a ${web_lib}/libBulletDynamics.a
                      ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)

add_library(recast_detour INTERFACE)
target_include_directories(recast_detour SYSTEM INTERFACE ${web_inc}/recastnavigation)
target_link_libraries(recast_detour INTERFACE ${web_lib}/libDetourCrowd.a ${web_lib}/libDetour.a ${web_lib}/libRecast.a)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${web_inc}/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${web_lib}/libSDL2.a)

# Header-only libraries: a folder of links to the host's package folders.
set(host_inc "${PROJECT_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY ${host_inc})
foreach(d glm nlohmann stb)
  if(NOT EXISTS /usr/include/${d})
    message(FATAL_ERROR "no /usr/include/${d}: install the Debian packages (scripts/install-deps.sh)")
  endif()
  file(CREATE_LINK /usr/include/${d} ${host_inc}/${d} SYMBOLIC)
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${host_inc})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${host_inc})
# stb is included as <stb/...> by the render module, which links SDL2; put it beside.
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${host_inc})

# C++ exceptions as wasm exceptions everywhere (the JSON reader reports through them).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
