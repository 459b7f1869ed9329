# The browser build (Emscripten): the libraries the desktop build takes from Debian's packages come
# from the prefix scripts/web_deps.sh fills (Bullet, SQLite, SDL2 built from Debian's source packages)
# or from Emscripten itself (OpenAL, WebGL 2 as GLES 3.0). The targets carry the desktop build's
# names, so the layers link them the same way on both platforms.
set(PARVELLO_PLATFORM web)
if(NOT PARVELLO_WEB_PREFIX)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(PARVELLO_WEB_PREFIX "$ENV{XDG_CACHE_HOME}/parvello-web/prefix")
  else()
    set(PARVELLO_WEB_PREFIX "$ENV{HOME}/.cache/parvello-web/prefix")
  endif()
endif()
set(PARVELLO_WEB_PREFIX "${PARVELLO_WEB_PREFIX}" CACHE PATH "Libraries built for the browser (scripts/web_deps.sh)")
if(NOT EXISTS "${PARVELLO_WEB_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "No browser libraries under ${PARVELLO_WEB_PREFIX}: run scripts/web_deps.sh (scripts/web does)")
endif()

# Emscripten 3.1's libc++ lacks a few C++20 pieces the game uses; cmake/web_compat supplies them.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web_compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Exceptions are caught by the game (bad options, data files), so they stay on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(parvello_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  cmake_parse_arguments(arg "" "" "INCLUDE;LIBS;LINK" ${ARGN})
  foreach(dir IN LISTS arg_INCLUDE)
    target_include_directories(${target} SYSTEM INTERFACE "${PARVELLO_WEB_PREFIX}/include/${dir}")
  endforeach()
  foreach(lib IN LISTS arg_LIBS)
    target_link_libraries(${target} INTERFACE "${PARVELLO_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
  if(arg_LINK)
    target_link_options(${target} INTERFACE ${arg_LINK})
  endif()
endfunction()

parvello_web_library(Threads::Threads)
parvello_web_library(SQLite::SQLite3 INCLUDE . LIBS sqlite3)
parvello_web_library(nlohmann_json::nlohmann_json INCLUDE .)
parvello_web_library(glm::glm INCLUDE .)
parvello_web_library(PkgConfig::SDL2 INCLUDE SDL2 LIBS SDL2)
parvello_web_library(PkgConfig::BULLET INCLUDE bullet LIBS BulletDynamics BulletCollision LinearMath)
parvello_web_library(PkgConfig::OPENAL LINK -lopenal)
parvello_web_library(PkgConfig::GLES LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# The game: parvello.js + parvello.wasm + parvello.data (the data folder and the fonts);
# app/web/shell.js runs before the game (storage, the canvas). scripts/web_dist.py makes the page
# (app/web/index.html) and the service worker around them in build/web/dist.
function(parvello_web_app target)
  set(fonts /usr/share/fonts/truetype/dejavu)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -lidbfs.js "SHELL:--pre-js ${PARVELLO_ROOT}/app/web/shell.js"
    "SHELL:--pre-js ${PARVELLO_ROOT}/app/web/page_shape.js"
    "SHELL:--preload-file ${PARVELLO_DATA_DIR}@/data"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PARVELLO_ROOT}/app/web/shell.js
    ${PARVELLO_ROOT}/app/web/page_shape.js ${PARVELLO_ROOT}/engine/platform/web/page_hooks.js
    ${PARVELLO_ROOT}/engine/prefs/web/storage_copy.js)
endfunction()
