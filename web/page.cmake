# The game's page (build/web/lanesplit.html, .js, .wasm) and what makes it an
# installable, offline web app: the manifest, icons made from the game's own
# icon, the service worker stamped with this build's version, and .br and .gz
# copies of every file for the server to send.
set(web_page_dir ${CMAKE_SOURCE_DIR}/web)
set(web_pre_js page_webgl.js page_lock.js page_back.js page_offline.js bridge.js)
list(TRANSFORM web_pre_js PREPEND ${web_page_dir}/)
set(web_pre_js_options)
foreach(file IN LISTS web_pre_js)
  # SHELL: keeps each pair whole (CMake folds repeated options into one).
  list(APPEND web_pre_js_options "SHELL:--pre-js ${file}")
endforeach()

add_executable(lanesplit_page ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(lanesplit_page PRIVATE lanesplit_app lanesplit_warnings)
target_link_options(lanesplit_page PRIVATE
  --shell-file ${web_page_dir}/shell.html
  ${web_pre_js_options}
  -lidbfs.js
  -sENVIRONMENT=web
  # Debian's emscripten fails while minifying the page.
  -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=_main,_lanesplit_page_hidden,_lanesplit_save_now,_lanesplit_tilt,_lanesplit_no_tilt,_lanesplit_back,_lanesplit_store_message,_lanesplit_watch_link,_lanesplit_find_button,_lanesplit_pref,_lanesplit_object_active,_lanesplit_text
  -sEXPORTED_RUNTIME_METHODS=FS,callMain,ccall,UTF8ToString
  -sINVOKE_RUN=0)
set_target_properties(lanesplit_page PROPERTIES OUTPUT_NAME lanesplit SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS "${web_page_dir}/shell.html;${web_pre_js};${web_page_dir}/page_files.cmake;${web_page_dir}/sw.js.in;${web_page_dir}/manifest.webmanifest;${CMAKE_SOURCE_DIR}/data/lanesplit.svg")

find_program(LANESPLIT_RSVG_CONVERT rsvg-convert)
find_program(LANESPLIT_BROTLI brotli)
find_program(LANESPLIT_GZIP gzip)
if(NOT LANESPLIT_RSVG_CONVERT OR NOT LANESPLIT_BROTLI OR NOT LANESPLIT_GZIP)
  message(FATAL_ERROR "The page needs rsvg-convert, brotli and gzip (Debian's librsvg2-bin, brotli and gzip; "
                      "scripts/web-deps installs them)")
endif()
add_custom_command(TARGET lanesplit_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR} -DSRC=${web_page_dir} -DICON=${CMAKE_SOURCE_DIR}/data/lanesplit.svg
    -DRSVG=${LANESPLIT_RSVG_CONVERT} -DBROTLI=${LANESPLIT_BROTLI} -DGZIP=${LANESPLIT_GZIP}
    -P ${web_page_dir}/page_files.cmake
  VERBATIM)
