// Key and certificate generation with OpenSSL.
#include "server/CertificateAuthority.h"

#include "server/FolderPermissions.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace korvella
{

namespace
{

// Ten years of 365 days, 315,360,000 seconds, which still fits a 32-bit long.
constexpr long kValidSeconds = 10L * 365 * 24 * 60 * 60;
constexpr mode_t kPublicMode = 0644;
// The owner reads and writes the key; nobody else can.
constexpr mode_t kSecretMode = 0600;

// Deleters so that every throw path below still frees the OpenSSL objects already made.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

[[noreturn]] void Throw(const std::string& what)
{
    // Used when OpenSSL queued no error; ERR_error_string_n truncates longer texts to the buffer.
    char detail[256] = "no detail";
    if (const unsigned long code = ERR_get_error())
        ERR_error_string_n(code, detail, sizeof detail);
    throw std::runtime_error(what + " (" + detail + ")");
}

Key NewKey()
{
    Key key(EVP_EC_gen("P-256"));
    if (!key)
        Throw("cannot generate a key");
    return key;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Giving the issuer and the subject lets values such as "hash" and "keyid:always" read the
    // keys they are computed from.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        Throw(std::string("cannot build certificate extension ") + value);
    const int added = X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores its own copy, so the built extension is freed whether or not adding
    // succeeded.
    X509_EXTENSION_free(extension);
    if (!added)
        Throw("cannot add a certificate extension");
}

Certificate NewCertificate(EVP_PKEY* subjectKey, const char* commonName)
{
    Certificate certificate(X509_new());
    if (!certificate)
        Throw("cannot allocate a certificate");
    // The value 2 means X.509 version 3, the version that can carry extensions.
    X509_set_version(certificate.get(), 2);
    // A random 159-bit serial, as certificate authorities are expected to use.
    unsigned char serial[20];
    if (RAND_bytes(serial, sizeof serial) != 1)
        Throw("cannot draw a serial number");
    // Clearing the top bit keeps the DER integer positive and within 20 bytes.
    serial[0] &= 0x7F;
    std::unique_ptr<BIGNUM, decltype(&BN_free)> number(BN_bin2bn(serial, sizeof serial, nullptr), BN_free);
    if (!number || !BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(certificate.get())))
        Throw("cannot set a serial number");
    // Starting a minute in the past lets a client whose clock runs slightly behind still accept
    // the certificate.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValidSeconds);
    X509_set_pubkey(certificate.get(), subjectKey);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(
        name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Korvella"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return certificate;
}

void Sign(X509* certificate, EVP_PKEY* issuerKey)
{
    if (X509_sign(certificate, issuerKey, EVP_sha256()) == 0)
        Throw("cannot sign a certificate");
}

std::string ToPem(X509* certificate)
{
    // The memory BIO owns the bytes that BIO_get_mem_data points at, so they are copied into the
    // string before the BIO is freed.
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), certificate) != 1)
        Throw("cannot encode a certificate");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string ToPem(EVP_PKEY* key)
{
    Bio bio(BIO_new(BIO_s_mem()));
    // With no cipher given the key is written unencrypted, so the file's mode is all that
    // restricts it.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        Throw("cannot encode a key");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Creates the file with its final permissions from the start, so a key is never readable by others even
// for a moment. An existing file is never overwritten.
void WriteNewFile(const std::filesystem::path& path, const std::string& content, mode_t mode)
{
    // O_EXCL makes creation fail if the path already exists, symbolic links included.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        throw std::runtime_error(path.string() + ": cannot create (" + std::strerror(errno) + ")");
    // The mode given to open is reduced by the umask; fchmod sets the exact one.
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failure so the loop cannot spin forever.
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    // ok stands on the right so fsync and close still run after a failed write and the descriptor
    // is never leaked.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        throw std::runtime_error(path.string() + ": cannot write (" + std::strerror(errno) + ")");
}

} // namespace

void CertificateAuthority::CreateLocal(const ServerFiles& files)
{
    // All three paths are checked before anything is generated; a run that fails partway leaves
    // its earlier files, which this check then refuses until they are removed.
    for (const auto& path : {files.CaCertificate(), files.Certificate(), files.Key()})
        if (std::filesystem::exists(path))
            throw std::runtime_error(path.string() + " already exists; remove the old files first");

    Key caKey = NewKey();
    Certificate ca = NewCertificate(caKey.get(), "Korvella local certificate authority");
    // Self-signed: the authority is its own issuer.
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    // pathlen:0 lets the authority sign only end-entity certificates, not further authorities.
    AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    Sign(ca.get(), caKey.get());

    Key serverKey = NewKey();
    Certificate server = NewCertificate(serverKey.get(), "localhost");
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    AddExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
    AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(server.get(), ca.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    // Copies the authority's subject key identifier, so it depends on that extension having been
    // added to ca first.
    AddExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    // caKey goes out of scope when this function returns and is never written anywhere.
    Sign(server.get(), caKey.get());

    CreatePrivateFolder(files.Dir);
    WriteNewFile(files.Key(), ToPem(serverKey.get()), kSecretMode);
    // The server certificate comes first and the authority follows it, leaf first, as a chain is
    // sent.
    WriteNewFile(files.Certificate(), ToPem(server.get()) + ToPem(ca.get()), kPublicMode);
    WriteNewFile(files.CaCertificate(), ToPem(ca.get()), kPublicMode);
}

} // namespace korvella
