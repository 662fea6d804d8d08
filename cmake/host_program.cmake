# Programs of ours that run at build time on the build machine. When
# cross-compiling, the target compiler makes Windows programs, so the host's
# own compiler builds them.
#
#   varnokt_host_program(<name> <source>)
# sets <name>_COMMAND, the program to name in a custom command, and
# <name>_DEPENDS, what that command must depend on.

function(varnokt_host_program name source)
  if(CMAKE_CROSSCOMPILING)
    find_program(VARNOKT_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
    set(_dir "${CMAKE_BINARY_DIR}/host")
    file(MAKE_DIRECTORY "${_dir}")
    set(_program "${_dir}/${name}")
    add_custom_command(OUTPUT "${_program}"
      COMMAND "${VARNOKT_HOST_CXX}" -std=c++20 -O2 "${source}" -o "${_program}"
      DEPENDS "${source}"
      COMMENT "Building ${name} for the build machine"
      VERBATIM)
    set(${name}_COMMAND "${_program}" PARENT_SCOPE)
    set(${name}_DEPENDS "${_program}" PARENT_SCOPE)
  else()
    add_executable(varnokt_${name} "${source}")
    set(${name}_COMMAND "$<TARGET_FILE:varnokt_${name}>" PARENT_SCOPE)
    set(${name}_DEPENDS varnokt_${name} PARENT_SCOPE)
  endif()
endfunction()
