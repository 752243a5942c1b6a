// The replay port's queue and virtual clock.

#include "ReplayPort.h"

namespace talvex::render {

int32_t ReplayPort::ReadQueued(uint8_t* buffer, int32_t capacity) {
    int32_t n = 0;
    while (n < capacity && !m_queue.empty()) {
        buffer[n++] = m_queue.front();
        m_queue.pop_front();
    }
    return n;
}

bool ReplayPort::WaitReadable(uint32_t timeoutMs) {
    if (!m_queue.empty()) return true;
    m_now += timeoutMs;  // nothing will ever come: the deadline passes at once
    return false;
}

}  // namespace talvex::render
