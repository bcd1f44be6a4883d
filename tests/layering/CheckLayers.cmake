# Fails when a source under SOURCE_DIR/src includes a header of a folder
# above its own. Each folder has a layer; a file may include headers of its
# own folder, of lower layers and the public headers (vst_c/), nothing else:
#
#   platform <- chunks <- objects <- text <- classes <- vocabulary <- syntax
#     <- compiler <- parallel, decompiler, format <- api, lsp <- cli
#
# As every include goes strictly down, no two folders can include each
# other, directly or through others: the folders form no include cycle. A
# folder that has no layer fails the check too, so that a new one is placed.
#
#   cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)

set(layer_vst_c 0)
set(layer_platform 1)
set(layer_chunks 2)
set(layer_objects 3)
set(layer_text 4)
set(layer_classes 5)
set(layer_vocabulary 6)
set(layer_syntax 7)
set(layer_compiler 8)
set(layer_parallel 9)
set(layer_decompiler 9)
set(layer_format 9)
set(layer_api 10)
set(layer_lsp 10)
set(layer_cli 11)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake needs -DSOURCE_DIR=<tree>")
endif()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults "")
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT DEFINED layer_${folder})
    string(APPEND faults "  src/${folder} has no layer: give it one in CheckLayers.cmake\n")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"/]+)/.*" "\\1" target "${line}")
    if(target STREQUAL folder)
      continue()
    endif()
    if(NOT DEFINED layer_${target})
      string(APPEND faults "  src/${source} includes \"${target}/...\", a folder with no layer\n")
    elseif(NOT layer_${target} LESS layer_${folder})
      string(APPEND faults "  src/${source} (${folder}) includes \"${target}/...\", which is not below it\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes against the layering:\n${faults}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources include only downwards")
