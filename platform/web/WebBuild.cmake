# The libraries of the web build, from the cache that scripts/web-deps.sh builds (once) with Debian's
# emscripten; configuring builds it when it is missing.
if(DEFINED ENV{VELUN_CACHE})
  set(velun_cache $ENV{VELUN_CACHE})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(velun_cache $ENV{XDG_CACHE_HOME}/velun)
else()
  set(velun_cache $ENV{HOME}/.cache/velun)
endif()
# The libraries: a prefix given as VELUN_WEB_DEPS, or else the cache, which the script fills when it
# holds no build of the script's current recipe (and otherwise returns at once).
if(NOT VELUN_WEB_DEPS)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/web-deps.sh OUTPUT_VARIABLE VELUN_WEB_DEPS
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "scripts/web-deps.sh could not build the web libraries")
  endif()
endif()
if(NOT VELUN_FONTS_DIR)
  set(VELUN_FONTS_DIR ${velun_cache}/fonts)
endif()

# The emscripten tools run JavaScript with the node on PATH, which may not see Debian's modules.
set(VELUN_NODE_PATH /usr/share/nodejs)
set(ENV{NODE_PATH} ${VELUN_NODE_PATH})
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${VELUN_NODE_PATH}")

# Emscripten's libc++ lowers coroutines' symmetric transfer to tail calls.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

set(d ${VELUN_WEB_DEPS})
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${d}/include ${d}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${d}/lib/libSDL2_image.a ${d}/lib/libSDL2_ttf.a
  ${d}/lib/libfreetype.a ${d}/lib/libSDL2.a)
add_library(PkgConfig::FRIBIDI INTERFACE IMPORTED)
target_include_directories(PkgConfig::FRIBIDI INTERFACE ${d}/include/fribidi)
target_link_libraries(PkgConfig::FRIBIDI INTERFACE ${d}/lib/libfribidi.a)
# Header-only here: the copies of Debian's headers in the cache.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${d}/include)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${d}/include)
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog INTERFACE ${d}/include)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)
add_library(Threads::Threads INTERFACE IMPORTED)

# What a browser has no use for: the profile is in the page's storage, requests go through fetch,
# reminders through its Notification API.
set(VELUN_SKIP_BACKENDS sqlite curl posix notify)
