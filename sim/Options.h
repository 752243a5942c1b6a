#pragma once
// What the simulated reader is and which faults it shows. The defaults are a healthy reader at
// address 1 that streams 20 reports per second while a test runs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvex::sim {

struct Options {
    // ---- The reader ----
    uint16_t address = 1;          // answers requests to this address only
    double reportsPerSecond = 20;  // capped by what the line carries at its baud rate
    double uidSuccessRate = 0.95;  // 0..1: share of inventories that read a UID
    int baud = 0;                  // 0: pace at the client's baud, read from the master side
    uint32_t seed = 1;             // jitter of the readings, reproducible
    int firstReportDelayMs = 200;  // quiet time after the RunTest(1) answer, so that the
                                   // command's read window closes before reports flow
    int cmd55EveryMs = 0;          // >0: unsolicited command-0x55 answers at this period

    // ---- Faults ----
    int badCrcEveryN = 0;        // every Nth report (by sequence number) carries a wrong CRC
    int noiseBetweenFrames = 0;  // that many noise bytes (never '~') before every frame sent
    int answerDelayMs = 0;       // answers go out this late
    int dropAnswerEveryN = 0;    // every Nth answer is not sent (1: none is)
    uint8_t failingStatus = 0;   // non-zero: every command is refused with this status
    int burstReports = 0;        // >1: reports go out N at once, every N report periods
    int hangUpAfterMs = 0;       // >0: the device vanishes this long after Start
    int comeBackAfterMs = 0;     // >0: and reappears (a new pty; the link follows) this later

    // ---- Serving ----
    std::string linkPath;  // non-empty: a symlink to the device, kept up to date
    // Line-rate cap, hang-up, come-back. Called on the server's thread, which holds its lock:
    // it must not call back into the server.
    std::function<void(const std::string&)> onNotice;
    // Each report the kernel took, right after the write; on the server's thread, as onNotice.
    std::function<void(const std::vector<uint8_t>&)> onReportSent;
};

}  // namespace talvex::sim
