# The page: velun.html/.js/.wasm, the packed data (velun.data), the manifest, icons and service worker,
# all in build/web/page, ready to be served as they are.
set(page_dir ${CMAKE_BINARY_DIR}/page)
set(web_dir ${CMAKE_SOURCE_DIR}/platform/web/page)
set(noto /usr/share/fonts/truetype/noto)
foreach(face Vazirmatn-FD-Regular Vazirmatn-FD-Bold)
  if(NOT EXISTS ${VELUN_FONTS_DIR}/${face}.ttf)
    message(FATAL_ERROR "${VELUN_FONTS_DIR}/${face}.ttf is missing: run scripts/setup.sh")
  endif()
endforeach()
file(GLOB_RECURSE page_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)

set_target_properties(velun PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${page_dir}
  LINK_DEPENDS "${web_dir}/shell.html;${page_data}")
target_link_options(velun PRIVATE
  --shell-file ${web_dir}/shell.html
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${VELUN_FONTS_DIR}/Vazirmatn-FD-Regular.ttf@/fonts/Vazirmatn-FD-Regular.ttf"
  "SHELL:--preload-file ${VELUN_FONTS_DIR}/Vazirmatn-FD-Bold.ttf@/fonts/Vazirmatn-FD-Bold.ttf"
  "SHELL:--preload-file ${noto}/NotoSansArabic-Regular.ttf@${noto}/NotoSansArabic-Regular.ttf"
  "SHELL:--preload-file ${noto}/NotoSansArabic-Bold.ttf@${noto}/NotoSansArabic-Bold.ttf"
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  # The page holds the start back while another tab plays.
  -sEXPORTED_RUNTIME_METHODS=addRunDependency,removeRunDependency
  # What SDL's audio calls in emscripten's own library (the names start with $, hence a file).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library-funcs.json)

# The game's icon (data/icon, composed from its own art), as the page and the installed app want it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon ${CMAKE_SOURCE_DIR}/data/icon/velun.svg)
find_program(PYTHON3 python3 REQUIRED)
set(icons ${page_dir}/icons/icon.svg ${page_dir}/icons/icon-192.png ${page_dir}/icons/icon-512.png
  ${page_dir}/icons/icon-maskable-512.png ${page_dir}/favicon.ico)
# The maskable icon: the same art inside the circle a launcher's mask keeps, on a full-bleed sky.
file(READ ${icon} icon_svg)
string(REGEX REPLACE "^<svg[^>]*>" "" icon_inner "${icon_svg}")
string(REGEX REPLACE "</svg>[ \n\r\t]*$" "" icon_inner "${icon_inner}")
# Its rounded tile gives way to a full-bleed sky of the same gradient, defined in the art.
string(REGEX REPLACE "<rect width=\"512\" height=\"512\" rx=\"[0-9]+\" fill=\"url\\(#sky\\)\"/>" "" icon_inner "${icon_inner}")
file(WRITE ${CMAKE_BINARY_DIR}/icon-maskable.svg
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n"
  "<rect width=\"512\" height=\"512\" fill=\"url(#sky)\"/>\n"
  "<g transform=\"translate(256 256) scale(0.8) translate(-256 -256)\">${icon_inner}</g>\n</svg>\n")
add_custom_command(OUTPUT ${icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${page_dir}/icons
  COMMAND ${CMAKE_COMMAND} -E copy ${icon} ${page_dir}/icons/icon.svg
  COMMAND ${RSVG_CONVERT} -w 192 -h 192 -o ${page_dir}/icons/icon-192.png ${icon}
  COMMAND ${RSVG_CONVERT} -w 512 -h 512 -o ${page_dir}/icons/icon-512.png ${icon}
  COMMAND ${RSVG_CONVERT} -w 512 -h 512 -o ${page_dir}/icons/icon-maskable-512.png ${CMAKE_BINARY_DIR}/icon-maskable.svg
  COMMAND ${RSVG_CONVERT} -w 32 -h 32 -o ${CMAKE_BINARY_DIR}/favicon-32.png ${icon}
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/platform/web/png-to-ico.py ${CMAKE_BINARY_DIR}/favicon-32.png ${page_dir}/favicon.ico
  DEPENDS ${icon} ${CMAKE_SOURCE_DIR}/platform/web/png-to-ico.py
  COMMENT "Icons of the web app")
add_custom_command(OUTPUT ${page_dir}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${web_dir}/manifest.webmanifest ${page_dir}/manifest.webmanifest
  DEPENDS ${web_dir}/manifest.webmanifest)
# The service worker's cache is named after the build, so a new build replaces the old one.
add_custom_command(OUTPUT ${page_dir}/sw.js
  COMMAND ${CMAKE_COMMAND} -DPAGE=${page_dir} -DIN=${web_dir}/sw.js.in -P ${CMAKE_SOURCE_DIR}/platform/web/ServiceWorker.cmake
  DEPENDS velun ${web_dir}/sw.js.in ${CMAKE_SOURCE_DIR}/platform/web/ServiceWorker.cmake)
# Each file also compressed beside itself (name.gz, and name.br where brotli is installed), so that a server
# sends the smaller one the browser accepts without compressing it again at every request.
find_program(BROTLI brotli)
set(compressed)
foreach(f velun.html velun.js velun.wasm velun.data sw.js manifest.webmanifest)
  set(commands COMMAND gzip -9 -n -k -f ${page_dir}/${f})
  set(outputs ${page_dir}/${f}.gz)
  if(BROTLI)
    list(APPEND commands COMMAND ${BROTLI} -q 11 -k -f ${page_dir}/${f})
    list(APPEND outputs ${page_dir}/${f}.br)
  endif()
  list(APPEND compressed ${outputs})
  if(f STREQUAL "sw.js")
    set(source ${page_dir}/sw.js)
  elseif(f STREQUAL "manifest.webmanifest")
    set(source ${page_dir}/manifest.webmanifest)
  else()
    set(source velun)
  endif()
  add_custom_command(OUTPUT ${outputs} ${commands}
    DEPENDS ${source} COMMENT "Compressing ${f}")
endforeach()
add_custom_target(velun_page ALL DEPENDS ${icons} ${page_dir}/manifest.webmanifest ${page_dir}/sw.js ${compressed})
