// korvella-server: the game server program, a thin layer over the server library.
#include "server/ServerCli.h"

#include <iostream>

int main(int argc, char** argv)
{
    korvella::ServerCli cli(std::cout, std::cerr, std::cin);
    return cli.Main(std::vector<std::string>(argv + 1, argv + argc));
}
