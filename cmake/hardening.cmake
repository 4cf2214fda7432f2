# Hardening: the flags Debian's dpkg-buildflags gives every program it
# packages (hardening=+all), so that a build from this tree is what a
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
#   PIE                          the executable is loaded at a random address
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

set(sidehush_hardening "")

function(sidehush_harden_compile flag var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    add_compile_options(${flag})
    set(sidehush_hardening ${sidehush_hardening} ${flag} PARENT_SCOPE)
  endif()
endfunction()

function(sidehush_harden_link flag var)
  sidehush_check_link_flag(${flag} ${var})
  if(${var})
    add_link_options(${flag})
    set(sidehush_hardening ${sidehush_hardening} ${flag} PARENT_SCOPE)
  endif()
endfunction()

if(NOT SIDEHUSH_SANITIZE AND NOT SIDEHUSH_FUZZ)
  # -U first: a compiler that already defines it (as Ubuntu's gcc does)
  # would otherwise warn about the redefinition.
  set(optimised $<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>)
  add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
  list(APPEND sidehush_hardening "-D_FORTIFY_SOURCE=2 (optimised configurations)")
endif()

if(WIN32)
  # The stack protector is also a link flag here: it links libssp.
  sidehush_check_link_flag(-fstack-protector-strong SIDEHUSH_HAVE_STACK_PROTECTOR)
  if(SIDEHUSH_HAVE_STACK_PROTECTOR)
    add_compile_options(-fstack-protector-strong)
    add_link_options(-fstack-protector-strong)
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
  if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    list(APPEND sidehush_hardening PIE)
  endif()
endif()
list(JOIN sidehush_hardening " " sidehush_hardening)
message(STATUS "Hardening (SIDEHUSH_HARDEN): ${sidehush_hardening}")
