// The korvella-server command line: init, add-account, run and slot-table.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace korvella
{

class ServerCli
{
public:
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 1;
    static constexpr int kUsageError = 2;

    ServerCli(std::ostream& out, std::ostream& err, std::istream& in);

    // args excludes the program name. Returns the process exit status.
    int Main(const std::vector<std::string>& args);

private:
    int Init(const std::vector<std::string>& args);
    int AddAccount(const std::vector<std::string>& args);
    int Run(const std::vector<std::string>& args);
    int SlotTable(const std::vector<std::string>& args);
    int Usage(const std::string& problem);

    std::ostream& out;
    std::ostream& err;
    std::istream& in;
};

} // namespace korvella
