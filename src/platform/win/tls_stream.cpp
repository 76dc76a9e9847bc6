/*
 * Runs a TLS client connection with Schannel, which only turns bytes into other bytes: the code
 * here moves them to and from the socket. tls_handshake() acquires credentials, lets exchange()
 * repeat handshake_call() until the context is complete, then checks the protocol version and the
 * certificate before it builds a TlsStream. The stream takes over the socket, credentials, context
 * and the bytes already received, and encrypts and decrypts records with them. Received bytes that
 * a call leaves unread are carried into the next one, in the handshake as in the stream.
 */
#include "platform/win/tls_stream.h"

// The order matters, and the newer credentials need the two definitions.
// clang-format off
#include <windows.h>
#define SECURITY_WIN32
#define SCHANNEL_USE_BLACKLISTS
#include <subauth.h>
#include <security.h>
#include <schannel.h>
// clang-format on

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/connection_failure.h"
#include "platform/files.h"
#include "platform/win/certificate_check.h"
#include "platform/win/security_status.h"
#include "platform/win/socket_stream.h"
#include "platform/win/wide_text.h"

namespace zorpcot::win {
namespace {

// Below TLS 1.2 is refused, as on every platform.
constexpr DWORD kOldProtocols =
    SP_PROT_SSL2_CLIENT | SP_PROT_SSL3_CLIENT | SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_1_CLIENT;
// ISC_REQ_ALLOCATE_MEMORY makes Schannel allocate the output tokens, which is why send_token()
// must free them. The handshake, its later continuation and the shutdown message pass these same
// flags.
constexpr DWORD kContextRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                                  ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY |
                                  ISC_REQ_STREAM | ISC_REQ_EXTENDED_ERROR;

// valid is set only once the handle is acquired, so that the destructor does not free one that was
// not obtained.
struct Credentials {
  CredHandle handle{};
  bool valid = false;
  ~Credentials() {
    if (valid) FreeCredentialsHandle(&handle);
  }
};

// Whether the credentials leave every protocol below TLS 1.2 out. Wine's Schannel takes the
// newer form but ignores its protocol list; it then says so here.
bool only_current_protocols(CredHandle& handle) {
  SecPkgCred_SupportedProtocols protocols{};
  return QueryCredentialsAttributesW(&handle, SECPKG_ATTR_SUPPORTED_PROTOCOLS, &protocols) ==
             SEC_E_OK &&
         (protocols.grbitProtocol & kOldProtocols) == 0;
}

// Client credentials that leave the validation of the server's certificate to us. The newer
// form lets the system choose TLS 1.3; systems that do not know it, or ignore its protocol
// list, get the older one, which names TLS 1.2 alone.
bool acquire(Credentials& credentials) {
  TimeStamp expiry{};
  TLS_PARAMETERS parameters{};
  parameters.grbitDisabledProtocols = kOldProtocols;
  SCH_CREDENTIALS modern{};
  modern.dwVersion = SCH_CREDENTIALS_VERSION;
  // With manual validation the handshake itself does not vouch for the server's certificate, so
  // tls_handshake() has to check it before handing out a stream. SCH_CRED_NO_DEFAULT_CREDS keeps
  // Schannel from picking a client certificate by itself.
  modern.dwFlags =
      SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;
  modern.cTlsParameters = 1;
  modern.pTlsParameters = &parameters;
  auto* package = const_cast<wchar_t*>(UNISP_NAME_W);
  if (AcquireCredentialsHandleW(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, &modern, nullptr,
                                nullptr, &credentials.handle, &expiry) == SEC_E_OK) {
    if (only_current_protocols(credentials.handle)) return credentials.valid = true;
    // valid is still false, so the destructor would not free this handle, and the second attempt
    // writes over it.
    FreeCredentialsHandle(&credentials.handle);
  }
  SCHANNEL_CRED older{};
  older.dwVersion = SCHANNEL_CRED_VERSION;
  older.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
  older.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
  credentials.valid =
      AcquireCredentialsHandleW(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, &older, nullptr,
                                nullptr, &credentials.handle, &expiry) == SEC_E_OK;
  return credentials.valid;
}

// A security context, deleted when destroyed.
struct Context {
  CtxtHandle handle{};
  bool valid = false;
  ~Context() {
    if (valid) DeleteSecurityContext(&handle);
  }
};

// Bytes from the socket, appended, waiting until the deadline at most; the stream's status when
// none came.
Stream::Status receive_more(SOCKET socket, std::string& into, const ExchangeClock& clock,
                            const Deadline& deadline) {
  char chunk[16384];
  const Stream::Received received = receive_some(socket, chunk, sizeof chunk, clock, deadline);
  if (received.status == Stream::Status::data) into.append(chunk, received.count);
  return received.status;
}

// Sends a token that Schannel allocated, then frees it.
bool send_token(SOCKET socket, SecBuffer& token, const ExchangeClock& clock) {
  if (token.pvBuffer == nullptr) return true;
  const bool sent =
      token.cbBuffer == 0 ||
      send_bytes(socket, std::string_view(static_cast<const char*>(token.pvBuffer), token.cbBuffer),
                 clock);
  // Freed whether or not the send worked; an empty token is not sent but is freed too.
  FreeContextBuffer(token.pvBuffer);
  token.pvBuffer = nullptr;
  return sent;
}

struct HandshakeCall {
  SECURITY_STATUS status;
  bool sent;  // the token the call produced (if any) went out
};

// One call of the handshake function over the bytes received so far (the first call starts
// the context and takes none): sends the token it produces and keeps in received only what
// the call left unread.
HandshakeCall handshake_call(Credentials& credentials, Context& context, std::wstring& target,
                             std::string& received, SOCKET socket, const ExchangeClock& clock) {
  // The first call passes no context and no input, and has the new handle written to
  // context.handle; later calls pass that handle back in.
  const bool first = !context.valid;
  // The second, empty buffer is room for Schannel's answer: it becomes SECBUFFER_EXTRA, with a
  // count, when bytes are left unread.
  SecBuffer in[2] = {{static_cast<unsigned long>(received.size()), SECBUFFER_TOKEN,
                      received.empty() ? nullptr : received.data()},
                     {0, SECBUFFER_EMPTY, nullptr}};
  SecBufferDesc in_desc{SECBUFFER_VERSION, 2, in};
  SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
  SecBufferDesc out_desc{SECBUFFER_VERSION, 1, &out};
  DWORD attributes = 0;
  const SECURITY_STATUS status = InitializeSecurityContextW(
      &credentials.handle, first ? nullptr : &context.handle, target.data(), kContextRequest, 0, 0,
      first ? nullptr : &in_desc, 0, first ? &context.handle : nullptr, &out_desc, &attributes,
      nullptr);
  if (first) context.valid = status == SEC_I_CONTINUE_NEEDED || status == SEC_E_OK;
  // Sent before the caller judges the status, because a failing call can also produce a token: the
  // alert that tells the server (ISC_REQ_EXTENDED_ERROR).
  const bool sent = send_token(socket, out, clock);
  // An incomplete message stays whole in received, so that the next bytes are appended to it.
  // Otherwise only the unread tail is kept: with 300 bytes received and an extra count of 40,
  // substr(260) keeps the last 40.
  if (status != SEC_E_INCOMPLETE_MESSAGE) {
    received = in[1].BufferType == SECBUFFER_EXTRA
                   ? received.substr(received.size() - in[1].cbBuffer)
                   : std::string();
  }
  return {status, sent};
}

class TlsStream final : public Stream {
 public:
  TlsStream(Socket socket, std::unique_ptr<Credentials> credentials,
            std::unique_ptr<Context> context, std::wstring target, std::string pending,
            const ExchangeClock& clock)
      : socket_(std::move(socket)),
        credentials_(std::move(credentials)),
        context_(std::move(context)),
        target_(std::move(target)),
        received_(std::move(pending)),
        clock_(clock) {
    // The header, trailer and largest message sizes depend on the negotiated cipher, so they are
    // asked for after the handshake.
    QueryContextAttributesW(&context_->handle, SECPKG_ATTR_STREAM_SIZES, &sizes_);
  }

