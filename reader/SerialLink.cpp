// The serial link: open, close, send and the read window.

#include <cstdint>

#include "Reader.h"

PortHandle CReader::OpenPort(const char* portName, const char* baudText) const {
    if (portName == nullptr || baudText == nullptr) return nullptr;
    return talvex::OpenPlatformPort(portName, baudText);
}

void CReader::ClosePort(PortHandle hPort) const {
    if (!talvex::IsPortHandle(hPort)) return;
    hPort->Close();
}

bool CReader::SendRequest(PortHandle hPort, const uint8_t* frame, int32_t length) const {
    if (!talvex::IsPortHandle(hPort) || frame == nullptr || length < 0) return false;
    talvex::DiscardReceived(*hPort);
    return hPort->WriteAll(frame, length);
}

// Sleeps interval before every read. Without any byte it gives up after total / interval + 1
// cycles; once bytes came it runs on, past that count if need be, until a cycle brings none or
// the buffer is full.
int32_t CReader::ReadWindow(PortHandle hPort, uint8_t* buffer, int32_t capacity, int32_t interval,
                            int32_t total) const {
    constexpr int32_t kNegativeIntervalMs = 10;
    constexpr int32_t kZeroIntervalMs = 1;  // undefined by the protocol; never divide by zero
    if (interval < 0) interval = kNegativeIntervalMs;
    if (interval == 0) interval = kZeroIntervalMs;
    const int64_t cycles = static_cast<int64_t>(total) / interval + 1;
    if (capacity < 0) capacity = 0;
    if (buffer == nullptr) return -1;
    int32_t got = 0;
    bool sawBytes = false;
    for (int64_t i = 0; i < cycles || sawBytes; ++i) {
        if (got >= capacity) return capacity;
        if (!talvex::IsPortHandle(hPort)) return -1;  // a read on no port fails
        hPort->SleepMs(static_cast<uint32_t>(interval));
        const int32_t n = hPort->ReadQueued(buffer + got, capacity - got);
        if (n < 0 || n > capacity - got) return -1;
        got += n;
        if (n > 0) {
            sawBytes = true;
        } else if (sawBytes) {
            return got;
        }
    }
    return 0;
}
