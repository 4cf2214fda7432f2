# Reading a text file line by line in a CMake script: one list element per
# line. Brackets, semicolons and backslashes would confuse CMake's lists, so
# they travel as placeholders, which text_restore puts back.
function(text_lines path out)
  file(READ ${path} text)
  string(REPLACE "\\" "<BS>" text "${text}")
  string(REPLACE "[" "<LB>" text "${text}")
  string(REPLACE "]" "<RB>" text "${text}")
  string(REPLACE ";" "<SC>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(text_restore var)
  set(text "${${var}}")
  string(REPLACE "<LB>" "[" text "${text}")
  string(REPLACE "<RB>" "]" text "${text}")
  string(REPLACE "<SC>" ";" text "${text}")
  string(REPLACE "<BS>" "\\" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
