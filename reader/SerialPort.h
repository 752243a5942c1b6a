#pragma once
// The platform side of the serial link: the few operations the protocol module needs of a port.
// One backend per operating system (posix/, win32/); tests use a scripted fake with a virtual
// clock.

#include <cstdint>

#include "PendingInput.h"

namespace talvex {

class SerialPort {
  public:
    virtual ~SerialPort() = default;

    /// Drops every byte already received; bytes still to be sent are untouched.
    virtual void DiscardInput() = 0;
    /// Writes the whole block synchronously; false on failure.
    virtual bool WriteAll(const uint8_t* data, int32_t length) = 0;
    /// Returns at once with up to capacity queued bytes: their count, 0 when none is queued,
    /// -1 when the read failed or the device has gone.
    virtual int32_t ReadQueued(uint8_t* buffer, int32_t capacity) = 0;
    /// Blocks until a byte is readable, the port fails, or timeoutMs passes. Returns true when a
    /// read is worth trying now (a byte, or a failure that the next read reports).
    virtual bool WaitReadable(uint32_t timeoutMs) = 0;
    /// Pauses the calling thread (the port's clock: virtual in tests).
    virtual void SleepMs(uint32_t ms) = 0;
    /// A millisecond counter that wraps at 2^32.
    virtual uint32_t TickMs() = 0;
    /// Ends the handle. Backends that allocated themselves in OpenPort free themselves here.
    virtual void Close() = 0;
    /// The bytes read off the line and held for the report stream (see PendingInput); a port
    /// that wraps another one hands out the wrapped port's.
    virtual PendingInput& Pending() { return m_pending; }

  private:
    PendingInput m_pending;
};

/// Discards everything received and not yet taken: the driver's queue and the bytes held pending.
inline void DiscardReceived(SerialPort& port) {
    port.DiscardInput();
    port.Pending().Clear();
}

/// The purge before a command that keeps what was received for the report stream: the bytes
/// queued on the line are taken into the pending ones first (up to what those hold), then the
/// queue is discarded as usual, so that what is read next came after this instant.
inline void SetReceivedAside(SerialPort& port) {
    constexpr int32_t kChunkSize = 1024;  // a read window's room
    uint8_t chunk[kChunkSize];
    for (size_t taken = 0; taken < PendingInput::kCapacity;) {
        const int32_t n = port.ReadQueued(chunk, kChunkSize);
        if (n <= 0 || n > kChunkSize) break;
        port.Pending().Append(chunk, n);
        taken += static_cast<size_t>(n);
    }
    port.DiscardInput();
}

/// Opens a port by name with the line settings of OpenPort; nullptr on failure.
/// Implemented by the platform backend chosen at build time.
SerialPort* OpenPlatformPort(const char* portName, const char* baudText);

/// The platform device path for a port name: "COMn" maps to the platform's n-th serial port,
/// anything else is used as given.
const char* PlatformPortPath(const char* portName, char* buffer, int32_t capacity);

}  // namespace talvex

/// The port handle every reader operation takes: what OpenPort returned, null on failure.
using PortHandle = talvex::SerialPort*;

/// The window's "no port open" value, INVALID_HANDLE_VALUE on Win32.
inline PortHandle InvalidPortHandle() {
    return reinterpret_cast<PortHandle>(static_cast<intptr_t>(-1));
}

namespace talvex {
/// False for null and for the "no port" value: operations given either fail instead of
/// touching a port.
inline bool IsPortHandle(PortHandle hPort) {
    return hPort != nullptr && hPort != InvalidPortHandle();
}
}  // namespace talvex
