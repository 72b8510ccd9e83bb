# Writes OUT: the add_tests for the GoogleTest binary EXE, each with ENVIRONMENT: twelve suites
# to an entry (named by its first and last suite), and the death, killed-save and soak suites
# alone. A process costs a third of a second under the sanitizers here, more than most suites.
execute_process(COMMAND ${EXE} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE rc
                TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(batch "")
set(batch_size 0)
# Adds the entry NAME running the suites of FILTER (a --gtest_filter value).
macro(add_entry name filter)
  string(APPEND script
         "add_test([=[${name}]=] [==[${EXE}]==] [=[--gtest_filter=${filter}]=])\n"
         "set_tests_properties([=[${name}]=] PROPERTIES ENVIRONMENT [=[${ENVIRONMENT}]=])\n")
endmacro()
macro(flush_batch)
  if(batch_size GREATER 0)
    add_entry("${batch_first}..${batch_last}" "${batch}")
  endif()
  set(batch "")
  set(batch_size 0)
endmacro()
foreach(line IN LISTS lines)
  # Suite lines start in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ...");
  # test lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite ${CMAKE_MATCH_1})
    if(suite MATCHES "DeathTest$|^KilledSave$|^Soak$")
      # Forks and kills: slow, and clearer on their own.
      add_entry("${suite}" "${suite}.*")
      continue()
    endif()
    if(batch_size EQUAL 0)
      set(batch_first ${suite})
      set(batch "${suite}.*")
    else()
      string(APPEND batch ":${suite}.*")
    endif()
    set(batch_last ${suite})
    math(EXPR batch_size "${batch_size} + 1")
    if(batch_size EQUAL 12)
      flush_batch()
    endif()
  endif()
endforeach()
flush_batch()
if(script STREQUAL "")
  message(FATAL_ERROR "${EXE} lists no tests")
endif()
file(WRITE ${OUT} "${script}")
