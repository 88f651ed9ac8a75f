# The layers of the tree, bottom (0) to top, as folder=layer: a folder includes only folders of a
# lower layer, never one above it nor another folder of its own layer. docs/architecture.md draws
# the same table; change both together.
set(KORVELLA_LAYERS
  platform=0
  base=1
  archive=2 games/common=2 games/host=2
  net=3 toolkit=3
  shell=4
  lobby=5
  games/cards=6 games/machines=6 web=6 update=6
  app=7 server=7 tools=7 assets=7
  tests=8 bench=8)
# The tests and the benchmarks may include whatever they test or measure; nothing else includes them.
set(KORVELLA_UNLAYERED tests bench)

# Checks the includes at every build in which a source file changed (cmake/CheckLayers.cmake), and
# fails the build on the first folder that includes upward.
function(korvella_layer_check)
  set(patterns "")
  foreach(entry IN LISTS KORVELLA_LAYERS)
    string(REGEX REPLACE "=.*" "" folder "${entry}")
    if(NOT folder IN_LIST KORVELLA_UNLAYERED)
      list(APPEND patterns ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    endif()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  set(stamp ${PROJECT_BINARY_DIR}/layer-check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DKORVELLA_SOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake ${PROJECT_SOURCE_DIR}/cmake/Layers.cmake
    COMMENT "Checking that every folder includes only the layers below it"
    VERBATIM)
  add_custom_target(korvella_layer_check ALL DEPENDS ${stamp})
endfunction()
