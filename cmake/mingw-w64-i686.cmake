# Cross build for 32-bit Windows, where the component operations have COM's
# own calling convention; otherwise as the 64-bit build.
set(VST_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
