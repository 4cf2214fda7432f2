# Writes CHANGELOG.md as a Debian changelog, the form Debian expects in
# /usr/share/doc/PACKAGE/changelog.gz (lintian parses it):
#   cmake -DIN=CHANGELOG.md -DOUT=changelog -DPACKAGE=sidehush -DVERSION=1.1.0
#         "-DMAINTAINER=Name <address>" -P debian-changelog.cmake
# Each "## VERSION - YYYY-MM-DD" heading becomes an entry, each "- " item a
# "  * " line (continuation lines indented to match); anything before the
# first heading is the file's own preamble and is left out. The newest entry
# must be VERSION.
foreach(var IN ITEMS IN OUT PACKAGE VERSION MAINTAINER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "debian-changelog.cmake: -D${var}=... missing")
  endif()
endforeach()

# Day of the week (0 = Sunday) of a Gregorian date (Sakamoto's method).
function(weekday year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR dow "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  list(GET ARGN ${dow} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

file(READ ${IN} text)
# One list element per line. Brackets and semicolons would confuse CMake's
# lists: carry them through as placeholders.
string(REPLACE "[" "<LB>" text "${text}")
string(REPLACE "]" "<RB>" text "${text}")
string(REPLACE ";" "<SC>" text "${text}")
string(REPLACE "`" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(out "")
set(trailer "")
set(entries 0)
set(unreleased FALSE)
foreach(line IN LISTS lines)
  if(line STREQUAL "## Unreleased" AND entries EQUAL 0 AND NOT unreleased)
    # What is not released yet: no entry of the package's changelog.
    set(unreleased TRUE)
  elseif(line MATCHES "^## ")
    set(unreleased FALSE)
    if(NOT line MATCHES "^## ([0-9][0-9.]*) - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
      message(FATAL_ERROR "${IN}: a release heading is \"## VERSION - YYYY-MM-DD\", not \"${line}\"")
    endif()
    set(version ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_2})
    math(EXPR month "${CMAKE_MATCH_3}")
    math(EXPR day "${CMAKE_MATCH_4}")
    if(entries EQUAL 0 AND NOT version STREQUAL VERSION)
      message(FATAL_ERROR "${IN}: the newest entry is ${version}, but the project's version is ${VERSION}")
    endif()
    math(EXPR entries "${entries} + 1")
    weekday(${year} ${month} ${day} dow Sun Mon Tue Wed Thu Fri Sat)
    math(EXPR month_index "${month} - 1")
    list(GET months ${month_index} month_name)
    string(APPEND out "${trailer}${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${MAINTAINER}  ${dow}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
  elseif(entries EQUAL 0 OR line STREQUAL "")
    # The preamble, the unreleased list, and the blank lines between items.
  elseif(line MATCHES "^- (.*)")
    string(APPEND out "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  (.*)")
    string(APPEND out "    ${CMAKE_MATCH_1}\n")
  else()
    message(FATAL_ERROR "${IN}: under a release heading, lines are \"- \" items and their indented continuations: \"${line}\"")
  endif()
endforeach()
if(entries EQUAL 0)
  message(FATAL_ERROR "${IN}: no release heading \"## VERSION - YYYY-MM-DD\"")
endif()
string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
string(APPEND out "${trailer}")
string(REPLACE "<LB>" "[" out "${out}")
string(REPLACE "<RB>" "]" out "${out}")
string(REPLACE "<SC>" ";" out "${out}")
file(WRITE ${OUT} "${out}")
