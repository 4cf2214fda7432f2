# Writes OUT, the Markdown file IN as a web page, for the Windows zip: a
# double-click opens an .html file in the browser every Windows has, where
# an .md file only gets "how do you want to open this file?".
#   cmake -DCMARK_GFM=PATH -DIN=README.ja.md -DOUT=README.ja.html -DLANGUAGE=ja
#         -P readme-html.cmake
# cmark-gfm renders the Markdown, with GitHub's tables (its table
# extension); raw HTML in the file (the comments before the command blocks)
# is left out, as cmark-gfm does by default. The page declares its encoding
# (UTF-8) and its language, so that a browser neither guesses the
# encoding of the Japanese text nor picks a Chinese font for it. The
# READMEs link to each other by their .md names; in the zip each links to
# the other's page.
execute_process(COMMAND ${CMARK_GFM} --to html --extension table --validate-utf8 ${IN}
                OUTPUT_VARIABLE body
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${IN}: ${status}")
endif()
foreach(readme IN ITEMS README README.ja)
  string(REPLACE "href=\"${readme}.md\"" "href=\"${readme}.html\"" body "${body}")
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
