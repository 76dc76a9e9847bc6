#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zorpcot::test {

// A certificate and its key, as PEM files.
struct TestCertificate {
  std::string cert_file;
  std::string key_file;
};

// A certificate authority made at test time (EC P-256 keys, SHA-256 signatures), writing its
// files into a folder. Nothing is taken from or added to the system's trust store.
class TestCa {
 public:
  // Makes the CA's key and self-signed certificate, or with an issuer an intermediate CA's
  // certificate signed by it; the certificate goes to dir/<name>-ca.pem.
  TestCa(const std::string& dir, const std::string& name, TestCa* issuer = nullptr);
  ~TestCa();
  TestCa(const TestCa&) = delete;
  TestCa& operator=(const TestCa&) = delete;

  // The CA certificate's file, to trust it.
  const std::string& ca_file() const { return ca_file_; }
  // Issues a server certificate (serverAuth) for the DNS names and IPv4 addresses, valid now or
  // expired since yesterday; writes dir/<file_name>.pem and dir/<file_name>.key.
  enum class Validity { current, expired };
  TestCertificate issue(const std::string& file_name, const std::vector<std::string>& dns_names,
                        const std::vector<std::string>& ip_addresses,
                        Validity validity = Validity::current);

 private:
  struct Keys;
  std::string dir_;
  std::string ca_file_;
  std::unique_ptr<Keys> keys_;
  long serial_ = 1;
};

}  // namespace zorpcot::test
