# The main window's pieces: fades, the key buffer, the replay file and options, the controller.
korvella_test(shell_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/ControllerTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/FadesTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/KeyBufferTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ReplayLogTest.cpp
    LIBS korvella_shell)
