# The language sections (Lng\en, Lng\ru) made from assets/lng.
target_sources(korvella-assets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/LanguageAssets.cpp)
