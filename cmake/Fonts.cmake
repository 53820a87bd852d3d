# The faces a package carries, cut down at build time (fonttools' pyftsubset) to the characters the game can
# show: Persian and Arabic letters with their presentation forms (the shaper hands those to the font), Persian
# and Latin digits, ASCII and Latin-1 (typed names, Latin in the question banks), punctuation, a few signs.
# Outlines and hinting of the kept glyphs stay as they are, so a kept glyph draws as before, and so do the
# layout features a shaper applies by default (stylistic sets and discretionary ligatures go: nothing asks for
# them); tests/install checks that every character of the game's texts is still there.
find_program(VELUN_PYFTSUBSET pyftsubset)

# The primary face drops only its Latin Extended, Greek-style and combining-Latin glyphs.
set(velun_primary_unicodes
  "U+0020-007E,U+00A0-00FF,U+0600-06FF,U+0750-077F,U+08A0-08FF,U+2000-206F,U+20A0-20CF,U+2100-22FF,U+25A0-25FF,U+FB50-FDFF,U+FE70-FEFF,U+FFFC-FFFD")
# The fallback (characters Vazirmatn lacks) keeps the Arabic letters with their supplement, but not the
# extended letters of African and Quranic writing nor the ligatures of the presentation forms that no shaper
# makes and no keyboard types (it keeps the rial sign and the ornate parentheses among them).
set(velun_fallback_unicodes
  "U+0020-007E,U+00A0-00FF,U+0600-06FF,U+0750-077F,U+2000-206F,U+2E00-2E7F,U+25CC,U+FB50-FBFF,U+FD3E-FD3F,U+FDF0-FDFF,U+FE70-FEFF")

# velun_font_subset(OUT_LIST source.ttf unicodes): the cut face in the build tree, its path appended to OUT_LIST;
# without pyftsubset the face as it is.
function(velun_font_subset out source unicodes)
  get_filename_component(name ${source} NAME)
  if(NOT VELUN_PYFTSUBSET)
    list(APPEND ${out} ${source})
    set(${out} ${${out}} PARENT_SCOPE)
    return()
  endif()
  set(cut ${CMAKE_BINARY_DIR}/fonts/${name})
  add_custom_command(OUTPUT ${cut}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
    COMMAND ${VELUN_PYFTSUBSET} ${source} --output-file=${cut} --unicodes=${unicodes}
      --name-IDs=* --name-languages=* --name-legacy --notdef-outline --recalc-bounds
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/Fonts.cmake
    COMMENT "Cutting ${name} down to the game's characters" VERBATIM)
  list(APPEND ${out} ${cut})
  set(${out} ${${out}} PARENT_SCOPE)
endfunction()
