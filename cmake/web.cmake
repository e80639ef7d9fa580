# The browser build (emscripten). The libraries come from build/web-deps (made by
# scripts/web-deps) under the target names the native build gets from its
# find_package calls, so the rest of the tree is the same for both.
set(LANESPLIT_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "SDL2, Bullet and SQLite built for the browser")
set(web_prefix "${LANESPLIT_WEB_DEPS}")
if(NOT EXISTS "${web_prefix}/.built")
  message(FATAL_ERROR "No browser libraries in ${web_prefix}: run scripts/web-deps (make web does)")
endif()

# Header-only libraries come from the system's /usr/include, which must not be on
# the include path as a whole: only these folders are linked in.
set(web_host_include "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${web_host_include}")
foreach(dir CLI glm stb)
  file(CREATE_LINK "/usr/include/${dir}" "${web_host_include}/${dir}" SYMBOLIC)
endforeach()
# Emscripten's OpenAL has no extension headers, and Debian's need the al.h and
# alc.h beside them: all four come from Debian (the functions are the same).
file(MAKE_DIRECTORY "${web_host_include}/openal-ext/AL")
foreach(header al.h alc.h alext.h efx.h)
  file(CREATE_LINK "/usr/include/AL/${header}" "${web_host_include}/openal-ext/AL/${header}" SYMBOLIC)
endforeach()
include_directories(SYSTEM "${web_host_include}")

add_library(Threads::Threads INTERFACE IMPORTED)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${web_prefix}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${web_prefix}/include")

add_library(PkgConfig::BULLET STATIC IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES IMPORTED_LOCATION "${web_prefix}/lib/libbullet.a"
  INTERFACE_INCLUDE_DIRECTORIES "${web_prefix}/include/bullet")

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${web_prefix}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${web_prefix}/include/SDL2")

# WebGL 2 is GLES 3; a small stand-in for the two libepoxy calls the renderer makes.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
set_target_properties(PkgConfig::EPOXY PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_SOURCE_DIR}/src/backends/web/include"
  INTERFACE_LINK_OPTIONS "-sMAX_WEBGL_VERSION=2;-sMIN_WEBGL_VERSION=2")

add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${web_host_include}/openal-ext"
  INTERFACE_LINK_LIBRARIES "openal")

# GoogleTest from Debian's sources, built for wasm (it names its targets GTest::...).
if(LANESPLIT_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()

# clang 14 warns at every coroutine that its std::experimental form is going away
# (libc++ 13 has no other), and does not know two of gcc's warning switches.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)

# Memory grows as scenes need it; the tests and the headless runs under node see
# the real file system.
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)
set(LANESPLIT_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/node-wasm" CACHE FILEPATH "Runs wasm programs under node" FORCE)
