// Win32 backend of the serial port: CreateFileA without sharing, the DCB and timeouts of the
// line settings, synchronous reads that return at once with what is queued.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../SerialPort.h"

namespace talvex {
namespace {

class Win32SerialPort final : public SerialPort {
  public:
    explicit Win32SerialPort(HANDLE handle) : handle_(handle) {}

    void DiscardInput() override { PurgeComm(handle_, PURGE_RXCLEAR); }

    bool WriteAll(const uint8_t* data, int32_t length) override {
        DWORD written = 0;
        return WriteFile(handle_, data, static_cast<DWORD>(length), &written, nullptr) != FALSE;
    }

    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override {
        if (capacity <= 0) return 0;
        DWORD got = 0;
        if (!ReadFile(handle_, buffer, static_cast<DWORD>(capacity), &got, nullptr)) return -1;
        return static_cast<int32_t>(got);
    }

    bool WaitReadable(uint32_t timeoutMs) override {
        // Reads return at once, so wait in short sleeps until a byte is queued or time is up.
        const DWORD start = GetTickCount();
        for (;;) {
            COMSTAT status{};
            DWORD errors = 0;
            if (!ClearCommError(handle_, &errors, &status)) return true;  // the read will fail
            if (status.cbInQue > 0) return true;
            const DWORD elapsed = GetTickCount() - start;
            if (elapsed >= timeoutMs) return false;
            const DWORD left = timeoutMs - elapsed;
            Sleep(left < kWaitStepMs ? left : kWaitStepMs);
        }
    }

    void SleepMs(uint32_t ms) override { Sleep(ms); }
    uint32_t TickMs() override { return GetTickCount(); }

    void Close() override {
        CloseHandle(handle_);
        delete this;
    }

  private:
    static constexpr DWORD kWaitStepMs = 1;
    HANDLE handle_;
};

}  // namespace

const char* PlatformPortPath(const char* portName, char* buffer, int32_t capacity) {
    // "COMn" opens as \\.\COMn: CreateFileA cannot open COM10 and above by their bare names.
    if (std::strncmp(portName, "COM", 3) == 0 && portName[3] >= '1' && portName[3] <= '9') {
        std::snprintf(buffer, static_cast<size_t>(capacity), "\\\\.\\%s", portName);
        return buffer;
    }
    return portName;
}

SerialPort* OpenPlatformPort(const char* portName, const char* baudText) {
    char pathBuffer[64];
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
    timeouts.ReadIntervalTimeout = MAXDWORD;  // with both totals 0: return at once
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    if (!SetCommTimeouts(handle, &timeouts)) {
        CloseHandle(handle);
        return nullptr;
    }
    return new Win32SerialPort(handle);
}

}  // namespace talvex
