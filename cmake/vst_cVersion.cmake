# The project's version, read from the public header that states it
# (include/vst_c/Version.h), so that the header, the library's vst_version()
# and the package version never disagree. Included before project().
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../include/vst_c/Version.h _vst_version_lines
  REGEX "^#define VST_C_VERSION_(MAJOR|MINOR|PATCH) +[0-9]+$")
foreach(_vst_part MAJOR MINOR PATCH)
  set(_vst_line "${_vst_version_lines}")
  list(FILTER _vst_line INCLUDE REGEX "_${_vst_part} ")
  if(NOT _vst_line MATCHES "([0-9]+)$")
    message(FATAL_ERROR "include/vst_c/Version.h defines no VST_C_VERSION_${_vst_part}")
  endif()
  set(_vst_${_vst_part} ${CMAKE_MATCH_1})
endforeach()
set(VST_C_VERSION "${_vst_MAJOR}.${_vst_MINOR}.${_vst_PATCH}")
unset(_vst_version_lines)
unset(_vst_line)
unset(_vst_part)
