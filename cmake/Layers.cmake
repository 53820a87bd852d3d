# One library per folder of the game, standing only on the libraries it names:
#   velun_layer(FOLDER STANDS_ON lib...)
# Each is also linked alone, every file of it, with just those libraries (velun_FOLDER_alone), so a call
# up into a higher folder is an undefined reference when the game is built, not a tangle found later.
function(velun_layer folder)
  cmake_parse_arguments(L "" "" "STANDS_ON" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(velun_${folder} STATIC ${sources})
  target_link_libraries(velun_${folder} PUBLIC ${L_STANDS_ON})
  if(NOT EMSCRIPTEN)
    add_executable(velun_${folder}_alone ${CMAKE_SOURCE_DIR}/cmake/LinksAlone.cpp)
    target_link_options(velun_${folder}_alone PRIVATE "LINKER:--whole-archive,$<TARGET_FILE:velun_${folder}>,--no-whole-archive")
    target_link_libraries(velun_${folder}_alone PRIVATE velun_${folder})
  endif()
endfunction()
