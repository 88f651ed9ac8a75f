// Runs the fuzzing harness without libFuzzer: every seed file, then a fixed number of inputs made from them
// by a seeded mutator (byte flips, cuts, repeats, and command words with values spliced in). The same
// arguments always run the same inputs, so a failure can be run again.
#include "server/fuzz/DispatchFuzzer.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr const char* kUsage
    = "usage: korvella_server_fuzz_replay [--runs N] [--seed S] CORPUS_DIR_OR_FILE...\n";

// A directory contributes its regular files, without descending into subdirectories. Any other
// argument is taken as a file, and one that cannot be read yields an empty input rather than an
// error.
std::vector<std::string> ReadInputs(const std::vector<std::filesystem::path>& places)
{
    std::vector<std::filesystem::path> files;
    for (const auto& place : places) {
        if (std::filesystem::is_directory(place)) {
            for (const auto& entry : std::filesystem::directory_iterator(place))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(place);
        }
    }
    // Sorting by path makes the input order, and so the seed each mutation starts from,
    // independent of the order the directory listing returns.
    std::sort(files.begin(), files.end());
    std::vector<std::string> inputs;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return inputs;
}

class Mutator
{
public:
    Mutator(std::uint64_t seed, std::vector<std::string> commandWords)
        : random(seed)
        , words(std::move(commandWords))
    {
    }

    // Works on its own copy and applies 1 to 6 random steps; the same generator state always gives
    // the same result.
    std::string Mutate(std::string input)
    {
        const int steps = Pick(1, 6);
        for (int i = 0; i < steps; ++i)
            Step(input);
        return input;
    }

private:
    // Both ends are included, because uniform_int_distribution draws from a closed range.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    // Can return text.size(), one past the end. That is fine for insert, while callers that index
    // take it modulo the size, so 4 on a four-character text becomes 0.
    std::size_t Where(const std::string& text)
    {
        return static_cast<std::size_t>(Pick(0, static_cast<int>(text.size())));
    }

    void Step(std::string& text)
    {
        static const char* const kValues[]
            = {"0", "1", "10:0:0", "300:300:300", "1:1:1", "0:0:0", "-1", "99999", "1.5", "", ":", "ann:pw",
                "bj", "A1", "1:2", "0:0:0:0:0", "10:10:10:10:10|1:1:1:1:1", "5:1", "100:5", "war", "slot"};
        // Cases 0 to 2 each come up one time in six, and the three remaining values all insert a
        // command line, so half the steps add one.
        switch (Pick(0, 5)) {
        case 0:
            if (!text.empty())
                text[Where(text) % text.size()] = static_cast<char>(Pick(0, 255));
            break;
        case 1:
            if (!text.empty()) {
                const std::size_t at = Where(text) % text.size();
                // erase stops at the end of the text, so a count that runs past the end just cuts
                // off the tail.
                text.erase(at, static_cast<std::size_t>(Pick(1, 16)));
            }
            break;
        case 2:
            // Repeats a prefix of up to 64 characters at a random place, with substr stopping at
            // the end of the text; a length of 0 inserts nothing.
            text.insert(Where(text), text.substr(0, static_cast<std::size_t>(Pick(0, 64))));
            break;
        default: {
            std::string line = words.empty()
                ? "ping"
                : words[static_cast<std::size_t>(Pick(0, static_cast<int>(words.size()) - 1))];
            // A word ending in '=' takes a value from kValues, and the empty value is among them.
            if (!line.empty() && line.back() == '=')
                line += kValues[Pick(0, static_cast<int>(std::size(kValues)) - 1)];
            // Mostly at a line start, so the word is read as a command.
            const std::size_t at = Pick(0, 3) == 0 ? Where(text) : text.size();
            // Either line ending is chosen with equal chance, so the framer sees both.
            text.insert(at, line + (Pick(0, 1) == 0 ? "\r\n" : "\n"));
            break;
        }
        }
    }

    std::mt19937_64 random;
    std::vector<std::string> words;
};

// Succeeds only when the whole text is a number that fits: "", "10x", "-1" and an overflowing
// value all fail.
bool ParseCount(const std::string& text, std::uint64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc {} && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv)
{
    std::uint64_t runs = 1000;
    std::uint64_t seed = 1;
    std::vector<std::filesystem::path> places;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Only --runs and --seed take a value, and only when another argument follows them; every
        // other argument names a corpus place.
        if ((arg == "--runs" || arg == "--seed") && i + 1 < argc) {
            if (!ParseCount(argv[++i], arg == "--runs" ? runs : seed)) {
                std::cerr << "korvella_server_fuzz_replay: " << arg << " needs a whole number\n" << kUsage;
                return 2;
            }
        } else {
            places.emplace_back(arg);
        }
    }
    const auto inputs = ReadInputs(places);
    // Empty files still count as inputs; the run stops here only when no files were found at all.
    if (inputs.empty()) {
        std::cerr << "korvella_server_fuzz_replay: no inputs\n" << kUsage;
        return 2;
    }
    auto run = [](const std::string& input) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    };
    // The seeds run unchanged first, before any mutation.
    for (const auto& input : inputs)
        run(input);
    Mutator mutator(seed, korvella::ServerFuzzWords());
    // Mutation i starts from seed i modulo the seed count, cycling through them: with 3 seeds,
    // mutation 4 starts from the second seed.
    for (std::uint64_t i = 0; i < runs; ++i)
        run(mutator.Mutate(inputs[i % inputs.size()]));
    std::cout << "ran " << inputs.size() << " seeds and " << runs << " mutations\n";
    return 0;
}
