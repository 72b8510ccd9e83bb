# A ctest entry per batch of GoogleTest suites (cmake/list_suites.cmake). A process per test costs
# more than the tests themselves under the sanitizers; one process for everything could not run
# beside the end-to-end scripts. The suites are listed from the built binary after every link.
set(_orvik_list_suites ${CMAKE_CURRENT_LIST_DIR}/list_suites.cmake)

# orvik_add_suite_tests(<target> [ENVIRONMENT var=value...])
function(orvik_add_suite_tests target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(wrapper ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DOUT=${listed}
            "-DENVIRONMENT=${ARG_ENVIRONMENT}" -P ${_orvik_list_suites}
    VERBATIM)
  # Before the first build there is nothing to list: one entry that fails and says so.
  file(WRITE ${wrapper}
       "if(EXISTS \"${listed}\")\n"
       "  include(\"${listed}\")\n"
       "else()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${wrapper})
endfunction()
