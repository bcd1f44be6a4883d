# The optional shared library (VST_BUILD_SHARED): the library's sources
# once more, as libvst.so with a soname (libvst.so.MAJOR.MINOR while the
# major version is 0, where a minor version may change the interface;
# libvst.so.MAJOR from 1 on), exporting only what the public headers mark
# VST_API: everything else is hidden. It is the library that the package
# installs then; the static one still serves the tests, which reach the
# internals.
if(NOT VST_BUILD_SHARED)
  set(VST_INSTALLED_LIBRARY vst)
  return()
endif()

add_library(vst_shared SHARED ${VST_LIB_SOURCES})
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(_vst_soversion ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
else()
  set(_vst_soversion ${PROJECT_VERSION_MAJOR})
endif()
set_target_properties(vst_shared PROPERTIES
  OUTPUT_NAME vst
  EXPORT_NAME vst
  VERSION ${PROJECT_VERSION}
  SOVERSION ${_vst_soversion}
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
unset(_vst_soversion)
target_compile_definitions(vst_shared PRIVATE VST_C_BUILDING_SHARED INTERFACE VST_C_SHARED)
# The internal headers serve the build only; a host of the shared library
# sees the public ones.
target_include_directories(vst_shared
  PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>
  PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vst_shared PRIVATE $<BUILD_INTERFACE:vst_warnings>)
if(WIN32)
  target_link_libraries(vst_shared PRIVATE advapi32)
endif()
if(VST_SANITIZE)
  target_link_options(vst_shared INTERFACE -fsanitize=address,undefined)
endif()
set(VST_INSTALLED_LIBRARY vst_shared)
