// The serial link: open, close, send and the read window.

#include "Reader.h"

PortHandle CReader::OpenPort(const char* portName, const char* baudText) const {
    if (portName == nullptr || baudText == nullptr) return nullptr;
    return talvex::OpenPlatformPort(portName, baudText);
}

void CReader::ClosePort(PortHandle hPort) const {
    if (hPort == nullptr || hPort == InvalidPortHandle()) return;
    hPort->Close();
}

bool CReader::SendRequest(PortHandle hPort, const uint8_t* frame, int32_t length) const {
    hPort->DiscardInput();
    return hPort->WriteAll(frame, length);
}

int32_t CReader::ReadWindow(PortHandle hPort, uint8_t* buffer, int32_t capacity, int32_t interval,
                            int32_t total) const {
    constexpr int32_t kFallbackIntervalMs = 10;
    if (interval < 0) interval = kFallbackIntervalMs;
    if (interval == 0) interval = 1;  // undefined by design; never divide by zero
    const int32_t cycles = total / interval + 1;
    if (capacity < 0) capacity = 0;
    if (buffer == nullptr) return -1;
    int32_t got = 0;
    bool sawBytes = false;
    for (int32_t i = 0; i < cycles || sawBytes; ++i) {
        if (got >= capacity) return capacity;
        hPort->SleepMs(static_cast<uint32_t>(interval));
        const int32_t n = hPort->ReadQueued(buffer + got, capacity - got);
        if (n < 0) return -1;
        got += n;
        if (n > 0) {
            sawBytes = true;
        } else if (sawBytes) {
            return got;
        }
    }
    return 0;
}