  // Sends close_notify when it can; never waits for the peer.
  ~TlsStream() override {
    // ApplyControlToken only marks the context for shutdown; the handshake function, called next
    // without input, makes the token to send.
    DWORD type = SCHANNEL_SHUTDOWN;
    SecBuffer control{sizeof type, SECBUFFER_TOKEN, &type};
    SecBufferDesc control_desc{SECBUFFER_VERSION, 1, &control};
    if (ApplyControlToken(&context_->handle, &control_desc) != SEC_E_OK) return;
    SecBuffer token{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc token_desc{SECBUFFER_VERSION, 1, &token};
    DWORD attributes = 0;
    InitializeSecurityContextW(&credentials_->handle, &context_->handle, target_.data(),
                               kContextRequest, 0, 0, nullptr, 0, nullptr, &token_desc, &attributes,
                               nullptr);
    // A clock of its own, since send_bytes() gives up once the exchange has expired, as the
    // stream's may have. The result is ignored: the connection ends either way.
    send_token(socket_.handle(), token, ExchangeClock(1000, 1000));
  }

  bool send_all(std::string_view bytes) override {
    std::string record;
    while (!bytes.empty()) {
      // With a cbMaximumMessage of 16384, 40000 bytes go out as records of 16384, 16384 and 7232.
      // Empty input sends nothing and returns true.
      const std::size_t part =
          bytes.size() < sizes_.cbMaximumMessage ? bytes.size() : sizes_.cbMaximumMessage;
      // Header, data and trailer lie next to each other, because EncryptMessage works in place and
      // the record is then sent as one run of bytes.
      record.assign(sizes_.cbHeader + part + sizes_.cbTrailer, '\0');
      std::memcpy(record.data() + sizes_.cbHeader, bytes.data(), part);
      SecBuffer buffers[4] = {
          {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
          {static_cast<unsigned long>(part), SECBUFFER_DATA, record.data() + sizes_.cbHeader},
          {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + sizes_.cbHeader + part},
          {0, SECBUFFER_EMPTY, nullptr}};
      SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
      // A failure here or in the send can come after earlier records have gone out, so false does
      // not mean that nothing was sent.
      if (EncryptMessage(&context_->handle, 0, &description, 0) != SEC_E_OK) return false;
      // Summed after the encryption, which can leave the trailer shorter than cbTrailer.
      const std::size_t size = buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer;
      if (!send_bytes(socket_.handle(), std::string_view(record.data(), size), clock_))
        return false;
      bytes.remove_prefix(part);
    }
    return true;
  }

  Received receive(char* buffer, std::size_t size, WaitLength wait) override {
    const Deadline deadline = clock_.next_wait(wait);
    // Leftover plain text is served first, without touching the socket, even when closed_ is
    // already set.
    while (plain_.empty()) {
      if (closed_) return {Status::closed, 0};
      if (!received_.empty()) {
        const Status decrypted = decrypt();
        if (decrypted == Status::failed) return {Status::failed, 0};
        // The record may have held no application data, such as a session ticket, so plain_ is
        // looked at again before anything more is read.
        if (decrypted == Status::data) continue;
      }
      const Status more = receive_more(socket_.handle(), received_, clock_, deadline);
      if (more == Status::closed) closed_ = true;  // no close_notify: the body ends here too
      if (more != Status::data && more != Status::closed) return {more, 0};
    }
    // With 1000 bytes in plain_ and a buffer of 400, three calls return 400, 400 and 200.
    const std::size_t count = size < plain_.size() ? size : plain_.size();
    std::memcpy(buffer, plain_.data(), count);
    plain_.erase(0, count);
    return {Status::data, count};
  }

 private:
  // Decrypts one record from the received bytes: data when a record was consumed (possibly
  // empty), timeout when more bytes are needed, failed on a broken record.
  Status decrypt() {
    // DecryptMessage works in place and relabels these buffers: afterwards they describe the parts
    // of the record, and any bytes that follow it, inside received_.
    SecBuffer buffers[4] = {
        {static_cast<unsigned long>(received_.size()), SECBUFFER_DATA, received_.data()},
        {0, SECBUFFER_EMPTY, nullptr},
        {0, SECBUFFER_EMPTY, nullptr},
        {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
    const SECURITY_STATUS status = DecryptMessage(&context_->handle, &description, 0, nullptr);
    if (status == SEC_E_INCOMPLETE_MESSAGE) return Status::timeout;
    if (status != SEC_E_OK && status != SEC_I_CONTEXT_EXPIRED && status != SEC_I_RENEGOTIATE) {
      return Status::failed;
    }
    std::string extra;
    for (const SecBuffer& part : buffers) {
      if (part.BufferType == SECBUFFER_DATA) {
        plain_.append(static_cast<const char*>(part.pvBuffer), part.cbBuffer);
      } else if (part.BufferType == SECBUFFER_EXTRA) {
        extra.assign(received_.data() + received_.size() - part.cbBuffer, part.cbBuffer);
      }
    }
    // Replaced only after the copies above, since the buffers point into the old bytes, and before
    // continue_handshake(), which takes its input from received_ and leaves there what it did not
    // read.
    received_ = std::move(extra);
    if (status == SEC_I_CONTEXT_EXPIRED) closed_ = true;  // close_notify
    if (status == SEC_I_RENEGOTIATE && !continue_handshake()) return Status::failed;
    return Status::data;
  }

  // TLS 1.3 post-handshake messages (session tickets) go back through the handshake call.
  bool continue_handshake() {
    const HandshakeCall call =
        handshake_call(*credentials_, *context_, target_, received_, socket_.handle(), clock_);
    return call.sent && (call.status == SEC_E_OK || call.status == SEC_I_CONTINUE_NEEDED);
  }

  // Members are destroyed in reverse order: the context goes before the credentials it was made
  // with, and the socket closes after both.
  Socket socket_;
  std::unique_ptr<Credentials> credentials_;
  std::unique_ptr<Context> context_;
  std::wstring target_;
  std::string received_;  // encrypted bytes not yet decrypted
  std::string plain_;     // decrypted bytes not yet handed out
  SecPkgContext_StreamSizes sizes_{};
  bool closed_ = false;
  ExchangeClock clock_;
};

Connection tls_failure(TlsFailure failure, std::string_view detail = {}) {
  return Connection{nullptr, tls_failure_description(failure, detail)};
}

struct Handshake {
  std::string error;    // the description, "" when done
  std::string pending;  // application bytes that arrived with the last handshake message
};

// The handshake messages exchanged until the context is complete, within the deadline.
Handshake exchange(SOCKET socket, Credentials& credentials, Context& context, std::wstring& target,
                   const ExchangeClock& clock) {
  // One deadline for all the reads, so that a server sending a few bytes at a time cannot stretch
  // the handshake.
  const Deadline deadline = clock.next_wait();
  std::string received;
  for (;;) {
    const HandshakeCall call =
        handshake_call(credentials, context, target, received, socket, clock);
    if (!call.sent) return {tls_failure_description(TlsFailure::handshake, "send failed"), ""};
    // What is left in received came after the last handshake message and becomes the stream's
    // first input.
    if (call.status == SEC_E_OK) return {"", received};
    // The bytes left over may already hold the next message; reading the socket first could wait
    // for something that has already come.
    if (call.status == SEC_I_CONTINUE_NEEDED && !received.empty()) continue;
    if (call.status != SEC_I_CONTINUE_NEEDED && call.status != SEC_I_INCOMPLETE_CREDENTIALS &&
        call.status != SEC_E_INCOMPLETE_MESSAGE) {
      return {tls_failure_description(TlsFailure::handshake, security_status_text(call.status)),
              ""};
    }
    switch (receive_more(socket, received, clock, deadline)) {
      case Stream::Status::data:
        break;
      case Stream::Status::timeout:
      case Stream::Status::expired:
        return {tls_failure_description(TlsFailure::handshake_timeout, "Timeout"), ""};
      default:
        return {tls_failure_description(TlsFailure::handshake_closed), ""};
    }
  }
}

}  // namespace

// The largest CA file read: far above any bundle of trust anchors.
constexpr std::uint64_t kMaxCaFile = std::uint64_t{16} << 20;

// A null result has two meanings: with error untouched no extra anchors were asked for, with error
// set the file could not be used.
std::unique_ptr<TrustAnchors> read_trust_anchors(const std::string& ca_file, std::string& error) {
  if (ca_file.empty()) return nullptr;
  File file = File::open_read(ca_file);
  if (!file.valid()) {
    error = tls_failure_description(TlsFailure::ca_file_unreadable, ca_file);
    return nullptr;
  }
  if (!is_regular_file(ca_file)) {
    error = tls_failure_description(TlsFailure::ca_file_not_regular, ca_file);
    return nullptr;
  }
  // Checked before the allocation below; the limit is 16777216 bytes, and a file of exactly that
  // size still passes.
  if (file.size() > kMaxCaFile) {
    error = tls_failure_description(TlsFailure::ca_file_too_large, ca_file);
    return nullptr;
  }
  std::string pem(static_cast<std::size_t>(file.size()), '\0');
  // Cuts the text to what was really read, which may be less than the size asked for.
  pem.resize(file.read_at(0, pem.data(), pem.size()));
  auto anchors = std::make_unique<TrustAnchors>();
  if (!anchors->load_pem(pem)) {
    error = tls_failure_description(TlsFailure::ca_file_unreadable, ca_file);
    return nullptr;
  }
  return anchors;
}

Connection tls_handshake(Socket socket, const std::string& host,
                         std::unique_ptr<TrustAnchors> anchors, const ExchangeClock& clock) {
  auto credentials = std::make_unique<Credentials>();
  if (!acquire(*credentials)) return tls_failure(TlsFailure::setup, "cannot create the context");
  auto context = std::make_unique<Context>();
  // The same name goes into the handshake and the certificate check, so the certificate is judged
  // for the host that was asked for.
  std::wstring target = wide_text(host, CP_ACP);
  Handshake handshake = exchange(socket.handle(), *credentials, *context, target, clock);
  if (!handshake.error.empty()) return Connection{nullptr, handshake.error};

  SecPkgContext_ConnectionInfo info{};
  // Looks at what was really negotiated, whatever the credentials allowed; a failed query is
  // refused with the same text.
  if (QueryContextAttributesW(&context->handle, SECPKG_ATTR_CONNECTION_INFO, &info) != SEC_E_OK ||
      (info.dwProtocol & kOldProtocols) != 0) {
    return tls_failure(TlsFailure::handshake, "protocol version below TLS 1.2");
  }
  PCCERT_CONTEXT certificate = nullptr;
  if (QueryContextAttributesW(&context->handle, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) !=
          SEC_E_OK ||
      certificate == nullptr) {
    return tls_failure(TlsFailure::rejected, "no certificate");
  }
  // The query handed over a certificate context that has to be freed here; problem is a string of
  // its own, so the freeing can come before the test and covers both outcomes.
  const std::string problem = check_server_certificate(certificate, target, anchors.get());
  CertFreeCertificateContext(certificate);
  if (!problem.empty()) return Connection{nullptr, problem};
  auto stream =
      std::make_unique<TlsStream>(std::move(socket), std::move(credentials), std::move(context),
                                  std::move(target), std::move(handshake.pending), clock);
  return Connection{std::move(stream), ""};
}

}  // namespace zorpcot::win
