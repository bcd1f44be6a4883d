# Makes the paths of a dependency file from `vst_c --depfile` absolute, for
# vst_c_compile: vst_c spells a module as it found it, relative to the
# directory it ran in, while CMake reads relative paths in a DEPFILE from
# the current binary directory (and Ninja under policy CMP0116 OLD from the
# top one). Every relative path becomes <BASE>/<path>; absolute ones and
# everything else stay byte for byte.
#   cmake -DIN=<vst_c's file> -DOUT=<file for DEPFILE> -DBASE=<dir vst_c ran in> -P vst_cDepfile.cmake
#
# The file holds make rules as vst_c writes them: paths separated by single
# blanks, each line's first path followed by ':', and in a path '$' doubled
# and a blank, a tab or '#' after a backslash (with the backslashes right
# before it doubled). Prefixing a path with the escaped BASE and '/' escapes
# the joined path, so paths are found but never decoded.
foreach(var IN ITEMS IN OUT BASE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "vst_cDepfile.cmake: -D${var}=... is missing")
  endif()
endforeach()

file(READ "${IN}" rules)
string(ASCII 1 mark)
if(rules MATCHES "${mark}")
  message(FATAL_ERROR "vst_cDepfile.cmake: ${IN} holds a control character; left as it is")
endif()

# A path: a backslash with the character after it, or any character other
# than a blank, a tab or a line end. Every path starts after a line end or a
# blank, so with one line end put in front each gets the mark before it
# (the matches go on from the end of the path before).
set(path_pattern "(\\\\[^\n]|[^ \t\n\\\\])+")
string(REGEX REPLACE "([ \t\n])(${path_pattern})" "\\1${mark}\\2" rules "\n${rules}")
string(SUBSTRING "${rules}" 1 -1 rules)
# Absolute paths lose the mark: /..., //server/..., C:/... and C:\...
string(REPLACE "${mark}/" "/" rules "${rules}")
string(REGEX REPLACE "${mark}([A-Za-z]:[/\\\\])" "\\1" rules "${rules}")

# BASE escaped as vst_c escapes a path, then put in by plain replacement (a
# regular expression's replacement would read its backslashes).
string(REPLACE "$" "$$" base "${BASE}")
string(REGEX REPLACE "(\\\\*)([ \t#])" "\\1\\1\\\\\\2" base "${base}")
string(REGEX REPLACE "/$" "" base "${base}")
string(REPLACE "${mark}" "${base}/" rules "${rules}")

file(WRITE "${OUT}" "${rules}")
