# The browser build's end-to-end checks, run under node. LANESPLIT_NATIVE_BUILD is
# the native build whose program and e2e test driver they are held against.
set(LANESPLIT_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build/dev" CACHE PATH "Native build for the web replay and e2e checks")
set(web_node_runner ${CMAKE_SOURCE_DIR}/tests/web/lanesplit-node)
file(GLOB web_replays CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/replays/*.txt)

# Same seed, same script: the same bytes natively and in wasm.
add_test(NAME web.replays_match_native
  COMMAND ${CMAKE_SOURCE_DIR}/tests/web/replay-check ${LANESPLIT_NATIVE_BUILD}/lanesplit ${web_node_runner} ${web_replays})
# The native end-to-end script tests, driving the wasm program instead.
add_test(NAME web.e2e_game_flow
  COMMAND ${LANESPLIT_NATIVE_BUILD}/tests/test_e2e --gtest_filter=GameFlow.*)
set_tests_properties(web.replays_match_native web.e2e_game_flow PROPERTIES
  ENVIRONMENT "LANESPLIT_E2E_BINARY=${web_node_runner};LANESPLIT_WEB_BUILD=${CMAKE_BINARY_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
  TIMEOUT 600)
