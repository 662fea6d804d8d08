# The window tool of the GUI checks and the start-up benchmark
# (tests/gui/x11_window.h): watches and closes a program's window on an X
# display. Linux builds with the X11 headers only (libx11-dev); not in the
# sanitizer build.
if(NOT WIN32 AND NOT VARNOKT_SANITIZE)
  find_package(X11)
  if(X11_FOUND)
    add_library(varnokt_x11_window STATIC ${PROJECT_SOURCE_DIR}/tests/gui/x11_window.cpp)
    target_compile_options(varnokt_x11_window PRIVATE ${VARNOKT_WARNINGS})
    target_include_directories(varnokt_x11_window PUBLIC ${PROJECT_SOURCE_DIR}/tests/gui)
    target_link_libraries(varnokt_x11_window PUBLIC X11::X11)
    add_executable(varnokt_x11_window_tool ${PROJECT_SOURCE_DIR}/tests/gui/x11_window_main.cpp)
    set_target_properties(varnokt_x11_window_tool PROPERTIES OUTPUT_NAME varnokt_x11_window)
    target_compile_options(varnokt_x11_window_tool PRIVATE ${VARNOKT_WARNINGS})
    target_link_libraries(varnokt_x11_window_tool PRIVATE varnokt_x11_window)
    # The window check clicks device rows in its own window through it.
    if(TARGET varnokt_window_check)
      target_compile_definitions(varnokt_window_check PRIVATE VARNOKT_WINDOW_CHECK_CLICKS=1)
      target_link_libraries(varnokt_window_check PRIVATE varnokt_x11_window)
    endif()
  endif()
endif()
