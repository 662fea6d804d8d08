# The lower-case table of unicode_lower() (src/support/lower_case_table.h),
# written at build time by assets/make_lower_case_table.cpp, a program for the
# build machine, from the Unicode Character Database that Debian's
# unicode-data package installs. Nothing generated here is committed.
#
# Sets VARNOKT_UNICODE_DIR, the database folder (the tests read it too).
# Include after varnokt_support is defined.

include(${CMAKE_CURRENT_LIST_DIR}/host_program.cmake)

set(VARNOKT_UNICODE_DIR /usr/share/unicode CACHE PATH "The Unicode Character Database (Debian's unicode-data)")
set(_unicode_files "")
foreach(_name UnicodeData.txt SpecialCasing.txt DerivedCoreProperties.txt)
  if(NOT EXISTS "${VARNOKT_UNICODE_DIR}/${_name}")
    message(FATAL_ERROR "${VARNOKT_UNICODE_DIR}/${_name} not found: run scripts/setup")
  endif()
  list(APPEND _unicode_files "${VARNOKT_UNICODE_DIR}/${_name}")
endforeach()

varnokt_host_program(make_lower_case_table "${PROJECT_SOURCE_DIR}/assets/make_lower_case_table.cpp")
set(_lower_case_table "${CMAKE_BINARY_DIR}/generated/lower_case_table.cpp")
add_custom_command(OUTPUT "${_lower_case_table}"
  COMMAND ${make_lower_case_table_COMMAND} "${VARNOKT_UNICODE_DIR}" "${_lower_case_table}"
  DEPENDS ${make_lower_case_table_DEPENDS} ${_unicode_files}
  COMMENT "Writing the lower-case table from the Unicode Character Database"
  VERBATIM)
target_sources(varnokt_support PRIVATE "${_lower_case_table}")
