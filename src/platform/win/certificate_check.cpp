#include "platform/win/certificate_check.h"

#include <cstddef>
#include <string>

namespace zorpcot::win {
namespace {

// The size of the chain engine's settings as Windows 7 defined them (up to the exclusive
// stores): Wine accepts no other size besides the older one without exclusive roots.
constexpr DWORD kWindows7EngineConfigSize =
    offsetof(CERT_CHAIN_ENGINE_CONFIG, hExclusiveTrustedPeople) + sizeof(HCERTSTORE);

std::string chain_error_text(DWORD status) {
  if (status & CERT_TRUST_IS_NOT_TIME_VALID) return "certificate has expired or is not yet valid";
  if (status & CERT_TRUST_IS_REVOKED) return "certificate revoked";
  if (status & CERT_TRUST_IS_NOT_SIGNATURE_VALID) return "certificate signature failure";
  if (status & CERT_TRUST_IS_UNTRUSTED_ROOT) return "self-signed certificate in certificate chain";
  if (status & CERT_TRUST_IS_PARTIAL_CHAIN) return "unable to get local issuer certificate";
  if (status & CERT_TRUST_IS_NOT_VALID_FOR_USAGE) return "unsupported certificate purpose";
  return "certificate chain error";
}

std::string policy_error_text(DWORD error) {
  switch (error) {
    case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
      return "hostname mismatch";
    case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
    case static_cast<DWORD>(CERT_E_UNTRUSTEDCA):
      return "unable to get local issuer certificate";
    case static_cast<DWORD>(CERT_E_EXPIRED):
      return "certificate has expired or is not yet valid";
    case static_cast<DWORD>(CERT_E_WRONG_USAGE):
      return "unsupported certificate purpose";
    case static_cast<DWORD>(CRYPT_E_REVOKED):
      return "certificate revoked";
    default:
      return "certificate policy error";
  }
}

struct ChainEngine {
  HCERTCHAINENGINE handle = nullptr;  // null: the system's engine and trust store
  ~ChainEngine() {
    if (handle != nullptr) CertFreeCertificateChainEngine(handle);
  }
};

// The chain of the certificate built by the engine, checked: "" when valid.
std::string check_with(HCERTCHAINENGINE engine, PCCERT_CONTEXT certificate,
                       const std::wstring& server_name) {
  LPSTR server_usage[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
  CERT_CHAIN_PARA chain_para{};
  chain_para.cbSize = sizeof chain_para;
  chain_para.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
  chain_para.RequestedUsage.Usage.cUsageIdentifier = 1;
  chain_para.RequestedUsage.Usage.rgpszUsageIdentifier = server_usage;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  // The server's intermediates come in the certificate's own store.
  if (!CertGetCertificateChain(engine, certificate, nullptr, certificate->hCertStore, &chain_para,
                               0, nullptr, &chain)) {
    return "unable to build the certificate chain";
  }
  std::string problem;
  // Wine's policy check passes a partial chain: the chain's own status is checked first.
  if (chain->TrustStatus.dwErrorStatus != CERT_TRUST_NO_ERROR) {
    problem = chain_error_text(chain->TrustStatus.dwErrorStatus);
  } else {
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = const_cast<wchar_t*>(server_name.c_str());
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status)) {
      problem = "certificate policy error";
    } else if (status.dwError != 0) {
      problem = policy_error_text(status.dwError);
    }
  }
  CertFreeCertificateChain(chain);
  return problem;
}

}  // namespace

TrustAnchors::~TrustAnchors() {
  if (store_ != nullptr) CertCloseStore(store_, 0);
}

bool TrustAnchors::load_pem(const std::string& pem) {
  static const std::string kBegin = "-----BEGIN CERTIFICATE-----";
  static const std::string kEnd = "-----END CERTIFICATE-----";
  store_ = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr);
  if (store_ == nullptr) return false;
  int count = 0;
  for (std::size_t begin = pem.find(kBegin); begin != std::string::npos;
       begin = pem.find(kBegin, begin + kBegin.size())) {
    const std::size_t end = pem.find(kEnd, begin);
    if (end == std::string::npos) return false;
    const std::string block = pem.substr(begin, end + kEnd.size() - begin);
    DWORD size = 0;
    if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                              CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
      return false;
    }
    std::string der(size, '\0');
    if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                              CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(der.data()), &size,
                              nullptr, nullptr) ||
        !CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING,
                                          reinterpret_cast<const BYTE*>(der.data()), size,
                                          CERT_STORE_ADD_ALWAYS, nullptr)) {
      return false;
    }
    ++count;
  }
  return count > 0;
}

std::string check_server_certificate(PCCERT_CONTEXT certificate, const std::wstring& server_name,
                                     const TrustAnchors* anchors) {
  const std::string system = check_with(nullptr, certificate, server_name);
  if (system.empty() || anchors == nullptr) return system;
  CERT_CHAIN_ENGINE_CONFIG config{};
  config.cbSize = kWindows7EngineConfigSize;
  config.hExclusiveRoot = anchors->store();
  ChainEngine engine;
  if (!CertCreateCertificateChainEngine(&config, &engine.handle)) {
    return "cannot use the CA file's certificates";
  }
  const std::string extra = check_with(engine.handle, certificate, server_name);
  if (extra.empty()) return "";
  // A chain that reaches neither kind of root says more through the anchors' engine.
  return system == "hostname mismatch" ? system : extra;
}

}  // namespace zorpcot::win
