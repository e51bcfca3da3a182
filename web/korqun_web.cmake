# The web page: the interpreter built for browsers by Emscripten (web/, a
# build of its own in build/web-build), korqun-web in build/web/, and the
# sample game packed into build/web/lighthouse/. Without Emscripten the page
# is not built and its browser test reports itself skipped. The sanitizer
# build leaves the page out: the browser build takes no sanitizers.
find_program(KORQUN_EMCMAKE emcmake)
if(KORQUN_EMCMAKE AND NOT KORQUN_SANITIZE)
  set(KORQUN_WEB_DEFAULT ON)
else()
  set(KORQUN_WEB_DEFAULT OFF)
endif()
option(KORQUN_WEB "Build the web page (needs Emscripten)" ${KORQUN_WEB_DEFAULT})

set(KORQUN_WEB_DIR ${PROJECT_BINARY_DIR}/web)
configure_file(${PROJECT_SOURCE_DIR}/web/korqun-web ${KORQUN_WEB_DIR}/korqun-web COPYONLY)

if(KORQUN_WEB)
  if(NOT KORQUN_EMCMAKE)
    message(FATAL_ERROR "KORQUN_WEB needs Emscripten's emcmake")
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # Emscripten's JavaScript optimiser needs acorn, which Debian keeps here.
  set(KORQUN_NODE_PATH "$ENV{NODE_PATH}")
  if(IS_DIRECTORY /usr/share/nodejs)
    set(KORQUN_NODE_PATH "/usr/share/nodejs:${KORQUN_NODE_PATH}")
  endif()
  # The host's compiler and linker flags are for the native programs: given
  # to Emscripten they break its build (a stack protector wasm-ld cannot link).
  set(KORQUN_WEB_ENV ${CMAKE_COMMAND} -E env --unset=CFLAGS --unset=CXXFLAGS
    --unset=CPPFLAGS --unset=LDFLAGS "NODE_PATH=${KORQUN_NODE_PATH}")
  cmake_host_system_information(RESULT KORQUN_WEB_JOBS QUERY NUMBER_OF_LOGICAL_CORES)
  if(KORQUN_WEB_JOBS GREATER 8)
    set(KORQUN_WEB_JOBS 8)
  endif()
  include(ExternalProject)
  ExternalProject_Add(korqun_web_runtime
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/web
    BINARY_DIR ${PROJECT_BINARY_DIR}/web-build
    CONFIGURE_COMMAND ${KORQUN_WEB_ENV} ${KORQUN_EMCMAKE} ${CMAKE_COMMAND}
      -S <SOURCE_DIR> -B <BINARY_DIR> -DCMAKE_BUILD_TYPE=MinSizeRel
      -DKORQUN_RUNTIME_DIR=${KORQUN_WEB_DIR}/runtime -DKORQUN_WERROR=${KORQUN_WERROR}
    BUILD_COMMAND ${KORQUN_WEB_ENV} ${CMAKE_COMMAND} --build <BINARY_DIR> -j${KORQUN_WEB_JOBS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
    USES_TERMINAL_BUILD TRUE)
  add_custom_target(korqun_web_sample ALL
    COMMAND ${Python3_EXECUTABLE} ${KORQUN_WEB_DIR}/korqun-web
      ${PROJECT_SOURCE_DIR}/games/lighthouse ${KORQUN_WEB_DIR}/lighthouse
    DEPENDS korqun_web_runtime korqun-check
    COMMENT "Packing the sample game into ${KORQUN_WEB_DIR}/lighthouse")
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/web/korqun-web DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${KORQUN_WEB_DIR}/runtime/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korqun/web)
endif()

if(KORQUN_TESTS AND NOT KORQUN_SANITIZE)
  # In CI the page and the browser must be there; elsewhere a missing one
  # skips the test (exit status 77).
  add_test(NAME web.browser
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/web/run_browser_test.py)
  add_test(NAME web.page_scripts
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/web/run_browser_test.py --scripts)
  add_test(NAME web.offline
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/web/run_browser_test.py --offline)
  set_tests_properties(web.browser web.page_scripts web.offline PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 600
    ENVIRONMENT "KORQUN_BIN=$<TARGET_FILE:korqun>;KORQUN_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORQUN_BUILD_DIR=${PROJECT_BINARY_DIR};KORQUN_WEB_DIR=${KORQUN_WEB_DIR}")
endif()
