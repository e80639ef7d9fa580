# Device services of a browser tab.
lanesplit_library(lanesplit_web src/backends/web DEPS lanesplit_device lanesplit_render lanesplit_core)
target_link_libraries(lanesplit_app PUBLIC lanesplit_web)

# The browser build's programs. `lanesplit` itself becomes the headless program
# for node (build/web/node/lanesplit.js: scripts, replays, the tests' runs);
# `lanesplit_page` is the game in its page (build/web/lanesplit.html, .js, .wasm).
target_link_options(lanesplit PRIVATE ${LANESPLIT_NODE_LINK_OPTIONS})
set_target_properties(lanesplit PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)

set(web_page_dir ${CMAKE_SOURCE_DIR}/web)
add_executable(lanesplit_page ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(lanesplit_page PRIVATE lanesplit_app lanesplit_warnings)
target_link_options(lanesplit_page PRIVATE
  --shell-file ${web_page_dir}/shell.html
  --pre-js ${web_page_dir}/bridge.js
  -lidbfs.js
  -sENVIRONMENT=web
  # Debian's emscripten fails while minifying the page.
  -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=_main,_lanesplit_page_hidden,_lanesplit_tilt,_lanesplit_no_tilt,_lanesplit_find_button,_lanesplit_pref,_lanesplit_object_active
  -sEXPORTED_RUNTIME_METHODS=FS,callMain,ccall,UTF8ToString
  -sINVOKE_RUN=0)
set_target_properties(lanesplit_page PROPERTIES OUTPUT_NAME lanesplit SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS "${web_page_dir}/shell.html;${web_page_dir}/bridge.js")

# The demo program is a desktop tool.
if(TARGET lanesplit-demo)
  set_target_properties(lanesplit-demo PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
