# Hardening of the native programs, where the user gives no flags of their
# own (no CXXFLAGS, CPPFLAGS or LDFLAGS): position-independent executables,
# stack protector, stack clash protection, fortified libc calls in optimised
# builds, control-flow protection on x86 and read-only relocations bound at
# start-up. A distribution's flags carry its own hardening, and take the
# place of these. KORQUN_HARDENING=ON or OFF decides outright. The sanitizer
# build goes without: the sanitizers check what these guard, and fortified
# calls pass by their interceptors. The browser build and the fuzz target
# are projects of their own and never see these flags.
set(KORQUN_HARDENING AUTO CACHE STRING
  "Harden the native programs: AUTO (when no CXXFLAGS, CPPFLAGS or LDFLAGS are given), ON or OFF")
set_property(CACHE KORQUN_HARDENING PROPERTY STRINGS AUTO ON OFF)

if(KORQUN_HARDENING STREQUAL "AUTO")
  if(KORQUN_SANITIZE OR NOT "${CMAKE_CXX_FLAGS}${CMAKE_EXE_LINKER_FLAGS}${KORQUN_CPPFLAGS}" STREQUAL "")
    set(KORQUN_HARDEN OFF)
  else()
    set(KORQUN_HARDEN ON)
  endif()
elseif(KORQUN_HARDENING)
  set(KORQUN_HARDEN ON)
else()
  set(KORQUN_HARDEN OFF)
endif()

if(KORQUN_HARDEN)
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  include(CheckPIESupported)
  check_pie_supported(OUTPUT_VARIABLE KORQUN_PIE_MESSAGE LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  set(KORQUN_HARDENING_FLAGS -fstack-protector-strong -fstack-clash-protection)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86|x86)$")
    list(APPEND KORQUN_HARDENING_FLAGS -fcf-protection)
  endif()
  foreach(flag ${KORQUN_HARDENING_FLAGS})
    string(MAKE_C_IDENTIFIER "KORQUN_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
      add_compile_options(${flag})
    endif()
  endforeach()
  # A compiler that fortifies by itself would warn of the redefinition.
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  check_linker_flag(CXX "-Wl,-z,relro,-z,now" KORQUN_HAS_RELRO_NOW)
  if(KORQUN_HAS_RELRO_NOW)
    add_link_options("-Wl,-z,relro,-z,now")
  endif()
endif()
message(STATUS "Hardening of the native programs: ${KORQUN_HARDEN}")
# For the tests, which check the programs of a hardened build.
set(KORQUN_HARDENED ${KORQUN_HARDEN} CACHE INTERNAL "Whether the native programs are hardened")
