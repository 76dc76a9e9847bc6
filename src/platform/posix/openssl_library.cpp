/*
 * Loads OpenSSL at run time and fills a table of function pointers, handed out only when every
 * name was found.
 */
#include "platform/posix/openssl_library.h"

#include <dlfcn.h>

namespace zorpcot::posix {
namespace {

// OpenSSL 3's shared library; it brings libcrypto with it.
constexpr const char* kLibrary = "libssl.so.3";

template <typename Function>
bool look_up(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

const OpenSsl* load() {
  void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static OpenSsl functions;
  bool complete = true;
// The look-up stands before && so that it runs for each name even after one has failed.
#define ZORPCOT_OPENSSL_LOOK_UP(name) \
  complete = look_up(library, #name, functions.name) && complete;
  ZORPCOT_OPENSSL_FUNCTIONS(ZORPCOT_OPENSSL_LOOK_UP)
#undef ZORPCOT_OPENSSL_LOOK_UP
  return complete ? &functions : nullptr;
}

}  // namespace

const OpenSsl* load_openssl() {
  // The initialiser runs once even with several threads calling, and a failed load is remembered
  // as nullptr.
  static const OpenSsl* const loaded = load();
  return loaded;
}

}  // namespace zorpcot::posix
