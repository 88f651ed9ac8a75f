// A stand-in client for the update tests, built once as build A and once as build B: it answers
// --version as the client does and, started plainly (as the installer starts the client), leaves
// a file "started.<build>" beside itself.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "Korvella probe (build " << KORVELLA_PROBE_BUILD << ")\n";
        return 0;
    }
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::ofstream(self.parent_path() / ("started." + std::to_string(KORVELLA_PROBE_BUILD))) << "started\n";
    return 0;
}
