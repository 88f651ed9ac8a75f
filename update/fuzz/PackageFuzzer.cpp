// libFuzzer entry for the package reader (built with -DKORVELLA_FUZZERS=ON and clang).
#include "update/fuzz/PackageFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korvella::FuzzPackageInput(data, size);
    return 0;
}
