# The main window's pieces: fades, the key buffer, the replay file and options, the controller.
korvella_test(shell_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/ControllerTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/FadesTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/KeyBufferTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ReplayLogTest.cpp
    LIBS korvella_shell)

# The main window as the program runs it, headless, on the archive the build makes.
korvella_test(main_window_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ReplayTest.cpp
    LIBS korvella_startup)
target_compile_definitions(main_window_test PRIVATE KORVELLA_RESOURCE_ARCHIVE="${CMAKE_BINARY_DIR}/assets/korvella.dat")
add_dependencies(main_window_test korvella_resources)

# The client's --help names the replay options.
if(TARGET korvella)
  add_test(NAME korvella_help_lists_replay_options COMMAND ${CMAKE_BINARY_DIR}/korvella --help)
  set_tests_properties(korvella_help_lists_replay_options PROPERTIES
      PASS_REGULAR_EXPRESSION "--record=FILE.*--replay=FILE.*--screenshot-at=MS.*--screenshot-key.*--quit-after=MS")

  # One blackjack round dealt in the real client, its mixed sound written by SDL's disk driver:
  # nothing may clip. About 20 s of replay.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME korvella_dealt_round_does_not_clip
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_dealt_round_mix.py
                   ${CMAKE_BINARY_DIR}/korvella)
  set_tests_properties(korvella_dealt_round_does_not_clip PROPERTIES TIMEOUT 180 LABELS replay)
endif()
