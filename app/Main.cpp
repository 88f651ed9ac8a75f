// The client program's entry point.
#include "app/MainProcedure.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Any std::exception escaping the program is reported on stderr and exits with code 1.
    try {
        const std::vector<std::string> arguments(argv, argv + argc);
        return korvella::RunProgram(arguments);
    } catch (const std::exception& error) {
        std::cerr << "korvella: " << error.what() << "\n";
        return 1;
    }
}
