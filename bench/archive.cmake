# Archive reader speed targets, each beside its baseline in the same run.
find_package(BZip2 REQUIRED)
korvella_bench(archive_bench SOURCES ArchiveBench.cpp LIBS korvella_archive BZip2::BZip2)
