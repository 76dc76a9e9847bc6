#pragma once

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace zorpcot::posix {

// The OpenSSL functions the TLS client calls.
#define ZORPCOT_OPENSSL_FUNCTIONS(X)  \
  X(BIO_free)                         \
  X(BIO_new_mem_buf)                  \
  X(ERR_clear_error)                  \
  X(ERR_peek_last_error)              \
  X(ERR_reason_error_string)          \
  X(OPENSSL_sk_num)                   \
  X(OPENSSL_sk_pop_free)              \
  X(OPENSSL_sk_value)                 \
  X(PEM_X509_INFO_read_bio)           \
  X(SSL_CTX_ctrl)                     \
  X(SSL_CTX_free)                     \
  X(SSL_CTX_get_cert_store)           \
  X(SSL_CTX_new)                      \
  X(SSL_CTX_set_default_verify_paths) \
  X(SSL_CTX_set_options)              \
  X(SSL_CTX_set_verify)               \
  X(SSL_connect)                      \
  X(SSL_ctrl)                         \
  X(SSL_free)                         \
  X(SSL_get0_param)                   \
  X(SSL_get_error)                    \
  X(SSL_get_verify_result)            \
  X(SSL_new)                          \
  X(SSL_read_ex)                      \
  X(SSL_set1_host)                    \
  X(SSL_set_fd)                       \
  X(SSL_shutdown)                     \
  X(SSL_want)                         \
  X(SSL_write_ex)                     \
  X(TLS_client_method)                \
  X(X509_INFO_free)                   \
  X(X509_STORE_add_cert)              \
  X(X509_STORE_add_crl)               \
  X(X509_VERIFY_PARAM_set1_ip_asc)    \
  X(X509_verify_cert_error_string)

// Those functions, looked up in the system's OpenSSL 3 when the first TLS connection is made:
// a run without TLS never loads or relocates the library.
struct OpenSsl {
#define ZORPCOT_OPENSSL_POINTER(name) decltype(&::name) name = nullptr;
  ZORPCOT_OPENSSL_FUNCTIONS(ZORPCOT_OPENSSL_POINTER)
#undef ZORPCOT_OPENSSL_POINTER
};

// The loaded library, or nullptr when it or one of the functions is missing; loaded once.
const OpenSsl* load_openssl();

// The library once load_openssl() has succeeded.
inline const OpenSsl& openssl() { return *load_openssl(); }

}  // namespace zorpcot::posix
