// korvella-update: makes Ed25519 key pairs, and makes and checks signed update packages.
#include "tools/UpdateTool.h"
#include "update/ExecutableParts.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace
{

// Shown only when --help or -h is the first argument. The exit statuses it lists are Usage's 2 and
// the 1 from main's catch of any exception.
constexpr const char* kUsage = R"(Usage: korvella-update COMMAND ...

Commands:
  keygen PREFIX
      Make a key pair: PREFIX.pub holds the public key (configure the client with
      -DKORVELLA_UPDATE_PUBLIC_KEY=$(cat PREFIX.pub)), PREFIX.sec the secret key, readable
      by you only. Keep the secret key out of the repository. Existing files are never
      overwritten.
  make --old CLIENT_A --new CLIENT_B --from A --to B --key PREFIX.sec [--out FILE]
      Make the package that turns the client of build A into the client of build B (both
      built files, with their resource archives): a patch of the program image and one of
      the archive, signed for exactly this pair. Written to FILE (default up_A_B.dat in
      the current folder), the name clients ask the FTP server's "updates" folder for.
  verify PACKAGE --from A --to B --key PREFIX.pub [--old CLIENT_A [--new CLIENT_B]]
      Check the package's signature for the pair and read its entries; with --old, also
      rebuild the new client from CLIENT_A, and with --new compare it with CLIENT_B.
  --help
      Show this text.

Exit status: 0 success, 1 a refused or failed package, 2 wrong usage.
)";

// Words holds each argument after the command that does not start with "--", and Options maps each
// known option to the argument after it.
struct Arguments {
    std::vector<std::string> Words;
    std::map<std::string, std::string> Options;
};

// Starts at argv[2], past the program name and the command. An argument starting with "--" must be
// one of kOptions and always takes the next argument as its value, even one starting with "--", so
// "--out --key" sets --out to "--key". A repeated option keeps its last value, and "-h" after the
// command counts as a plain word.
bool Parse(int argc, char** argv, Arguments& arguments, std::string& error)
{
    static const std::vector<std::string> kOptions = {"--old", "--new", "--from", "--to", "--key", "--out"};
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!arg.starts_with("--")) {
            arguments.Words.push_back(arg);
            continue;
        }
        if (std::find(kOptions.begin(), kOptions.end(), arg) == kOptions.end()) {
            error = "unknown option " + arg + " (see --help)";
            return false;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        arguments.Options[arg] = argv[++i];
    }
    return true;
}

// Accepts only a whole unsigned decimal number that fits in 32 bits. "42" passes, while "", "+42",
// "-1", " 42", "42x" and "4294967296" fail: from_chars takes no sign or spaces for an unsigned
// type and reports overflow as an error.
bool ParseBuild(const std::string& text, std::uint32_t& build)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), build);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Every wrong-usage path ends here, so all of them exit with 2.
int Usage(const std::string& message)
{
    std::cerr << "korvella-update: " << message << "\nTry 'korvella-update --help'.\n";
    return 2;
}

int Run(int argc, char** argv)
{
    using namespace korvella;
    const std::string command = argv[1];
    Arguments arguments;
    std::string error;
    if (!Parse(argc, argv, arguments, error))
        return Usage(error);
    // A missing option and one given an empty value both read as "", so the checks below treat
    // them alike.
    const auto option = [&](const std::string& name) {
        const auto found = arguments.Options.find(name);
        return found == arguments.Options.end() ? std::string() : found->second;
    };

    // keygen is handled before the build and key checks, so it needs no --from or --to, and it
    // refuses any option.
    if (command == "keygen") {
        if (arguments.Words.size() != 1 || !arguments.Options.empty())
            return Usage("keygen needs exactly one PREFIX");
        WriteKeyPair(arguments.Words[0]);
        std::cout << "Wrote " << arguments.Words[0] << ".pub and " << arguments.Words[0] << ".sec\n";
        return 0;
    }
    TBuildPair pair;
    if (!ParseBuild(option("--from"), pair.From) || !ParseBuild(option("--to"), pair.To))
        return Usage(command + " needs --from and --to build numbers");
    if (option("--key").empty())
        return Usage(command + " needs --key");
    if (command == "make") {
        if (!arguments.Words.empty() || option("--old").empty() || option("--new").empty())
            return Usage("make needs --old CLIENT_A and --new CLIENT_B");
        const std::vector<std::uint8_t> package
            = MakePackageFromClients(option("--old"), option("--new"), pair, option("--key"));
        // With --from 41 --to 42 and no --out, the package goes to up_41_42.dat in the current
        // folder.
        const std::string out = option("--out").empty() ? PackageFileName(pair) : option("--out");
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(
            reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
        // If the file could not be opened, the stream is already failed and the write does
        // nothing, so this one check catches both open and write failures. The throw reaches main
        // and gives exit 1.
        if (!file.flush())
            throw UpdateError("cannot write " + out);
        std::cout << "Wrote " << out << " (" << package.size() << " bytes)\n";
        return 0;
    }
    if (command == "verify") {
        // --new without --old is refused, since only a client rebuilt from the old one can be
        // compared.
        if (arguments.Words.size() != 1 || !option("--out").empty()
            || (option("--old").empty() && !option("--new").empty()))
            return Usage("verify needs exactly one PACKAGE (and --new only with --old)");
        // VerifyPackageFile throws on any refusal, so reaching the print means the signature held
        // and, if --new was given, the rebuild matched.
        std::cout << VerifyPackageFile(
            arguments.Words[0], pair, option("--key"), option("--old"), option("--new"))
                  << "\n";
        return 0;
    }
    return Usage("unknown command " + command);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage("no command given");
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        std::cout << kUsage;
        return 0;
    }
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "korvella-update: " << error.what() << "\n";
        return 1;
    }
}
