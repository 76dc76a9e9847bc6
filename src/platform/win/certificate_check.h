#pragma once

// windows.h comes first: wincrypt.h needs its types.
// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include <string>

namespace zorpcot::win {

// Extra trust anchors (and intermediates) read from a PEM file, kept in a memory store.
class TrustAnchors {
 public:
  TrustAnchors() = default;
  ~TrustAnchors();
  TrustAnchors(const TrustAnchors&) = delete;
  TrustAnchors& operator=(const TrustAnchors&) = delete;

  // Reads every certificate of the PEM text; false when it holds none or one cannot be read.
  bool load_pem(const std::string& pem);
  HCERTSTORE store() const { return store_; }

 private:
  HCERTSTORE store_ = nullptr;
};

// Validates the server's certificate for the server (host) name: a chain to a root of the
// system's trust store or to a certificate of the anchors (when given), its intermediates
// taken from what the server sent and from the anchors; no error status on the chain; the
// SSL policy for the server name. "" when valid, else the description of the failure
// (tls_failure_description, the system's status names as detail).
std::string check_server_certificate(PCCERT_CONTEXT certificate, const std::wstring& server_name,
                                     const TrustAnchors* anchors);

}  // namespace zorpcot::win
