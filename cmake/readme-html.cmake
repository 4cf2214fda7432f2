# Writes OUT, the Windows zip's page made from the README IN: a double-click
# opens an .html file in the browser every Windows has, where an .md file
# only gets "how do you want to open this file?".
#   cmake -DCMARK_GFM=PATH -DIN=README.ja.md -DOUT=README.ja.html -DLANGUAGE=ja
#         -P readme-html.cmake
# The page is what a Windows user needs, in the README's own words: the
# README's parts that stand between a line "<!-- zip page -->" and a line
# "<!-- zip page end -->", in the README's order, and nothing else (building
# from source, the Linux packages and recipes stay in the README alone).
# cmark-gfm renders them, with GitHub's tables (its table extension); raw
# HTML (the comments before the command blocks) is left out, as cmark-gfm
# does by default. The page declares its encoding (UTF-8) and its language,
# so that a browser neither guesses the encoding of the Japanese text nor
# picks a Chinese font for it. The READMEs link to each other by their .md
# names; in the zip each links to the other's page, and to the licence and
# the changes as the zip holds them, LICENSE.txt and CHANGELOG.txt (see
# packaging.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/text-lines.cmake)
text_lines(${IN} lines)
set(page "")
set(inside FALSE)
set(parts 0)
foreach(line IN LISTS lines)
  if(line STREQUAL "<!-- zip page -->")
    if(inside)
      message(FATAL_ERROR "${IN}: a second \"<!-- zip page -->\" before \"<!-- zip page end -->\"")
    endif()
    set(inside TRUE)
    math(EXPR parts "${parts} + 1")
  elseif(line STREQUAL "<!-- zip page end -->")
    if(NOT inside)
      message(FATAL_ERROR "${IN}: \"<!-- zip page end -->\" without \"<!-- zip page -->\"")
    endif()
    set(inside FALSE)
    string(APPEND page "\n")
  elseif(inside)
    string(APPEND page "${line}\n")
  endif()
endforeach()
if(inside OR parts EQUAL 0)
  message(FATAL_ERROR "${IN}: no part between \"<!-- zip page -->\" and \"<!-- zip page end -->\"")
endif()
text_restore(page)
file(WRITE ${OUT}.md "${page}")

execute_process(COMMAND ${CMARK_GFM} --to html --extension table --validate-utf8 ${OUT}.md
                OUTPUT_VARIABLE body
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${OUT}.md: ${status}")
endif()
foreach(readme IN ITEMS README README.ja)
  string(REPLACE "href=\"${readme}.md\"" "href=\"${readme}.html\"" body "${body}")
endforeach()
foreach(file IN ITEMS LICENSE CHANGELOG.md)
  string(REGEX REPLACE "\\.md$" "" stem "${file}")
  string(REPLACE "<a href=\"${file}\">${file}</a>" "<a href=\"${stem}.txt\">${stem}.txt</a>"
         body "${body}")
endforeach()
file(WRITE ${OUT} "<!DOCTYPE html>
<html lang=\"${LANGUAGE}\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>sidehush</title>
<style>
body { max-width: 50em; margin: 1em auto; padding: 0 1em; line-height: 1.6; }
img { max-width: 100%; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 0.2em 0.5em; vertical-align: top; }
pre { background: #f4f4f4; padding: 0.5em; overflow-x: auto; }
</style>
</head>
<body>
${body}</body>
</html>
")
