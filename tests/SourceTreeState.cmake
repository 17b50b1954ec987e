# Notes, or compares with what was noted, the state of the repository's tracked files: their
# `git status` and the contents of those that differ from the last commit. Untracked files are
# left out, since the build and other runs may add theirs meanwhile. Outside a git checkout (or
# without git) there is nothing to compare, and the comparison says it skipped.
#   cmake -DSOURCE=<repository> -DSTATE=<file> -DMODE=record|compare -P SourceTreeState.cmake
cmake_minimum_required(VERSION 3.20)

function(tracked_state out)
  set(${out} "not a git checkout" PARENT_SCOPE)
  find_program(GIT git)
  if(NOT GIT)
    return()
  endif()
  execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --is-inside-work-tree
                  RESULT_VARIABLE inside OUTPUT_QUIET ERROR_QUIET)
  if(NOT inside EQUAL 0)
    return()
  endif()
  # No optional locks: a look must not write the index while the tests run.
  execute_process(COMMAND ${GIT} --no-optional-locks -C ${SOURCE} status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE status RESULT_VARIABLE failed)
  execute_process(COMMAND ${GIT} --no-optional-locks -C ${SOURCE} diff --binary HEAD
                  COMMAND ${GIT} hash-object --stdin
                  OUTPUT_VARIABLE contents RESULT_VARIABLE failed_diff)
  if(failed OR failed_diff)
    message(FATAL_ERROR "git cannot tell the state of ${SOURCE}")
  endif()
  set(${out} "${status}changes to the last commit: ${contents}" PARENT_SCOPE)
endfunction()

tracked_state(now)
if(MODE STREQUAL "record")
  # Written whole and renamed into place: another ctest run in the same build may be comparing.
  string(RANDOM LENGTH 12 suffix)
  file(WRITE ${STATE}.${suffix} "${now}")
  file(RENAME ${STATE}.${suffix} ${STATE})
  message(STATUS "tracked files of ${SOURCE}:\n${now}")
elseif(MODE STREQUAL "compare")
  if(now STREQUAL "not a git checkout")
    message(STATUS "${SOURCE} is not a git checkout: nothing to compare, skipped")
    return()
  endif()
  if(NOT EXISTS ${STATE})
    message(FATAL_ERROR "no state was noted before the tests (${STATE})")
  endif()
  file(READ ${STATE} before)
  if(NOT before STREQUAL now)
    message(FATAL_ERROR "the tests changed tracked files of ${SOURCE}\nbefore:\n${before}\nafter:\n${now}")
  endif()
  message(STATUS "tracked files of ${SOURCE} as before the tests")
else()
  message(FATAL_ERROR "MODE is record or compare")
endif()
