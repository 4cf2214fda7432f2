# Writes the manual page as installed: sidehush.1 with the project's name
# and version in its footer (".Os sidehush 1.0.0"). Stops if the page's
# NAME line (".Nd ...") is not the project's one-line description.
#   cmake -DIN=sidehush.1 -DOUT=build/sidehush.1 -DNAME=sidehush -DVERSION=1.0.0
#         "-DDESCRIPTION=..." -P manpage.cmake
foreach(var IN ITEMS IN OUT NAME VERSION DESCRIPTION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "manpage.cmake: -D${var}=... missing")
  endif()
endforeach()

file(READ ${IN} page)
string(REGEX MATCH "\n\\.Nd ([^\n]*)\n" nd "${page}")
if(NOT CMAKE_MATCH_1 STREQUAL DESCRIPTION)
  message(FATAL_ERROR "${IN}: the NAME line says \"${CMAKE_MATCH_1}\", the project \"${DESCRIPTION}\"")
endif()
string(REGEX MATCHALL "\n\\.Os[^\n]*\n" os "${page}")
list(LENGTH os os_count)
if(NOT os_count EQUAL 1)
  message(FATAL_ERROR "${IN}: needs exactly one .Os line, found ${os_count}")
endif()
string(REGEX REPLACE "\n\\.Os[^\n]*\n" "\n.Os ${NAME} ${VERSION}\n" page "${page}")
file(WRITE ${OUT} "${page}")
