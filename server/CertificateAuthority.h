// Makes a local certificate authority and a server certificate signed by it, for a server that has no
// certificate from a public authority.
#pragma once

#include "server/ServerFiles.h"

namespace korvella
{

class CertificateAuthority
{
public:
    // Writes the authority's certificate, the server's certificate chain for "localhost" and 127.0.0.1, and
    // the server's key (owner-only). The authority's own key is never written: once the server certificate
    // is signed it is thrown away, so nobody can later mint other certificates clients would trust.
    // Throws std::runtime_error naming the file on failure.
    static void CreateLocal(const ServerFiles& files);
};

} // namespace korvella
