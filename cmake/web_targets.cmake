# Device services of a browser tab.
lanesplit_library(lanesplit_web src/backends/web DEPS lanesplit_device lanesplit_render lanesplit_core)
target_link_libraries(lanesplit_app PUBLIC lanesplit_web)

# The browser build's programs. `lanesplit` itself becomes the headless program
# for node (build/web/node/lanesplit.js: scripts, replays, the tests' runs);
# `lanesplit_page` is the game in its page (build/web/lanesplit.html, .js, .wasm).
target_link_options(lanesplit PRIVATE ${LANESPLIT_NODE_LINK_OPTIONS})
set_target_properties(lanesplit PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)

# The game in its page, with its manifest, offline copy and compressed files.
include(${CMAKE_SOURCE_DIR}/web/page.cmake)

# The demo program is a desktop tool.
if(TARGET lanesplit-demo)
  set_target_properties(lanesplit-demo PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
