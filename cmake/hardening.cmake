# Hardening: the flags Debian's dpkg-buildflags gives every program it
# packages (hardening=+all), so that a plain build from this tree is what a
# distribution would ship. SIDEHUSH_HARDEN=OFF leaves them all out.
#
#   -D_FORTIFY_SOURCE=2          the C library checks the calls whose buffer
#                                size the compiler knows (printf, fread,
#                                memcpy into a fixed array): only with
#                                optimisation, so only in the optimised
#                                configurations, and not with the sanitizers,
#                                whose interceptors the checked variants
#                                would bypass
#   -fstack-protector-strong     a canary on every frame holding an array
#   -fstack-clash-protection     large frames probe the stack page by page
#   -fcf-protection              x86 only: IBT and shadow-stack markings
#   -Wl,-z,relro -Wl,-z,now      relocations read-only after start, every
#                                symbol bound at start
#   -fPIE, -pie                  the executable is loaded at a random address
#
# mingw-w64 (Windows): the stack protector and fortified calls (both from
# libssp, linked in statically with the rest: the executable then also
# imports ADVAPI32, a part of Windows, for the canary's random seed), and
# the PE flags dynamic base (ASLR), NX and high-entropy (64-bit) ASLR.
# Windows already probes large frames (___chkstk_ms) and does not use the
# x86 IBT markings, so the stack-clash and cf-protection flags are left out.
#
# Every flag is tried with the compiler in use first, so clang++ and the
# cross compilers simply go without what they lack.
#
# These are defaults: the flags a user or a distribution passes win. They go
# in FRONT of CMAKE_CXX_FLAGS (which CMake fills from CXXFLAGS) and of
# CMAKE_EXE_LINKER_FLAGS (from LDFLAGS), and the compiler and the linker
# take the last of two contrary flags: CXXFLAGS=-fno-stack-protector or
# LDFLAGS="-Wl,-z,norelro -Wl,-z,lazy" turn those off. (add_compile_options
# and add_link_options would come after the caller's flags and override
# them.) A flag the caller merely leaves out stays on: a distribution whose
# own flags carry its whole policy passes SIDEHUSH_HARDEN=OFF. Where the
# caller's flags name _FORTIFY_SOURCE at all, they decide it alone: a second
# definition with another level would draw a "redefined" warning.
option(SIDEHUSH_HARDEN "Build with the hardening flags of Debian's dpkg-buildflags" ON)
if(NOT SIDEHUSH_HARDEN)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)

# Compiles and links a program with FLAG on the linker's command line (and
# on the compiler's, unless it is a -Wl, flag, which clang++ would call
# unused there); they must accept it without a warning.
function(sidehush_check_link_flag flag var)
  if(NOT flag MATCHES "^-Wl,")
    set(CMAKE_REQUIRED_FLAGS "${flag}")
  endif()
  set(CMAKE_REQUIRED_LINK_OPTIONS "${flag}")
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("int main() { return 0; }" ${var}
    FAIL_REGEX "warning" "unrecognized" "unknown" "ignored" "not supported")
endfunction()

# What is found usable is collected here, and put in front of the caller's
# flags at the end.
set(sidehush_hardening "")
set(sidehush_harden_cxx "")
set(sidehush_harden_link "")

function(sidehush_harden_compile flag var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    set(sidehush_harden_cxx ${sidehush_harden_cxx} ${flag} PARENT_SCOPE)
    set(sidehush_hardening ${sidehush_hardening} ${flag} PARENT_SCOPE)
  endif()
endfunction()

function(sidehush_harden_link flag var)
  sidehush_check_link_flag(${flag} ${var})
  if(${var})
    set(sidehush_harden_link ${sidehush_harden_link} ${flag} PARENT_SCOPE)
    set(sidehush_hardening ${sidehush_hardening} ${flag} PARENT_SCOPE)
  endif()
endfunction()

string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
if(SIDEHUSH_SANITIZE OR SIDEHUSH_FUZZ)
elseif("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}" MATCHES "_FORTIFY_SOURCE")
  list(APPEND sidehush_hardening "(_FORTIFY_SOURCE as CXXFLAGS set it)")
else()
  # Nothing of the caller's to override, so its place on the command line
  # does not matter: a generator expression keeps it to the optimised
  # configurations. -U first: a compiler that already defines it (as
  # Ubuntu's gcc does) would otherwise warn about the redefinition.
  set(optimised $<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>)
  add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
  list(APPEND sidehush_hardening "-D_FORTIFY_SOURCE=2 (optimised configurations)")
endif()

if(WIN32)
  # The stack protector is also a link flag here: it links libssp.
  sidehush_check_link_flag(-fstack-protector-strong SIDEHUSH_HAVE_STACK_PROTECTOR)
  if(SIDEHUSH_HAVE_STACK_PROTECTOR)
    list(APPEND sidehush_harden_cxx -fstack-protector-strong)
    list(APPEND sidehush_harden_link -fstack-protector-strong)
    list(APPEND sidehush_hardening -fstack-protector-strong)
  endif()
  sidehush_harden_link(-Wl,--dynamicbase SIDEHUSH_HAVE_DYNAMICBASE)
  sidehush_harden_link(-Wl,--nxcompat SIDEHUSH_HAVE_NXCOMPAT)
  sidehush_harden_link(-Wl,--high-entropy-va SIDEHUSH_HAVE_HIGH_ENTROPY_VA)
else()
  sidehush_harden_compile(-fstack-protector-strong SIDEHUSH_HAVE_STACK_PROTECTOR)
  sidehush_harden_compile(-fstack-clash-protection SIDEHUSH_HAVE_STACK_CLASH_PROTECTION)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86|x86)$")
    sidehush_harden_compile(-fcf-protection SIDEHUSH_HAVE_CF_PROTECTION)
  endif()
  sidehush_harden_link(-Wl,-z,relro SIDEHUSH_HAVE_RELRO)
  sidehush_harden_link(-Wl,-z,now SIDEHUSH_HAVE_BIND_NOW)
  include(CheckPIESupported)
  check_pie_supported(OUTPUT_VARIABLE pie_output LANGUAGES CXX)
  if(CMAKE_CXX_LINK_PIE_SUPPORTED AND SIDEHUSH_STATIC)
    # The static build chooses between static PIE and a fixed address
    # itself, on its targets (CMakeLists.txt).
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    list(APPEND sidehush_hardening PIE)
  elseif(CMAKE_CXX_LINK_PIE_SUPPORTED)
    # As flags rather than CMAKE_POSITION_INDEPENDENT_CODE, whose -fPIE and
    # -pie would follow the caller's -fno-PIE -no-pie.
    list(APPEND sidehush_harden_cxx ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    list(APPEND sidehush_harden_link ${CMAKE_CXX_LINK_OPTIONS_PIE})
    list(APPEND sidehush_hardening PIE)
  endif()
endif()

list(JOIN sidehush_harden_cxx " " sidehush_harden_cxx)
list(JOIN sidehush_harden_link " " sidehush_harden_link)
string(STRIP "${sidehush_harden_cxx} ${CMAKE_CXX_FLAGS}" CMAKE_CXX_FLAGS)
string(STRIP "${sidehush_harden_link} ${CMAKE_EXE_LINKER_FLAGS}" CMAKE_EXE_LINKER_FLAGS)
list(JOIN sidehush_hardening " " sidehush_hardening)
message(STATUS "Hardening (SIDEHUSH_HARDEN), before CXXFLAGS and LDFLAGS: ${sidehush_hardening}")
