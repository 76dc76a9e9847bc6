/*
 * Makes certificate authorities and server certificates with OpenSSL for TLS tests. Root,
 * intermediate and server certificates take the same path: a new key, the basic fields, the
 * extensions, the signature and then the PEM files. The signature covers everything before it, so
 * nothing in a certificate may change after sign. A CA's key and certificate stay in memory in
 * Keys, where issue and any CA below it use them, so an issuer must exist while they are made.
 */
#include "support/test_ca.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace zorpcot::test {
namespace {

// OpenSSL objects have their own free functions; these deleters let unique_ptr release them also
// when a check throws.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using CertPtr = std::unique_ptr<X509, X509Free>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test CA: ") + what);
}

KeyPtr new_key() {
  KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  check(key != nullptr, "key generation failed");
  return key;
}

// The value is in OpenSSL's configuration syntax, where a leading "critical," marks the extension
// as critical. The context supplies the certificates that some values are computed from: "hash"
// reads the subject's public key and "keyid:always" the issuer's subject key identifier, so both
// must be set by then.
void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  check(extension != nullptr && X509_add_ext(cert, extension, -1) == 1, "extension refused");
  // X509_add_ext adds a copy, so this one is still ours to free.
  X509_EXTENSION_free(extension);
}

// A certificate for the key with the common name, valid from an hour ago for a day (or, when
// expired, for the day before yesterday's end); issued by issuer (itself when null).
CertPtr new_certificate(EVP_PKEY* key, const std::string& common_name, long serial, X509* issuer,
                        bool expired = false) {
  CertPtr cert(X509_new());
  check(cert != nullptr, "X509_new failed");
  // The field counts from zero: 2 means version 3, the one that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Offsets are in seconds from now. An expired certificate runs from 72 to 24 hours ago; a
  // current one starts an hour back, which leaves room for clocks that differ a little.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), expired ? -3 * 24 * 3600 : -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), expired ? -24 * 3600 : 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  // This points into the certificate, so the entry added below goes straight into its subject.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1,
                             0);
  // The issuer name is copied, so a self-signed certificate needs its subject complete before this
  // line.
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  return cert;
}

// Signs the certificate with the key. Wine's certificate chain check reads an ECDSA signature
// whose r or s is shorter than the curve's 32 bytes (one signature in about 128) as invalid,
// which Windows does not; signing again until both are whole keeps the Wine suites steady.
void sign(X509* cert, EVP_PKEY* key) {
  constexpr int kCurveBytes = 32;
  // ECDSA draws a new random number for each signature, so another try gives other values of r and
  // s.
  for (;;) {
    check(X509_sign(cert, key, EVP_sha256()) > 0, "signing failed");
    const ASN1_BIT_STRING* signature = nullptr;
    X509_get0_signature(&signature, nullptr, cert);
    const unsigned char* der = ASN1_STRING_get0_data(signature);
    ECDSA_SIG* parsed = d2i_ECDSA_SIG(nullptr, &der, ASN1_STRING_length(signature));
    check(parsed != nullptr, "signature unreadable");
    // BN_num_bytes leaves out leading zero bytes, so a value that starts with one counts as 31 or
    // fewer and is refused.
    const bool whole = BN_num_bytes(ECDSA_SIG_get0_r(parsed)) == kCurveBytes &&
                       BN_num_bytes(ECDSA_SIG_get0_s(parsed)) == kCurveBytes;
    ECDSA_SIG_free(parsed);
    if (whole) return;
  }
}

// Writes the certificate when there is one, otherwise the key, without encryption. The result is
// checked only after the file is closed, so a failed write does not leave it open.
void write_pem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  check(file != nullptr, "cannot write a PEM file");
  bool ok = cert ? PEM_write_X509(file, cert) == 1
                 : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(file);
  check(ok, "PEM write failed");
}

}  // namespace

struct TestCa::Keys {
  KeyPtr key;
  CertPtr cert;
};

// Without an issuer the CA is a root: it is its own issuer and signs with its own key. With one it
// is an intermediate whose serial number comes from the issuer's counter, because serial numbers
// must be unique within the CA that signs.
TestCa::TestCa(const std::string& dir, const std::string& name, TestCa* issuer)
    : dir_(dir), ca_file_(dir + "/" + name + "-ca.pem"), keys_(std::make_unique<Keys>()) {
  keys_->key = new_key();
  X509* issuer_cert = issuer ? issuer->keys_->cert.get() : nullptr;
  keys_->cert = new_certificate(keys_->key.get(), name + " Test CA",
                                issuer ? issuer->serial_++ : serial_++, issuer_cert);
  X509* cert = keys_->cert.get();
  add_extension(cert, issuer_cert ? issuer_cert : cert, NID_basic_constraints, "critical,CA:TRUE");
  add_extension(cert, issuer_cert ? issuer_cert : cert, NID_key_usage,
                "critical,keyCertSign,cRLSign");
  // Certificates issued by this CA refer to it by this identifier; without it their "keyid:always"
  // would be refused.
  add_extension(cert, issuer_cert ? issuer_cert : cert, NID_subject_key_identifier, "hash");
  if (issuer_cert) {
    add_extension(cert, issuer_cert, NID_authority_key_identifier, "keyid:always");
  }
  sign(cert, issuer ? issuer->keys_->key.get() : keys_->key.get());
  write_pem(ca_file_, cert, nullptr);
}

// Defined here, where Keys is a complete type, as deleting it requires.
TestCa::~TestCa() = default;

// Makes a server certificate with its own key and writes both under dir_; a repeated file name
// overwrites the earlier pair.
TestCertificate TestCa::issue(const std::string& file_name,
                              const std::vector<std::string>& dns_names,
                              const std::vector<std::string>& ip_addresses, Validity validity) {
  KeyPtr key = new_key();
  // With no names and no addresses, at(0) throws std::out_of_range before anything is written.
  std::string common_name = dns_names.empty() ? ip_addresses.at(0) : dns_names.front();
  CertPtr cert = new_certificate(key.get(), common_name, serial_++, keys_->cert.get(),
                                 validity == Validity::expired);
  std::string names;
  for (const std::string& dns : dns_names) names += (names.empty() ? "DNS:" : ",DNS:") + dns;
  for (const std::string& ip : ip_addresses) names += (names.empty() ? "IP:" : ",IP:") + ip;
  add_extension(cert.get(), keys_->cert.get(), NID_basic_constraints, "critical,CA:FALSE");
  add_extension(cert.get(), keys_->cert.get(), NID_key_usage, "critical,digitalSignature");
  add_extension(cert.get(), keys_->cert.get(), NID_ext_key_usage, "serverAuth");
  add_extension(cert.get(), keys_->cert.get(), NID_authority_key_identifier, "keyid:always");
  add_extension(cert.get(), keys_->cert.get(), NID_subject_alt_name, names);
  sign(cert.get(), keys_->key.get());
  TestCertificate issued{dir_ + "/" + file_name + ".pem", dir_ + "/" + file_name + ".key"};
  write_pem(issued.cert_file, cert.get(), nullptr);
  write_pem(issued.key_file, nullptr, key.get());
  return issued;
}

}  // namespace zorpcot::test
