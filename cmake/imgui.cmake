# Dear ImGui 1.86, built from Debian's source package with 32-bit ImWchar so
# that the icons above U+FFFF draw as themselves. scripts/setup fetches the
# orig tarball into the cache; it is unpacked into the build folder here.
#
# Defines:
#   imgui  static library: core, imgui_stdlib, imgui_impl_opengl3 and the
#          window backend of the platform (GLFW on Linux, Win32 on Windows),
#          with the embedded fonts (cmake/fonts.cmake). Consumers see its
#          headers as SYSTEM headers and get IMGUI_USE_WCHAR32 and our
#          imconfig hook (src/ui/imgui_config.h).

if(DEFINED ENV{VARNOKT_CACHE} AND NOT "$ENV{VARNOKT_CACHE}" STREQUAL "")
  set(_varnokt_cache "$ENV{VARNOKT_CACHE}")
else()
  set(_varnokt_cache "$ENV{HOME}/.cache/varnokt")
endif()
set(VARNOKT_IMGUI_TARBALL "${_varnokt_cache}/imgui-src/imgui_1.86+ds.orig.tar.xz"
    CACHE FILEPATH "Debian's Dear ImGui 1.86 orig tarball")
if(NOT EXISTS "${VARNOKT_IMGUI_TARBALL}")
  message(FATAL_ERROR "Dear ImGui source not found at ${VARNOKT_IMGUI_TARBALL}: run scripts/setup")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VARNOKT_IMGUI_TARBALL}")

set(_imgui_unpack "${CMAKE_BINARY_DIR}/_deps/imgui")
set(IMGUI_DIR "${_imgui_unpack}/imgui-1.86")
file(SHA256 "${VARNOKT_IMGUI_TARBALL}" _imgui_hash)
set(_imgui_stamp "${_imgui_unpack}/.unpacked")
set(_imgui_stamp_hash "")
if(EXISTS "${_imgui_stamp}")
  file(READ "${_imgui_stamp}" _imgui_stamp_hash)
endif()
if(NOT EXISTS "${IMGUI_DIR}/imgui.h" OR NOT _imgui_stamp_hash STREQUAL _imgui_hash)
  file(REMOVE_RECURSE "${_imgui_unpack}")
  file(MAKE_DIRECTORY "${_imgui_unpack}")
  file(ARCHIVE_EXTRACT INPUT "${VARNOKT_IMGUI_TARBALL}" DESTINATION "${_imgui_unpack}")
  if(NOT EXISTS "${IMGUI_DIR}/imgui.h")
    message(FATAL_ERROR "${VARNOKT_IMGUI_TARBALL} did not unpack to ${IMGUI_DIR}")
  endif()
  file(WRITE "${_imgui_stamp}" "${_imgui_hash}")
endif()

add_library(imgui STATIC
  ${IMGUI_DIR}/imgui.cpp
  ${IMGUI_DIR}/imgui_draw.cpp
  ${IMGUI_DIR}/imgui_tables.cpp
  ${IMGUI_DIR}/imgui_widgets.cpp
  ${IMGUI_DIR}/misc/cpp/imgui_stdlib.cpp
  ${IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
target_include_directories(imgui SYSTEM PUBLIC ${IMGUI_DIR} ${IMGUI_DIR}/backends ${IMGUI_DIR}/misc/cpp)
# The hook is named from src/, not by its full path, so that every clone
# compiles the same command line (and ccache hits across clones).
target_include_directories(imgui PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(imgui PUBLIC
  IMGUI_USE_WCHAR32
  "IMGUI_USER_CONFIG=\"ui/imgui_config.h\"")
# Third-party code: it builds with C++23 but trips two warnings there that are
# not ours to fix (enum arithmetic deprecated in C++20, and a GCC 12
# -Wstringop-overflow false positive in imgui_draw.cpp).
target_compile_options(imgui PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-enum-enum-conversion -Wno-stringop-overflow>)
# Optimised in every build type: the font atlas is rasterised at every start,
# and in every GUI test, which an unoptimised stb_truetype makes slow.
target_compile_options(imgui PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O2>)

if(WIN32)
  target_sources(imgui PRIVATE ${IMGUI_DIR}/backends/imgui_impl_win32.cpp)
  target_link_libraries(imgui PUBLIC opengl32 gdi32 dwmapi imm32)
else()
  find_package(glfw3 3.3 REQUIRED)
  find_package(OpenGL REQUIRED)
  target_sources(imgui PRIVATE ${IMGUI_DIR}/backends/imgui_impl_glfw.cpp)
  target_link_libraries(imgui PUBLIC glfw OpenGL::GL ${CMAKE_DL_LIBS})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/fonts.cmake)
target_sources(imgui PRIVATE ${VARNOKT_FONTS_ASM})

# A small program that opens a real window through our runner and draws a few
# frames; registered as a test under Xvfb where xvfb-run exists. Built apart
# from the test executable because it needs a display. Not in the sanitizer
# build, which builds the test executable only.
set(_window_check_source ${PROJECT_SOURCE_DIR}/tests/gui/window_check.cpp)
if(EXISTS ${_window_check_source})
  add_executable(varnokt_window_check ${_window_check_source})
  target_compile_definitions(varnokt_window_check PRIVATE VARNOKT_WINDOW_CHECK=1)
  target_compile_options(varnokt_window_check PRIVATE ${VARNOKT_WARNINGS})
  target_link_libraries(varnokt_window_check PRIVATE varnokt_lib)
  if(WIN32)
    target_link_options(varnokt_window_check PRIVATE -static)
  else()
    find_program(VARNOKT_XVFB_RUN xvfb-run)
    if(VARNOKT_XVFB_RUN AND NOT VARNOKT_SANITIZE)
      add_test(NAME gui.window_opens_under_xvfb
               COMMAND ${VARNOKT_XVFB_RUN} -a -s "-screen 0 1600x1000x24" $<TARGET_FILE:varnokt_window_check>)
      set_tests_properties(gui.window_opens_under_xvfb PROPERTIES TIMEOUT 120)
    endif()
  endif()
endif()
