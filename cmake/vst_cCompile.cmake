# vst_c_compile: compiles Vestra sources to chunk files at build time.
#
#   vst_c_compile(<target> SOURCES <file.vst>...
#                 [OUTPUT_DIR <dir>]          # default: the current binary directory
#                 [INCLUDE_DIRS <dir>...]     # searched for modules (-I), in order;
#                                             # relative: from the current source directory
#                 [WORKING_DIRECTORY <dir>]   # where module names are taken from;
#                                             # default: the current source directory;
#                                             # relative: from the current binary directory
#                 [DEPENDS <file-or-target>...]
#                 [ALL])
#
# Each <name>.vst becomes <OUTPUT_DIR>/<name>.cvsb (two sources of one name
# in one call are refused: they would write one file). The compiler writes a
# dependency file for every output, naming the source and every module the
# compilation read, includes too, so that a changed module compiles the
# file again. vst_c spells a module found through a relative name relative
# to WORKING_DIRECTORY, where CMake reads relative DEPFILE paths from the
# current binary directory: a step after vst_c (vst_cDepfile.cmake) makes
# them absolute in the file that DEPFILE names. A module that is itself
# built in the same project goes into DEPENDS, so that it is built first. The target's VST_C_OUTPUTS property
# lists the outputs.
#
# The compiler run is the package's vst_c, unless VST_C_EXECUTABLE names
# another: in a cross build the package's vst_c is built for the target
# and cannot run here, so VST_C_EXECUTABLE names a vst_c built for the
# build machine (a native install of the same version), or, without it,
# the package's vst_c runs under CMAKE_CROSSCOMPILING_EMULATOR (wine, say).
# A cross build with neither is refused at configure time.
# Taken here: in the function CMAKE_CURRENT_LIST_DIR is the caller's.
set(_VST_C_DEPFILE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/vst_cDepfile.cmake)
set(VST_C_EXECUTABLE "" CACHE FILEPATH
  "A vst_c that runs on the build machine, for vst_c_compile in cross builds")

function(vst_c_compile target)
  cmake_parse_arguments(PARSE_ARGV 1 VST "ALL" "OUTPUT_DIR;WORKING_DIRECTORY"
    "SOURCES;INCLUDE_DIRS;DEPENDS")
  if(NOT VST_SOURCES)
    message(FATAL_ERROR "vst_c_compile(${target}): no SOURCES given")
  endif()
  if(VST_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vst_c_compile(${target}): unknown arguments ${VST_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT VST_OUTPUT_DIR)
    set(VST_OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT VST_WORKING_DIRECTORY)
    set(VST_WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(VST_C_EXECUTABLE)
    set(compiler ${VST_C_EXECUTABLE})
    set(compiler_depends ${VST_C_EXECUTABLE})
  elseif(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(compiler ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:vst_c::vst_c>)
    set(compiler_depends vst_c::vst_c)
  elseif(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "vst_c_compile(${target}): a cross build cannot run the package's vst_c; "
      "set VST_C_EXECUTABLE to a vst_c that runs on this machine, or CMAKE_CROSSCOMPILING_EMULATOR")
  else()
    set(compiler $<TARGET_FILE:vst_c::vst_c>)
    set(compiler_depends vst_c::vst_c)
  endif()
  get_filename_component(output_dir ${VST_OUTPUT_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  # Relative: from the binary directory, as add_custom_command takes it.
  get_filename_component(working_dir ${VST_WORKING_DIRECTORY} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  set(depfile_dir ${CMAKE_CURRENT_BINARY_DIR}/vst_c_deps/${target})
  set(search)
  foreach(dir IN LISTS VST_INCLUDE_DIRS)
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND search -I ${dir})
  endforeach()

  set(outputs)
  set(names)
  foreach(source IN LISTS VST_SOURCES)
    get_filename_component(source_path ${source} ABSOLUTE)
    get_filename_component(name ${source} NAME_WE)
    set(output ${output_dir}/${name}.cvsb)
    # Outputs are named after the sources alone: two sources of one name
    # would write the same file.
    list(FIND names ${name} earlier)
    if(NOT earlier EQUAL -1)
      list(GET VST_SOURCES ${earlier} first)
      message(FATAL_ERROR "vst_c_compile(${target}): ${first} and ${source} would both compile to "
        "${output}; compile them with two calls, each with an OUTPUT_DIR of its own")
    endif()
    list(APPEND names ${name})
    # vst_c's rules, and the same with absolute paths for CMake.
    set(rules ${depfile_dir}/${name}.vst_c.d)
    set(depfile ${depfile_dir}/${name}.cvsb.d)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir} ${depfile_dir}
      COMMAND ${compiler} ${search} --depfile ${rules} c ${source_path} ${output}
      COMMAND ${CMAKE_COMMAND} -DIN=${rules} -DOUT=${depfile} -DBASE=${working_dir}
              -P ${_VST_C_DEPFILE_SCRIPT}
      DEPENDS ${source_path} ${compiler_depends} ${VST_DEPENDS} ${_VST_C_DEPFILE_SCRIPT}
      DEPFILE ${depfile}
      WORKING_DIRECTORY ${working_dir}
      COMMENT "Compiling ${source} to ${name}.cvsb"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()

  set(all)
  if(VST_ALL)
    set(all ALL)
  endif()
  add_custom_target(${target} ${all} DEPENDS ${outputs})
  set_property(TARGET ${target} PROPERTY VST_C_OUTPUTS ${outputs})
endfunction()
