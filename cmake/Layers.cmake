# Each layer is a library whose headers are reachable only through its own
# include root: a layer sees the layers it links and nothing else, so an
# include that points the wrong way fails to build.
#
#   hordedash_layer(name [FOLDER dir] SOURCES ... PUBLIC_DEPS ... PRIVATE_DEPS ...)
#
# FOLDER is the layer's folder under src/ (default: the name), e.g. level/settings,
# whose headers are then included as "level/settings/File.h".
set(HORDEDASH_LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/layer_include)

function(hordedash_layer name)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${name})
  endif()
  set(root ${HORDEDASH_LAYER_INCLUDE_ROOT}/${name})
  get_filename_component(parent ${root}/${ARG_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${ARG_FOLDER})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${ARG_FOLDER} ${root}/${ARG_FOLDER} SYMBOLIC)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  # Sources resolve their own layer through the link too, never through src/.
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${root}>)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()
