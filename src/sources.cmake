# The one list of the interpreter's sources and the one set of its compiler
# flags, for the three builds that compile them: the native programs
# (src/CMakeLists.txt), the browser build (web/CMakeLists.txt) and the fuzz
# target (fuzz/CMakeLists.txt). Each build takes the groups it needs:
#
#   native   core, plain, terminal, web console (and the test hooks, with
#            KORQUN_TEST_HOOKS)
#   browser  core, web console, web page
#   fuzz     core, plain
#
# Paths are globbed per folder relative to src/, so no filter depends on where
# the sources lie.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Warnings are errors only on request (CI asks for it, and the sanitizer
# build by default), so that a new compiler's new warnings never break a
# user's build.
if(KORQUN_SANITIZE)
  set(KORQUN_WERROR_DEFAULT ON)
else()
  set(KORQUN_WERROR_DEFAULT OFF)
endif()
option(KORQUN_WERROR "Treat compiler warnings as errors" ${KORQUN_WERROR_DEFAULT})
set(KORQUN_WARNING_FLAGS -Wall -Wextra -Wpedantic)
if(KORQUN_WERROR)
  list(APPEND KORQUN_WARNING_FLAGS -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false overlaps in std::string concatenation at -O3.
  list(APPEND KORQUN_WARNING_FLAGS -Wno-restrict)
endif()

set(KORQUN_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR})

# The .cpp files of the folders under src/, without tests and main files.
function(korqun_sources out)
  set(found)
  foreach(folder ${ARGN})
    file(GLOB files CONFIGURE_DEPENDS RELATIVE ${KORQUN_SOURCE_ROOT}
      ${KORQUN_SOURCE_ROOT}/${folder}/*.cpp)
    list(APPEND found ${files})
  endforeach()
  list(FILTER found EXCLUDE REGEX "(_test|_main)\\.cpp$")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The interpreter core, what every back end shares (console/text), the
# screen a kept game keeps (console/kept) and the loop every writer writes
# with; the native start-up's choice of a back end
# is native only.
korqun_sources(KORQUN_CORE_SOURCES files gamefiles state script saves rooms shell console/text
  console/kept)
list(REMOVE_ITEM KORQUN_CORE_SOURCES shell/console_factory.cpp)
list(APPEND KORQUN_CORE_SOURCES console/write_all.cpp)

# The plain back end, the transcript and the record and replay of typed
# input, with the stop signals that they and the terminal back end heed.
korqun_sources(KORQUN_PLAIN_SOURCES console/plain)
list(APPEND KORQUN_PLAIN_SOURCES console/stop_signals.cpp)

# The terminal back end, and the native choice between it and plain lines.
korqun_sources(KORQUN_TERMINAL_SOURCES console/terminal)
list(REMOVE_ITEM KORQUN_TERMINAL_SOURCES console/terminal/test_hooks.cpp)
list(APPEND KORQUN_TERMINAL_SOURCES shell/console_factory.cpp)

# The hooks that only the tests use, in a build with KORQUN_TEST_HOOKS alone.
set(KORQUN_TEST_HOOK_SOURCES console/terminal/test_hooks.cpp)

# The web back end, which the native tests play too, and the browser build's
# bridge to the page with its main file and the plain text of the transcript
# that the page keeps (its writer and the console that keeps it).
korqun_sources(KORQUN_WEB_CONSOLE_SOURCES console/web)
list(REMOVE_ITEM KORQUN_WEB_CONSOLE_SOURCES console/web/emscripten_page.cpp)
set(KORQUN_WEB_PAGE_SOURCES console/web/emscripten_page.cpp shell/korqun_web_main.cpp
  console/plain/writer.cpp console/plain/transcribing_console.cpp)

foreach(group CORE PLAIN TERMINAL TEST_HOOK WEB_CONSOLE WEB_PAGE)
  list(TRANSFORM KORQUN_${group}_SOURCES PREPEND ${KORQUN_SOURCE_ROOT}/)
endforeach()
