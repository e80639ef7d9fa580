target_sources(test_prefs PRIVATE ${CMAKE_SOURCE_DIR}/tests/web/no_mount.cpp)

# The browser build's end-to-end checks, run under node. LANESPLIT_NATIVE_BUILD is
# the native build whose program and e2e test driver they are held against.
set(LANESPLIT_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build/dev" CACHE PATH "Native build for the web replay and e2e checks")
set(web_node_runner ${CMAKE_SOURCE_DIR}/tests/web/lanesplit-node)
file(GLOB web_replays CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/replays/*.txt)

# Same seed, same script: the same bytes natively and in wasm.
add_test(NAME web.replays_match_native
  COMMAND ${CMAKE_SOURCE_DIR}/tests/web/replay-check ${LANESPLIT_NATIVE_BUILD}/lanesplit ${web_node_runner} ${web_replays})
# A ride recorded natively plays to the same hash under node, and the other way round.
file(GLOB web_rides CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/rides/*.txt)
add_test(NAME web.ride_replays_cross
  COMMAND ${CMAKE_SOURCE_DIR}/tests/web/ride-replay-check ${LANESPLIT_NATIVE_BUILD}/lanesplit ${web_node_runner} ${web_rides})
# The native end-to-end script tests, driving the wasm program instead.
add_test(NAME web.e2e_game_flow
  # The page has no command line, and the browser build catches no exceptions, so a
  # refused option ends the node run without its message: those checks stay native.
  COMMAND ${LANESPLIT_NATIVE_BUILD}/tests/test_e2e
    --gtest_filter=GameFlow.*:Replay.AHeadlessRideRecordedPlaysBackToItsScoreAndHash:Replay.ABadReplayFileGivesOneClearMessageAndRunsNothing:-GameFlow.CommandLineValuesOutOfRangeAreRefusedInOneLineWithTheirBounds)
set_tests_properties(web.replays_match_native web.ride_replays_cross web.e2e_game_flow PROPERTIES
  ENVIRONMENT "LANESPLIT_E2E_BINARY=${web_node_runner};LANESPLIT_WEB_BUILD=${CMAKE_BINARY_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
  TIMEOUT 600)

# What wasm cannot do: these show as disabled in the web test run, not as passed.
# A second game on the store (flock is a no-op there; in the page the one-tab
# rule is the browser's lock, checked by the browser test), a killed child process
# (no fork), a file size limit (no setrlimit), and what reaches the terminal (node's
# standard error cannot be captured from inside the program).
set(web_disabled_tests
  Log.TheTerminalShowsWarningsAndErrorsUnlessAskedForMore
  Log.InfoAndDebugLinesWaitForTheFlushAndAWarningTakesThemOutFirst
  FrameOrder.TheTerminalsBufferedLinesAreWrittenAtTheEndOfEachFrame
  SettingsStore.RefusesASecondGameOnTheSameStore
  StoreCrash.AWriteThatReturnedSurvivesAKillAtAnyMoment
  StoreRecovery.ADamagedOrLostLogNeverRollsBackBehindTheNewestBackup
  StoreFullDisk.FileSizeLimitKeepsTheOldValueOnDiskAndTheStoreUsable)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/web_disabled_tests.cmake
  "set_tests_properties(${web_disabled_tests} PROPERTIES DISABLED TRUE)\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/web_disabled_tests.cmake)
