// The server's fuzzing harness, for the drivers that run it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace korvella
{

// Every command word the harness's server knows, for building inputs out of.
std::vector<std::string> ServerFuzzWords();

} // namespace korvella
