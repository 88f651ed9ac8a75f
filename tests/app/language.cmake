# The language tables, over archives made in the test.
korvella_test(language_test SOURCES LanguageTest.cpp LIBS korvella_language)
