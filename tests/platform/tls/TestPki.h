// Throw-away certificates for tests: a trusted CA, a "localhost" server and two bad servers.
#pragma once

#include <string>

namespace korvella::testing
{

struct KeyPair {
    std::string CertFile;
    std::string KeyFile;
};

// Generates everything into a fresh temporary folder, removed again on destruction.
class TestPki
{
public:
    TestPki();
    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    const std::string& Folder() const { return folder_; }
    const std::string& CaFile() const { return caFile_; } // the root the client trusts
    const KeyPair& Server() const { return server_; } // "localhost" and 127.0.0.1, from the trusted root
    const KeyPair& WrongHost() const { return wrongHost_; } // "elsewhere.invalid", from the trusted root
    const KeyPair& Untrusted() const { return untrusted_; } // "localhost", from a root nobody trusts

private:
    std::string folder_;
    std::string caFile_;
    KeyPair server_;
    KeyPair wrongHost_;
    KeyPair untrusted_;
};

} // namespace korvella::testing
