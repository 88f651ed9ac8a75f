# The main window's pieces: fades, the key buffer, the replay file and options, the controller.
korvella_test(shell_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/ControllerTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/FadesTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/KeyBufferTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ReplayLogTest.cpp
    LIBS korvella_shell)

# The main window as the program runs it, headless, on the archive the build makes.
korvella_test(main_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp LIBS korvella_startup)
target_compile_definitions(main_window_test PRIVATE KORVELLA_RESOURCE_ARCHIVE="${CMAKE_BINARY_DIR}/assets/korvella.dat")
add_dependencies(main_window_test korvella_resources)
