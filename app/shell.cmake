# The main window, the screen controller, the exit button, fades and the replay facility: the
# frame every screen lives in. It stands on the toolkit (fonts, sounds) and the archive reader.
add_library(korvella_shell STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ExitButton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Fades.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyBuffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Replay.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReplayLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TController.cpp)
target_include_directories(korvella_shell PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(korvella_shell PUBLIC korvella_core korvella_toolkit korvella_archive korvella_platform_core)
korvella_warnings(korvella_shell)
