# Run as a script (cmake -P) at build time: draws the menu's first frame once with the built game, in a window
# of the default size on SDL's dummy video driver, with an empty raster cache, and keeps the rasters it drew
# as PNGs in OUT, for the package to ship (a first launch then reads them instead of drawing its sprites).
# Expects GAME, OUT, SCRATCH and FONTS. In a sanitizer build the leak check stays out of it (the drivers keep
# what they keep; the tests check the game).
file(REMOVE_RECURSE ${OUT} ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VELUN_CACHE=${SCRATCH}/cache
    ASAN_OPTIONS=detect_leaks=0
    VELUN_EXPORT_RASTERS=${OUT}
    ${GAME} --window 540x960 --frames 1 --profile ${SCRATCH}/profile.sqlite --http sim --trace /dev/null
    --set logLevel=off --set fontsDirectory=${FONTS}
  RESULT_VARIABLE result)
file(REMOVE_RECURSE ${SCRATCH})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the game did not draw its first frame for the package's rasters (${result})")
endif()
file(GLOB made ${OUT}/*.png)
list(LENGTH made count)
if(count EQUAL 0)
  message(FATAL_ERROR "the game's first frame left no rasters in ${OUT}")
endif()
