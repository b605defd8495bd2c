# Every source and test file must belong to a target: a new folder the build does not know of
# would otherwise compile into nothing, and its tests with it, without a word.
#
# In the configure run, the top CMakeLists calls hordedash_check_orphan_sources(<roots>) last.
# As a script (its own test): cmake -DROOT=<dir> -DKNOWN_FILE=<file, one source a line>
#                                   -DROOTS=<folders under ROOT, comma-separated> -P CheckOrphanSources.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The .cpp files under ROOT/<each of roots> that are not in the list known.
function(hordedash_find_orphans root roots known out)
  set(globs "")
  foreach(folder ${roots})
    list(APPEND globs ${root}/${folder}/*.cpp)
  endforeach()
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE candidates LIST_DIRECTORIES false ${globs})
  else()
    # A new file anywhere, even in a folder no target globs, re-runs the check at the next build.
    file(GLOB_RECURSE candidates LIST_DIRECTORIES false CONFIGURE_DEPENDS ${globs})
  endif()
  set(orphans "")
  foreach(file ${candidates})
    if(NOT file IN_LIST known)
      file(RELATIVE_PATH relative ${root} ${file})
      list(APPEND orphans ${relative})
    endif()
  endforeach()
  set(${out} "${orphans}" PARENT_SCOPE)
endfunction()

function(hordedash_report_orphans orphans)
  if(orphans)
    list(JOIN orphans "\n  " report)
    message(FATAL_ERROR "source files that belong to no target (give their folder a CMakeLists.txt "
                        "and add it to its parent):\n  ${report}")
  endif()
endfunction()

# The absolute paths of the sources of every target defined in dir and below it.
function(hordedash_target_sources dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(result "")
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    if(NOT sources)
      continue()
    endif()
    foreach(source ${sources})
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
      list(APPEND result ${source})
    endforeach()
  endforeach()
  foreach(subdir ${subdirs})
    hordedash_target_sources(${subdir} below)
    list(APPEND result ${below})
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(hordedash_check_orphan_sources)
  hordedash_target_sources(${CMAKE_SOURCE_DIR} known)
  hordedash_find_orphans(${CMAKE_SOURCE_DIR} "${ARGN}" "${known}" orphans)
  hordedash_report_orphans("${orphans}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT ROOT OR NOT KNOWN_FILE OR NOT ROOTS)
    message(FATAL_ERROR "usage: cmake -DROOT=<dir> -DKNOWN_FILE=<file> -DROOTS=<folders> -P CheckOrphanSources.cmake")
  endif()
  string(REPLACE "," ";" ROOTS "${ROOTS}")
  file(STRINGS ${KNOWN_FILE} known)
  list(TRANSFORM known PREPEND ${ROOT}/)
  hordedash_find_orphans(${ROOT} "${ROOTS}" "${known}" orphans)
  hordedash_report_orphans("${orphans}")
  message(STATUS "every source belongs to a target")
endif()
