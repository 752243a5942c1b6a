#pragma once
// What a fault test measures of itself: CPU time of the calling thread (the simulator runs on
// its own) and resident memory of the process.

#include <cstdint>

namespace talvex::reliability {

/// CPU seconds (user + system) used so far by the calling thread.
double ThreadCpuSeconds();
/// CPU seconds used so far by the process (its threads and its waited-for children excluded).
double ProcessCpuSeconds();
/// Resident set size of this process now, in KiB.
int64_t ResidentKiB();
/// Monotonic seconds.
double NowSeconds();

}  // namespace talvex::reliability
