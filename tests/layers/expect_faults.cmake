# Runs the layer check on the fixture under FIXTURE with its table TABLE and
# holds it to the faults listed in EXPECTED, one a line: the check must fail
# and print exactly those, so a check that cannot fail shows here.
#
#   cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<folder> -DTABLE=<name> -DEXPECTED=<file> -P expect_faults.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=src -DTABLE=${TABLE} -P ${CHECK}
  WORKING_DIRECTORY ${FIXTURE} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passed a fixture with faults:\n${out}${err}")
endif()

# The fault lines are the ones naming a source file or the table.
string(REPLACE ";" "," err "${err}")
string(REPLACE "\n" ";" lines "${err}")
set(printed)
foreach(line IN LISTS lines)
  if(line MATCHES "^(src/|${TABLE})")
    list(APPEND printed "${line}")
  endif()
endforeach()
file(STRINGS ${EXPECTED} wanted)
if(NOT printed STREQUAL wanted)
  list(JOIN printed "\n  " printed_text)
  list(JOIN wanted "\n  " wanted_text)
  message(FATAL_ERROR "the layer check printed\n  ${printed_text}\nwhere it should print\n  ${wanted_text}")
endif()
list(LENGTH wanted count)
message(STATUS "the layer check found the fixture's ${count} faults")
