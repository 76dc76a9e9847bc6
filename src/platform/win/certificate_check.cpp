/*
 * Judges a TLS server's certificate for a host name and turns a refusal into a description text.
 * Each attempt builds a chain with one engine, reads the chain's own error status, and applies the
 * SSL policy, which checks the name, only when that status shows no error. Without anchors the
 * system's engine decides alone; with them, a second engine rooted in the anchors is tried after
 * the system's refuses, and one acceptance is enough. The anchors must be loaded before the check
 * and outlive it, because their store is used in place.
 */
#include "platform/win/certificate_check.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/connection_failure.h"
#include "platform/win/security_status.h"

namespace zorpcot::win {
namespace {

// The size of the chain engine's settings as Windows 7 defined them (up to the exclusive
// stores): Wine accepts no other size besides the older one without exclusive roots.
constexpr DWORD kWindows7EngineConfigSize =
    offsetof(CERT_CHAIN_ENGINE_CONFIG, hExclusiveTrustedPeople) + sizeof(HCERTSTORE);

// Why a certificate was refused: the kind, and the system's names for it.
struct Problem {
  TlsFailure failure;
  std::string detail;
};

// The status is a bit mask and may carry several errors, so the order of the tests decides which
// one is told. For example 0x21 (time 0x1 and untrusted root 0x20) is reported as a matter of
// dates, not of trust.
Problem chain_problem(DWORD status, PCCERT_CONTEXT certificate) {
  if (status & CERT_TRUST_IS_NOT_TIME_VALID) {
    // The status bit does not tell too early from too late; a null time means now, and a negative
    // result means the validity period has not begun.
    const bool early = CertVerifyTimeValidity(nullptr, certificate->pCertInfo) < 0;
    return {early ? TlsFailure::not_yet_valid : TlsFailure::expired,
            "CERT_TRUST_IS_NOT_TIME_VALID"};
  }
  if (status & CERT_TRUST_IS_REVOKED) return {TlsFailure::revoked, "CERT_TRUST_IS_REVOKED"};
  if (status & CERT_TRUST_IS_NOT_SIGNATURE_VALID) {
    return {TlsFailure::rejected, "CERT_TRUST_IS_NOT_SIGNATURE_VALID"};
  }
  if (status & CERT_TRUST_IS_UNTRUSTED_ROOT) {
    return {TlsFailure::untrusted, "CERT_TRUST_IS_UNTRUSTED_ROOT"};
  }
  if (status & CERT_TRUST_IS_PARTIAL_CHAIN) {
    return {TlsFailure::untrusted, "CERT_TRUST_IS_PARTIAL_CHAIN"};
  }
  if (status & CERT_TRUST_IS_NOT_VALID_FOR_USAGE) {
    return {TlsFailure::rejected, "CERT_TRUST_IS_NOT_VALID_FOR_USAGE"};
  }
  // The longest text is 20 characters of prefix plus 8 hex digits and the terminator, 29 bytes in
  // all.
  char hex[40];
  std::snprintf(hex, sizeof hex, "CERT_TRUST_STATUS 0x%08lX", static_cast<unsigned long>(status));
  return {TlsFailure::rejected, hex};
}

// Unlike the chain status, the policy gives a single code, so a switch is enough. The constants
// are signed HRESULTs, hence the casts to DWORD. A code not listed stays a plain rejection, with
// its text still in the detail.
Problem policy_problem(DWORD error) {
  TlsFailure failure = TlsFailure::rejected;
  switch (error) {
    case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
      failure = TlsFailure::other_name;
      break;
    case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
    case static_cast<DWORD>(CERT_E_UNTRUSTEDCA):
    case static_cast<DWORD>(CERT_E_CHAINING):
      failure = TlsFailure::untrusted;
      break;
    case static_cast<DWORD>(CERT_E_EXPIRED):
      failure = TlsFailure::expired;
      break;
    case static_cast<DWORD>(CERT_E_REVOKED):
    case static_cast<DWORD>(CRYPT_E_REVOKED):
      failure = TlsFailure::revoked;
      break;
    default:
      break;
  }
  return {failure, security_status_text(static_cast<long>(error))};
}

struct ChainEngine {
  HCERTCHAINENGINE handle = nullptr;  // null: the system's engine and trust store
  ~ChainEngine() {
    if (handle != nullptr) CertFreeCertificateChainEngine(handle);
  }
};

// Closes its store on every way out. For a collection this ends only the collection; the stores
// added to it stay open for their owners.
struct Store {
  HCERTSTORE handle = nullptr;
  ~Store() {
    if (handle != nullptr) CertCloseStore(handle, 0);
  }
};

// The chain of the certificate built by the engine, its intermediates looked for in the
// store besides the engine's own, checked: none when valid.
std::optional<Problem> check_with(HCERTCHAINENGINE engine, PCCERT_CONTEXT certificate,
                                  HCERTSTORE intermediates, const std::wstring& server_name) {
  // The chain must be good for server authentication; otherwise the status carries the usage error
  // that chain_problem reports.
  LPSTR server_usage[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
  CERT_CHAIN_PARA chain_para{};
  chain_para.cbSize = sizeof chain_para;
  chain_para.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
  chain_para.RequestedUsage.Usage.cUsageIdentifier = 1;
  chain_para.RequestedUsage.Usage.rgpszUsageIdentifier = server_usage;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  // Success means only that a chain was built, not that it is trusted: the verdict is in its
  // TrustStatus. On failure there is no chain to free, hence the early return.
  if (!CertGetCertificateChain(engine, certificate, nullptr, intermediates, &chain_para, 0, nullptr,
                               &chain)) {
    return Problem{TlsFailure::rejected,
                   "CertGetCertificateChain: " + security_status_text(GetLastError())};
  }
  std::optional<Problem> problem;
  // Wine's policy check passes a partial chain: the chain's own status is checked first.
  if (chain->TrustStatus.dwErrorStatus != CERT_TRUST_NO_ERROR) {
    problem = chain_problem(chain->TrustStatus.dwErrorStatus, certificate);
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
    // The call returns true even when the policy refuses the chain; the refusal is in dwError.
    // False means that the policy could not be checked, which also counts as a rejection.
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status)) {
      problem = Problem{TlsFailure::rejected, security_status_text(GetLastError())};
    } else if (status.dwError != 0) {
      problem = policy_problem(status.dwError);
    }
  }
  // Reached on both branches once a chain exists; the problem holds its own strings, so nothing
  // refers to the chain afterwards.
  CertFreeCertificateChain(chain);
  return problem;
}

std::string description(const std::optional<Problem>& problem) {
  return problem ? tls_failure_description(problem->failure, problem->detail) : "";
}

}  // namespace

