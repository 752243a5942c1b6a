#pragma once
// What a fault test measures of itself: CPU time of the calling thread (the simulator runs on
// its own) and resident memory of the process.

#include <cstdint>
#include <functional>

namespace talvex::reliability {

/// CPU seconds (user + system) used so far by the calling thread.
double ThreadCpuSeconds();
/// CPU seconds used so far by the process (its threads and its waited-for children excluded).
double ProcessCpuSeconds();
/// Resident set size of this process now, in KiB.
int64_t ResidentKiB();
/// Monotonic seconds.
double NowSeconds();
/// Checks condition every 20 ms (asleep between checks) until it holds or seconds have passed;
/// whether it held.
bool WaitUntil(const std::function<bool()>& condition, double seconds);
/// The number in environment variable name, or fallback when it is unset or not a positive
/// number: lets a long run (docs/reliability.md) stretch a test that CI keeps short.
double SecondsFromEnvironment(const char* name, double fallback);

}  // namespace talvex::reliability
