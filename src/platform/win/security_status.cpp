/*
 * Turns a numeric security status into one line of text for error reports. The name comes from a
 * fixed table and the message from Windows; the hexadecimal value is there in either case, so a
 * code unknown to both can still be looked up.
 */
#include "platform/win/security_status.h"

#include <windows.h>

#include <cstdio>
#include <utility>

namespace zorpcot::win {
namespace {

// The # operator takes the argument as spelled, before macro expansion, so the text is the
// constant's name and not its number. The cast gives the codes one type for the table.
#define ZORPCOT_STATUS(name) \
  { static_cast<long>(name), #name }
// The codes Schannel and the certificate chain checks give, by their names in winerror.h.
constexpr std::pair<long, const char*> kStatusNames[] = {
    ZORPCOT_STATUS(SEC_E_INSUFFICIENT_MEMORY),
    ZORPCOT_STATUS(SEC_E_INVALID_HANDLE),
    ZORPCOT_STATUS(SEC_E_UNSUPPORTED_FUNCTION),
    ZORPCOT_STATUS(SEC_E_TARGET_UNKNOWN),
    ZORPCOT_STATUS(SEC_E_INTERNAL_ERROR),
    ZORPCOT_STATUS(SEC_E_SECPKG_NOT_FOUND),
    ZORPCOT_STATUS(SEC_E_INVALID_TOKEN),
    ZORPCOT_STATUS(SEC_E_LOGON_DENIED),
    ZORPCOT_STATUS(SEC_E_UNKNOWN_CREDENTIALS),
    ZORPCOT_STATUS(SEC_E_NO_CREDENTIALS),
    ZORPCOT_STATUS(SEC_E_MESSAGE_ALTERED),
    ZORPCOT_STATUS(SEC_E_OUT_OF_SEQUENCE),
    ZORPCOT_STATUS(SEC_E_NO_AUTHENTICATING_AUTHORITY),
    ZORPCOT_STATUS(SEC_E_CONTEXT_EXPIRED),
    ZORPCOT_STATUS(SEC_E_INCOMPLETE_MESSAGE),
    ZORPCOT_STATUS(SEC_E_BUFFER_TOO_SMALL),
    ZORPCOT_STATUS(SEC_E_WRONG_PRINCIPAL),
    ZORPCOT_STATUS(SEC_E_TIME_SKEW),
    ZORPCOT_STATUS(SEC_E_UNTRUSTED_ROOT),
    ZORPCOT_STATUS(SEC_E_ILLEGAL_MESSAGE),
    ZORPCOT_STATUS(SEC_E_CERT_UNKNOWN),
    ZORPCOT_STATUS(SEC_E_CERT_EXPIRED),
    ZORPCOT_STATUS(SEC_E_ENCRYPT_FAILURE),
    ZORPCOT_STATUS(SEC_E_DECRYPT_FAILURE),
    ZORPCOT_STATUS(SEC_E_ALGORITHM_MISMATCH),
    ZORPCOT_STATUS(SEC_E_UNFINISHED_CONTEXT_DELETED),
    ZORPCOT_STATUS(SEC_E_INVALID_PARAMETER),
    ZORPCOT_STATUS(CERT_E_EXPIRED),
    ZORPCOT_STATUS(CERT_E_VALIDITYPERIODNESTING),
    ZORPCOT_STATUS(CERT_E_ROLE),
    ZORPCOT_STATUS(CERT_E_PATHLENCONST),
    ZORPCOT_STATUS(CERT_E_CRITICAL),
    ZORPCOT_STATUS(CERT_E_PURPOSE),
    ZORPCOT_STATUS(CERT_E_ISSUERCHAINING),
    ZORPCOT_STATUS(CERT_E_MALFORMED),
    ZORPCOT_STATUS(CERT_E_UNTRUSTEDROOT),
    ZORPCOT_STATUS(CERT_E_CHAINING),
    ZORPCOT_STATUS(CERT_E_REVOKED),
    ZORPCOT_STATUS(CERT_E_UNTRUSTEDTESTROOT),
    ZORPCOT_STATUS(CERT_E_REVOCATION_FAILURE),
    ZORPCOT_STATUS(CERT_E_CN_NO_MATCH),
    ZORPCOT_STATUS(CERT_E_WRONG_USAGE),
    ZORPCOT_STATUS(CERT_E_UNTRUSTEDCA),
    ZORPCOT_STATUS(CRYPT_E_REVOKED),
    ZORPCOT_STATUS(CRYPT_E_NO_REVOCATION_CHECK),
    ZORPCOT_STATUS(CRYPT_E_REVOCATION_OFFLINE),
};
#undef ZORPCOT_STATUS

// The system's message for the code, line ends and trailing blanks removed; "" for none.
std::string system_message(long status) {
  // A message that does not fit makes FormatMessageA return 0, as does a code without a message;
  // both end as an empty string.
  char text[512];
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(status), 0, text, sizeof text, nullptr);
  std::string message(text, length);
  // Line breaks inside the message become blanks too, which keeps the result on one line. The loop
  // after this also drops final full stops: "Not found.\r\n" ends as "Not found".
  for (char& c : message) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  while (!message.empty() && (message.back() == ' ' || message.back() == '.')) message.pop_back();
  return message;
}

}  // namespace

std::string security_status_text(long status) {
  const char* name = "UNKNOWN";
  for (const auto& [code, code_name] : kStatusNames) {
    if (code == status) name = code_name;
  }
  char hex[16];
  // The unsigned cast matches %lX. A long has 32 bits on Windows, so the text takes 10 characters
  // and its terminator, within the 16 here.
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(status));
  const std::string message = system_message(status);
  return std::string(name) + " " + hex + (message.empty() ? "" : ": " + message);
}

}  // namespace zorpcot::win