TrustAnchors::~TrustAnchors() {
  if (store_ != nullptr) CertCloseStore(store_, 0);
}

// On false the store may already hold the certificates read before the failure, so the result must
// be checked before the anchors are used.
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
    // Both markers belong to the block, as the header format of the decoder expects them. With
    // begin at 0 and end at 100, the block is 125 characters, the end marker being 25 long.
    const std::string block = pem.substr(begin, end + kEnd.size() - begin);
    DWORD size = 0;
    // The first call, without a buffer, only asks for the decoded size; the second fills a buffer
    // of that size.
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
  // A text without any begin marker never enters the loop and ends here with a count of 0, so it
  // is refused.
  return count > 0;
}

std::string check_server_certificate(PCCERT_CONTEXT certificate, const std::wstring& server_name,
                                     const TrustAnchors* anchors) {
  if (anchors == nullptr) {
    return description(check_with(nullptr, certificate, certificate->hCertStore, server_name));
  }
  // The server's certificates and the anchors together offer the chain's intermediates.
  Store intermediates;
  // The collection is a joint view of both stores and copies no certificates. Being in it helps to
  // build a chain but makes no certificate a trusted root.
  intermediates.handle = CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr);
  if (intermediates.handle == nullptr ||
      !CertAddStoreToCollection(intermediates.handle, certificate->hCertStore, 0, 0) ||
      !CertAddStoreToCollection(intermediates.handle, anchors->store(), 0, 0)) {
    return tls_failure_description(TlsFailure::rejected, security_status_text(GetLastError()));
  }
  const std::optional<Problem> system =
      check_with(nullptr, certificate, intermediates.handle, server_name);
  if (!system) return "";
  CERT_CHAIN_ENGINE_CONFIG config{};
  config.cbSize = kWindows7EngineConfigSize;
  // Makes the anchors the only roots of this engine, so the system's roots do not count in the
  // second attempt.
  config.hExclusiveRoot = anchors->store();
  ChainEngine engine;
  if (!CertCreateCertificateChainEngine(&config, &engine.handle)) {
    return tls_failure_description(TlsFailure::rejected, security_status_text(GetLastError()));
  }
  const std::optional<Problem> extra =
      check_with(engine.handle, certificate, intermediates.handle, server_name);
  // Both attempts have failed from here on. The system's other_name comes only from the policy
  // step, so its chain was already accepted and the name alone was wrong. That answer is kept,
  // since the anchors' engine might call the same certificate untrusted.
  if (!extra) return "";
  // A chain that reaches neither kind of root says more through the anchors' engine.
  return description(system->failure == TlsFailure::other_name ? system : extra);
}

}  // namespace zorpcot::win
