# The language tables, over archives made in the test.
korvella_test(language_test SOURCES LanguageTest.cpp LIBS korvella_language)
korvella_test(startup_language_test SOURCES StartupLanguageTest.cpp LIBS korvella_startup)
