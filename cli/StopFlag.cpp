// The stop flag that both platforms' handlers set.

#include <atomic>

#include "Platform.h"

namespace talvex::cli {
namespace {

std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a handler");

}  // namespace

bool StopRequested() {
    return g_stopRequested.load();
}

void RequestStop() {
    g_stopRequested.store(true);
}

}  // namespace talvex::cli
