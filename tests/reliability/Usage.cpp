/*
 * Measures CPU time, resident memory and elapsed time through system calls and /proc, with
 * WaitUntil timed by NowSeconds' monotonic clock so that setting the system's time cannot shorten
 * or stretch a wait.
 */
#include "Usage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace talvex::reliability {
namespace {

double Seconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

double ThreadCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return Seconds(u);
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return Seconds(u);
}

int64_t ResidentKiB() {
    long pages = 0;
    long resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return -1;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    if (read != 2) return -1;
    // statm counts pages: 2560 resident pages of 4096 bytes give 10240 KiB.
    return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE) / 1024;
}

double NowSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool WaitUntil(const std::function<bool()>& condition, double seconds) {
    const double t0 = NowSeconds();
    // The condition is checked before the clock, so one that already holds succeeds even with
    // seconds at 0.
    while (!condition()) {
        if (NowSeconds() - t0 > seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

double SecondsFromEnvironment(const char* name, double fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // With no number to read, strtod leaves end at text; that, 0 and negative values give
    // fallback.
    return (end != text && value > 0) ? value : fallback;
}

}  // namespace talvex::reliability
