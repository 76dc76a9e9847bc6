/*
 * Turns errno values and getaddrinfo() codes into error names by scanning two constant tables from
 * the top. Some names differ from the macro: EPERM and EACCES both give EACCESS, and ETIMEDOUT
 * gives Timeout. Resolver codes have a table of their own, except EAI_SYSTEM, which is passed on
 * to the errno look-up. Neither function changes any state, and both answer EOTHER for a value
 * that is not listed.
 */
#include "platform/posix/socket_error_name.h"

#include <netdb.h>

#include <cerrno>
#include <utility>

namespace zorpcot::posix {
namespace {

// errno values by meaning; several values may share a name.
constexpr std::pair<int, const char*> kSocketErrors[] = {
    {EPIPE, "EPIPE"},
    {EAFNOSUPPORT, "EAFNOSUPPORT"},
    {EPFNOSUPPORT, "EPFNOSUPPORT"},
    {EPROTONOSUPPORT, "EPROTONOSUPPORT"},
    {EOPNOTSUPP, "ENOSUPPORT"},
    {ESOCKTNOSUPPORT, "ENOSUPPORT"},
    {EACCES, "EACCESS"},
    {EPERM, "EACCESS"},
    {EADDRINUSE, "EADDRINUSE"},
    {EINTR, "EINTERRUPT"},
    {EISCONN, "EALREADYCONNECTED"},
    {ECONNREFUSED, "ECONNREFUSED"},
    {ECONNABORTED, "ECONNABORTED"},
    {ECONNRESET, "ECONNRESET"},
    {ENETUNREACH, "ENETUNREACH"},
    {ENETDOWN, "ENETDOWN"},
    {ENETRESET, "ENETRESET"},
    {EINPROGRESS, "EINPROGRESS"},
    {EALREADY, "EALREADY"},
    {EADDRNOTAVAIL, "EADDRNOTAVAIL"},
    {EROFS, "EREADONLY"},
    {EAGAIN, "EAGAIN"},
    {EBADF, "EINVALIDHANDLE"},
    {ENOTSOCK, "EINVALIDHANDLE"},
    {EINVAL, "EINVAL"},
    {EPROTO, "EPROTO"},
    {EPROTOTYPE, "EPROTOTYPE"},
    {EMFILE, "ENOFILE"},
    {ENFILE, "ENOFILE"},
    {ENOBUFS, "ENOBUFS"},
    {ENOMEM, "ENOMEM"},
    {EFAULT, "EFAULT"},
    {ENAMETOOLONG, "ENAMETOOLONG"},
    {ENOENT, "ENOENT"},
    {ENOTDIR, "ENOTDIR"},
    {ELOOP, "ELOOP"},
    {EMSGSIZE, "EMSGSIZE"},
    {EDESTADDRREQ, "EDESTADDRREQ"},
    {ENOPROTOOPT, "ENOPROTOOPT"},
    {ENOTCONN, "ENOTCONN"},
    {ESHUTDOWN, "ESHUTDOWN"},
    {ETOOMANYREFS, "ETOOMANYREFS"},
    {ERESTART, "ERESTARTSYS"},
    {ENOSR, "ENOSR"},
    {EHOSTDOWN, "EHOSTDOWN"},
    {EHOSTUNREACH, "EHOSTUNREACH"},
    {ENOTEMPTY, "ENOTEMPTY"},
    {EUSERS, "EUSERS"},
    {EDQUOT, "EDQUOT"},
    {ESTALE, "ESTALE"},
    {EREMOTE, "EREMOTE"},
    {ECANCELED, "ECANCELLED"},
    {ETIMEDOUT, "Timeout"},
};

// getaddrinfo() result codes by meaning; EAI_SYSTEM is named by its errno value.
constexpr std::pair<int, const char*> kResolverErrors[] = {
    {EAI_NONAME, "HOSTNOTFOUND"},      {EAI_AGAIN, "TRYAGAIN"},
    {EAI_FAIL, "NORECOVERY"},          {EAI_NODATA, "NODATA"},
    {EAI_ADDRFAMILY, "NODATA"},        {EAI_MEMORY, "ENOMEM"},
    {EAI_SERVICE, "ESERVICENOTFOUND"}, {EAI_SOCKTYPE, "ETYPENOTFOUND"},
    {EAI_FAMILY, "EAFNOSUPPORT"},      {EAI_BADFLAGS, "EINVAL"},
};

}  // namespace

std::string socket_error_name(int error) {
  // The first entry with the value wins. Zero is not listed, so a call without an actual error
  // gives EOTHER.
  for (const auto& [value, name] : kSocketErrors) {
    if (value == error) return name;
  }
  return "EOTHER";
}

std::string resolver_error_name(int code, int system_error) {
  // EAI_SYSTEM says only that a system call failed, so the caller has to take errno right after
  // getaddrinfo(), before another call changes it. With ENOMEM as system_error the result is
  // ENOMEM.
  if (code == EAI_SYSTEM) return socket_error_name(system_error);
  for (const auto& [value, name] : kResolverErrors) {
    if (value == code) return name;
  }
  return "EOTHER";
}

}  // namespace zorpcot::posix
