// Preloaded into a zorpcot run by same_outputs.sh so that two builds given the same input
// write the same bytes: the wall clock stands still at one moment, and the thread identity
// that seeds the random source is the same in every process. Monotonic clocks, which bound
// the network waits, are left alone. For benchmarks only.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/time.h>
#include <time.h>

namespace {

constexpr time_t kMoment = 1691575200;  // 2023-08-09 10:00:00 UTC
constexpr long kNanoseconds = 600000000;

bool is_wall_clock(clockid_t clock) {
  return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t clock, struct timespec* now) {
  if (is_wall_clock(clock)) {
    now->tv_sec = kMoment;
    now->tv_nsec = kNanoseconds;
    return 0;
  }
  using Real = int (*)(clockid_t, struct timespec*);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real(clock, now);
}

int gettimeofday(struct timeval* now, void*) {
  now->tv_sec = kMoment;
  now->tv_usec = kNanoseconds / 1000;
  return 0;
}

time_t time(time_t* now) {
  if (now != nullptr) *now = kMoment;
  return kMoment;
}

pthread_t pthread_self() { return 1; }
}
