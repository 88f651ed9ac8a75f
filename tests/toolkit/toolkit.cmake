# Tests of the sprite engine, the screen controls and their text renderer.
function(korvella_toolkit_test name file)
  korvella_test(${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${file} LIBS korvella_toolkit)
  target_compile_definitions(${name} PRIVATE KORVELLA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             KORVELLA_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

korvella_toolkit_test(game_sprite_test GameSpriteTest.cpp)
korvella_toolkit_test(dx_controls_test DXControlsTest.cpp)
korvella_toolkit_test(dx_edit_test DXEditTest.cpp)
korvella_toolkit_test(dx_font_test DXFontTest.cpp)
korvella_toolkit_test(demo_screen_test DemoScreenTest.cpp)
korvella_toolkit_test(game_engine_test GameEngineTest.cpp)
