#pragma once

// windows.h comes first: wincrypt.h needs its types.
// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include <string>

namespace zorpcot::win {

// Extra trust anchors read from a PEM file, kept in a memory store.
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

// Validates the server's certificate for the server (host) name: a chain to a root of the system's
// trust store, or (when anchors are given and hold certificates) to one of the anchors as
// the only root; no error status on the chain; the SSL policy for the server name. "" when
// valid, else a short description of the failure.
std::string check_server_certificate(PCCERT_CONTEXT certificate, const std::wstring& server_name,
                                     const TrustAnchors* anchors);

}  // namespace zorpcot::win
