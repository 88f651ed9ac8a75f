// One fuzzing input through the package reader: the whole package (signature first), the archive
// part as if its signature held, and the patch reader. Shared by the libFuzzer harness and the
// seeded replay that runs as a test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvella
{

void FuzzPackageInput(const std::uint8_t* data, std::size_t size);

} // namespace korvella
