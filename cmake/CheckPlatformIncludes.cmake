# Fails when code above the engine includes a third-party header that only the engine may see
# (window, GL, physics, crypto, fonts, images). Such headers sit in system folders, so the layer
# include roots cannot stop them; this scan does.
#
#   cmake -DROOT=<source dir> -P CheckPlatformIncludes.cmake
#
# Scanned: src/ outside src/platform, and the tests of the layers above it. The engine's own tests,
# the shared test support (screenshots are PNG files) and the window tests may use them.
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P CheckPlatformIncludes.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(platform_only_headers
  "SDL[^>\"]*"                                  # SDL2
  "epoxy/[^>\"]*" "GL/[^>\"]*" "GLES[^>\"]*"  # GL
  "bt[A-Z][^>\"]*" "Bullet[A-Za-z]*/[^>\"]*" "LinearMath/[^>\"]*"
  "openssl/[^>\"]*"
  "ft2build\\.h" "freetype/[^>\"]*"
  "stb/[^>\"]*" "stb_[a-z_]+\\.h")
list(JOIN platform_only_headers "|" alternatives)
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"](${alternatives})[>\"]")

file(GLOB_RECURSE candidates LIST_DIRECTORIES false
  ${ROOT}/src/*.h ${ROOT}/src/*.hpp ${ROOT}/src/*.cpp ${ROOT}/src/*.inl
  ${ROOT}/tests/*.h ${ROOT}/tests/*.hpp ${ROOT}/tests/*.cpp)

set(offences "")
foreach(file ${candidates})
  file(RELATIVE_PATH relative ${ROOT} ${file})
  if(relative MATCHES "^src/platform/" OR relative MATCHES "^tests/(platform|support|window)/")
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "${include_pattern}")
      string(STRIP "${line}" line)
      list(APPEND offences "${relative}: ${line}")
    endif()
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n  " report)
  message(FATAL_ERROR "engine-only third-party headers included above the engine (use the platform/ types instead):\n  ${report}")
endif()
list(LENGTH candidates scanned)
message(STATUS "platform headers: ${scanned} files scanned, none includes an engine-only header")
