# Writes a manual page as installed: the page as it is in the tree, once
# its NAME line (".Nd ...") is found to be the project's one-line
# description, where DESCRIPTION gives it (the English page: the Japanese
# one's is a translation); the build stops otherwise. The footer is left to the
# system's formatter (a bare .Os), as lint-clean pages do: naming the
# program and its version there draws mandoc's "operating system
# explicitly specified".
#   cmake -DIN=sidehush.1 -DOUT=build/sidehush.1 ["-DDESCRIPTION=..."] -P manpage.cmake
foreach(var IN ITEMS IN OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "manpage.cmake: -D${var}=... missing")
  endif()
endforeach()

file(READ ${IN} page)
if(DEFINED DESCRIPTION)
  string(REGEX MATCH "\n\\.Nd ([^\n]*)\n" nd "${page}")
  if(NOT CMAKE_MATCH_1 STREQUAL DESCRIPTION)
    message(FATAL_ERROR "${IN}: the NAME line says \"${CMAKE_MATCH_1}\", the project \"${DESCRIPTION}\"")
  endif()
endif()
if(NOT page MATCHES "\n\\.Os\n")
  message(FATAL_ERROR "${IN}: needs a bare .Os line (the footer is the system's)")
endif()
file(WRITE ${OUT} "${page}")
