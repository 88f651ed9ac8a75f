// Builds the test certificates in memory with OpenSSL and writes them as PEM files.
#include "tests/platform/tls/TestPki.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace korvella::testing
{
namespace
{

// The three deleters let std::unique_ptr release OpenSSL keys, certificates and C files on every
// exit path, including when Require throws halfway through building or writing something.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

// Every OpenSSL or file failure becomes one std::runtime_error prefixed with "test certificates:
// ", so a failing TestPki constructor stops test setup with a readable reason.
void Require(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(std::string("test certificates: ") + what);
    }
}

KeyPtr NewKey()
{
    // The one-call EVP_PKEY_Q_keygen helper makes an EC key on the P-256 curve; a null result
    // means generation failed.
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    Require(key != nullptr, "key generation failed");
    return key;
}

// Builds one X.509v3 extension from its text form and appends it. The context names both issuer
// and subject because "hash" reads the subject's public key and "keyid" reads the issuer's subject
// key identifier.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Require(extension != nullptr, "bad extension");
    // X509_add_ext stores its own copy of the extension, so the local one is freed straight after.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `name`, signed by the issuer (or by itself when `issuer` is null).
CertPtr NewCert(const char* name, const char* altNames, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey)
{
    // A function-static counter gives each certificate made in the process its own serial (1, 2,
    // 3, ...), even across several TestPki objects.
    static long serial = 1;
    CertPtr cert(X509_new());
    Require(cert != nullptr, "X509_new failed");
    // The value 2 stands for X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // Valid from one hour in the past, so a verifier whose clock lags slightly still accepts it,
    // until 7 * 24 * 3600 = 604800 seconds from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(
        subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    // With no issuer the certificate signs itself: its issuer name is its own subject name.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // Self-signed certificates become CA roots that may sign certificates. Issued ones become
    // end-entity server certificates whose alternative names hold the host names and addresses the
    // client checks. "keyid" works for them only because every root gets a subject key identifier
    // here.
    if (issuer == nullptr) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, altNames);
        AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    // A leaf is signed with the issuer's key and a root with its own. X509_sign returns the
    // signature length, so any value that is not positive means failure.
    Require(X509_sign(cert.get(), issuer != nullptr ? issuerKey : key, EVP_sha256()) > 0, "signing failed");
    return cert;
}

void WriteCert(const std::string& path, X509* cert)
{
    const std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "w"));
    Require(file != nullptr && PEM_write_X509(file.get(), cert) == 1, "cannot write a certificate");
}

void WriteKey(const std::string& path, EVP_PKEY* key)
{
    const std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "w"));
    // The key is written unencrypted, with no cipher and no passphrase, so a test server can load
    // it without a password.
    Require(
        file != nullptr && PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "cannot write a key");
}

// Makes a fresh key and a certificate signed by the given CA, writes them as <stem>.pem and
// <stem>.key, and returns only the two paths. The in-memory key and certificate are freed on
// return.
KeyPair IssueServer(const std::string& folder, const char* stem, const char* name, const char* altNames,
    X509* ca, EVP_PKEY* caKey)
{
    const KeyPtr key = NewKey();
    const CertPtr cert = NewCert(name, altNames, key.get(), ca, caKey);
    KeyPair pair {folder + "/" + stem + ".pem", folder + "/" + stem + ".key"};
    WriteCert(pair.CertFile, cert.get());
    WriteKey(pair.KeyFile, key.get());
    return pair;
}

} // namespace

TestPki::TestPki()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "korvella-pki.XXXXXX").string();
    // mkdtemp creates the folder and rewrites the trailing XXXXXX in place, so it needs the
    // mutable buffer of pattern. It returns null on failure.
    Require(mkdtemp(pattern.data()) != nullptr, "cannot create a temporary folder");
    folder_ = pattern;

    // The root key and certificate exist only inside this constructor. Only ca.pem stays on disk,
    // which is enough for a client to verify server_ and wrongHost_.
    const KeyPtr caKey = NewKey();
    const CertPtr ca = NewCert("Korvella Test Root", nullptr, caKey.get(), nullptr, nullptr);
    caFile_ = folder_ + "/ca.pem";
    WriteCert(caFile_, ca.get());
    server_
        = IssueServer(folder_, "server", "localhost", "DNS:localhost,IP:127.0.0.1", ca.get(), caKey.get());
    wrongHost_ = IssueServer(
        folder_, "wrong-host", "elsewhere.invalid", "DNS:elsewhere.invalid", ca.get(), caKey.get());

    // A second, unrelated root signs untrusted_. It is never written out, so no file in the folder
    // can verify that server.
    const KeyPtr otherKey = NewKey();
    const CertPtr other = NewCert("Somebody Else Root", nullptr, otherKey.get(), nullptr, nullptr);
    untrusted_ = IssueServer(
        folder_, "untrusted", "localhost", "DNS:localhost,IP:127.0.0.1", other.get(), otherKey.get());
}

TestPki::~TestPki()
{
    // The error_code overload keeps remove_all from throwing inside a destructor; a failed
    // clean-up is ignored.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

} // namespace korvella::testing
