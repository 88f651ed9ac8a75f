# The language tables: TLanguage over the archive reader.
add_library(korvella_language STATIC ${CMAKE_CURRENT_SOURCE_DIR}/Language.cpp)
target_include_directories(korvella_language PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(korvella_language PUBLIC korvella_archive)
korvella_warnings(korvella_language)
