# cmake -DPARAMETERS=<file> -P testlist.cmake
# Lists a test program's tests and writes the ctest file that registers them. The parameter
# file sets PROGRAM, RUNNER (a program the tests are started through, or nothing), FILTER (a
# gtest filter, or nothing), PROPERTIES (the tests' properties), GROUP (ON: one ctest test
# per suite) and OUTPUT (the ctest file).
#
# A test program starts in a tenth of a second or more, far more than most of its cases take:
# with GROUP, a suite runs as one ctest test, named <suite>.*, in one process of its program
# (a suite of more than forty cases in parts of at most forty, <suite>.*/part<i>of<n>).
# gtest names every failing case in the output ctest shows, and the hang watch names a case
# that hangs. A suite of skipped cases alone counts as skipped; a suite that skips some of
# its cases and passes the others counts as passed (its output lists the skipped ones).
# Disabled cases are left out of a suite; a disabled case registered on its own is shown
# as disabled.
cmake_minimum_required(VERSION 3.25)
include(${PARAMETERS})

set(filter_option "")
if(FILTER)
  set(filter_option "--gtest_filter=${FILTER}")
endif()
execute_process(COMMAND ${RUNNER} ${PROGRAM} --gtest_list_tests ${filter_option}
                TIMEOUT 60 OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${listing}\n${errors}")
endif()

# One suite, then its cases indented below it; a parameter's value follows a '#'. Names hold
# no brackets or semicolons (stable names: no parameter values in them).
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^  +(.+)$")
    list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^(.+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
  endif()
endforeach()

# The time a suite may take: a case's (the last TIMEOUT given wins), and half a minute more
# for each further case, up to half an hour: on a loaded machine a case of the archive tests
# may take half a minute, and the hang watch names a case that still runs after a minute.
set(case_timeout 0)
set(next "")
foreach(word IN LISTS PROPERTIES)
  if(next)
    set(case_timeout ${word})
  endif()
  string(COMPARE EQUAL "${word}" TIMEOUT next)
endforeach()

set(exclude "")
if(FILTER MATCHES "^-(.*)$")
  set(exclude "-${CMAKE_MATCH_1}")
endif()
set(script "")
foreach(suite IN LISTS suites)
  if(GROUP)
    # A suite of many cases runs in parts of at most forty, each a test of its own, so that
    # a long sweep over every model is shared among the cores rather than left to one.
    list(LENGTH "cases_${suite}" count)
    math(EXPR parts "(${count} + 39) / 40")
    math(EXPR per_part "(${count} + ${parts} - 1) / ${parts}")
    math(EXPR timeout "${case_timeout} + 30 * (${per_part} - 1)")
    if(timeout GREATER 1800 AND case_timeout LESS 1800)
      set(timeout 1800)
    endif()
    # Until ctest has timed them, the larger suites start first, so that none of them is
    # left to run alone at the end.
    set(cost ${per_part})
    if(parts EQUAL 1)
      set(tests "${suite}.*")
      set(filters "${suite}.*${exclude}")
    else()
      set(tests)
      set(filters)
      foreach(part RANGE 1 ${parts})
        math(EXPR first "(${part} - 1) * ${per_part}")
        math(EXPR last "${first} + ${per_part} - 1")
        if(last GREATER_EQUAL count)
          math(EXPR last "${count} - 1")
        endif()
        set(names "")
        foreach(index RANGE ${first} ${last})
          list(GET "cases_${suite}" ${index} case)
          string(APPEND names ":${suite}.${case}")
        endforeach()
        string(SUBSTRING "${names}" 1 -1 names)
        list(APPEND tests "${suite}.*/part${part}of${parts}")
        list(APPEND filters "${names}")
      endforeach()
    endif()
    set(extra "")
    set(skip [=[\[  PASSED  \] 0 tests\.
\[  SKIPPED \] [^
]*
(\[  SKIPPED \] [^
]*
)*$]=])
  else()
    set(timeout ${case_timeout})
    set(cost 1)
    set(extra --gtest_also_run_disabled_tests)
    set(tests "")
    set(filters "")
    foreach(case IN LISTS "cases_${suite}")
      list(APPEND tests "${suite}.${case}")
      list(APPEND filters "${suite}.${case}")
    endforeach()
    set(skip [=[\[  SKIPPED \]]=])
  endif()
  foreach(test filter IN ZIP_LISTS tests filters)
    string(APPEND script "add_test([==[${test}]==]")
    foreach(word IN LISTS RUNNER ITEMS "${PROGRAM}" "--gtest_filter=${filter}" ${extra})
      string(APPEND script " [==[${word}]==]")
    endforeach()
    string(APPEND script ")\nset_tests_properties([==[${test}]==] PROPERTIES SKIP_REGULAR_EXPRESSION [==[${skip}]==]")
    foreach(word IN LISTS PROPERTIES ITEMS TIMEOUT ${timeout} COST ${cost})
      string(APPEND script " [==[${word}]==]")
    endforeach()
    if(test MATCHES "(^|[./])DISABLED_")
      string(APPEND script " DISABLED TRUE")
    endif()
    string(APPEND script ")\n")
  endforeach()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
