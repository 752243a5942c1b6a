// Win32 backend of the serial port: CreateFileA without sharing, the DCB and timeouts of the
// line settings, synchronous reads that return at once with what is queued.
//
// Waiting for a byte without polling: for the wait only, the read timeouts are switched to
// MAXDWORD / MAXDWORD / timeout, with which a ReadFile of one byte returns as soon as a byte
// arrives or when the timeout passes. The byte it takes is kept and handed out first by the next
// read; discarding the receive queue drops it too. The read-at-once timeouts are restored at once
// after the wait; if that fails, every later read fails until they are restored.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../SerialPort.h"

namespace talvex {
namespace {

constexpr size_t kMaxComNameLength = 8;  // "COM" and up to five digits

// Reads return at once with what is queued, possibly nothing.
constexpr COMMTIMEOUTS WithReadAtOnce(COMMTIMEOUTS t) {
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = 0;
    return t;
}

// A read returns as soon as one byte is queued, or after timeoutMs with nothing.
constexpr COMMTIMEOUTS WithReadFirstByte(COMMTIMEOUTS t, DWORD timeoutMs) {
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = MAXDWORD;
    t.ReadTotalTimeoutConstant = timeoutMs;
    return t;
}

class Win32SerialPort final : public SerialPort {
  public:
    Win32SerialPort(HANDLE handle, const COMMTIMEOUTS& timeouts)
        : m_handle(handle), m_timeouts(timeouts) {}

    void DiscardInput() override {
        m_hasHeldByte = false;
        PurgeComm(m_handle, PURGE_RXCLEAR);
    }

    bool WriteAll(const uint8_t* data, int32_t length) override {
        if (length < 0 || (data == nullptr && length > 0)) return false;
        DWORD written = 0;
        return WriteFile(m_handle, data, static_cast<DWORD>(length), &written, nullptr) != FALSE;
    }

    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override {
        if (capacity <= 0) return 0;
        if (m_waitFailed) {
            m_waitFailed = false;
            return -1;
        }
        if (!RestoreReadAtOnce()) return -1;
        int32_t got = 0;
        if (m_hasHeldByte) {
            buffer[got++] = m_heldByte;
            m_hasHeldByte = false;
            if (got == capacity) return got;
        }
        DWORD n = 0;
        if (!ReadFile(m_handle, buffer + got, static_cast<DWORD>(capacity - got), &n, nullptr)) {
            return got > 0 ? got : -1;  // the held byte first; the next read reports the failure
        }
        return got + static_cast<int32_t>(n);
    }

    bool WaitReadable(uint32_t timeoutMs) override {
        if (m_hasHeldByte || m_waitFailed) return true;
        if (timeoutMs == 0) return IsByteQueued();
        const DWORD wait = timeoutMs < kMaxWaitMs ? timeoutMs : kMaxWaitMs;
        COMMTIMEOUTS firstByte = WithReadFirstByte(m_timeouts, wait);
        if (!SetCommTimeouts(m_handle, &firstByte)) {
            Sleep(wait < kFallbackStepMs ? wait : kFallbackStepMs);  // the next read decides
            return true;
        }
        m_timeoutsChanged = true;
        DWORD n = 0;
        const BOOL ok = ReadFile(m_handle, &m_heldByte, 1, &n, nullptr);
        RestoreReadAtOnce();
        if (!ok) {
            m_waitFailed = true;
            return true;
        }
        m_hasHeldByte = n == 1;
        return m_hasHeldByte;
    }

    void SleepMs(uint32_t ms) override { Sleep(ms); }
    uint32_t TickMs() override { return GetTickCount(); }

    void Close() override {
        CloseHandle(m_handle);
        delete this;
    }

  private:
    static constexpr DWORD kMaxWaitMs = MAXDWORD - 1;  // MAXDWORD would mean "no timeout"
    static constexpr DWORD kFallbackStepMs = 5;

    bool RestoreReadAtOnce() {
        if (!m_timeoutsChanged) return true;
        COMMTIMEOUTS atOnce = WithReadAtOnce(m_timeouts);
        if (!SetCommTimeouts(m_handle, &atOnce)) return false;
        m_timeoutsChanged = false;
        return true;
    }

    bool IsByteQueued() {
        COMSTAT status{};
        DWORD errors = 0;
        if (!ClearCommError(m_handle, &errors, &status)) return true;  // the read will fail
        return status.cbInQue > 0;
    }

    HANDLE m_handle;
    COMMTIMEOUTS m_timeouts;  // as OpenPort set them: read at once, write timeouts as found
    bool m_timeoutsChanged = false;
    bool m_waitFailed = false;  // the wait's read failed: the next read reports it
    bool m_hasHeldByte = false;
    uint8_t m_heldByte = 0;
};

// "COMn" (n all digits) names a serial port.
bool IsComName(const char* name) {
    if (std::strncmp(name, "COM", 3) != 0 || name[3] == '\0') return false;
    for (const char* p = name + 3; *p != '\0'; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    }
    return std::strlen(name) <= kMaxComNameLength;
}

}  // namespace

const char* PlatformPortPath(const char* portName, char* buffer, int32_t capacity) {
    // "COMn" opens as \\.\COMn: CreateFileA cannot open COM10 and above by their bare names.
    if (IsComName(portName) && capacity > 0) {
        const int n = std::snprintf(buffer, static_cast<size_t>(capacity), "\\\\.\\%s", portName);
        if (n > 0 && n < capacity) return buffer;
    }
    return portName;
}

SerialPort* OpenPlatformPort(const char* portName, const char* baudText) {
    char pathBuffer[kMaxComNameLength + 8];
    const char* path = PlatformPortPath(portName, pathBuffer, sizeof pathBuffer);
    HANDLE handle =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) {
        CloseHandle(handle);
        return nullptr;
    }
    // The C runtime's atoi: leading blanks and a sign, digits up to the first non-digit; on
    // Windows an out-of-range number gives INT_MAX or INT_MIN, which SetCommState refuses.
    dcb.BaudRate = static_cast<DWORD>(std::atoi(baudText));
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    if (!SetCommState(handle, &dcb)) {
        CloseHandle(handle);
        return nullptr;
    }

    COMMTIMEOUTS timeouts{};
    if (!GetCommTimeouts(handle, &timeouts)) {
        CloseHandle(handle);
        return nullptr;
    }
    timeouts = WithReadAtOnce(timeouts);
    if (!SetCommTimeouts(handle, &timeouts)) {
        CloseHandle(handle);
        return nullptr;
    }
    return new Win32SerialPort(handle, timeouts);
}

}  // namespace talvex
