# Each layer is a library whose headers are reachable only through its own
# include root: a layer sees the layers it links and nothing else, so an
# include that points the wrong way fails to build.
set(HORDEDASH_LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/layer_include)

function(hordedash_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  set(root ${HORDEDASH_LAYER_INCLUDE_ROOT}/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  # Sources resolve their own layer through the link too, never through src/.
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${root}>)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()
