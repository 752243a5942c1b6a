#pragma once
// The main window on a scripted fake port with a virtual clock: a reader that answers every
// request (or none), reports scheduled on the line, and the requests decoded for comparison.

#include <functional>
#include <ostream>

#include "AnswerFrame.h"
#include "FakePort.h"
#include "MessageRecorder.h"
#include "WindowFixture.h"

namespace talvex::app::testing {

using talvex::testing::FakePort;
using Bytes = FakePort::Bytes;

/// A request as the window sent it: command code, option byte and the parameters.
struct Request {
    uint8_t code;
    uint8_t option;
    Bytes params;
    bool operator==(const Request&) const = default;
};

inline void PrintTo(const Request& r, std::ostream* os) {
    *os << std::hex << "{code " << int(r.code) << ", option " << int(r.option) << ", params";
    for (uint8_t b : r.params) *os << ' ' << int(b);
    *os << '}' << std::dec;
}

inline Request Decode(const Bytes& frame) {
    constexpr size_t kCodePos = 7, kOptionPos = 8, kParamsPos = 9, kCrcSize = 2;
    if (frame.size() < kParamsPos + kCrcSize) return {};
    return Request{frame[kCodePos], frame[kOptionPos],
                   Bytes(frame.begin() + kParamsPos, frame.end() - kCrcSize)};
}

/// Forwards to a fake port and calls a hook on every read, write and close (to look at the
/// window meanwhile).
class ObservedPort final : public talvex::SerialPort {
  public:
    explicit ObservedPort(FakePort& port) : m_port(port) {}
    std::function<void()> onRead;
    std::function<void(const Bytes& frame)> onWrite;
    std::function<void()> onClose;

    void DiscardInput() override { m_port.DiscardInput(); }
    bool WriteAll(const uint8_t* data, int32_t length) override {
        if (onWrite) onWrite(Bytes(data, data + length));
        return m_port.WriteAll(data, length);
    }
    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override {
        if (onRead) onRead();
        return m_port.ReadQueued(buffer, capacity);
    }
    bool WaitReadable(uint32_t timeoutMs) override { return m_port.WaitReadable(timeoutMs); }
    void SleepMs(uint32_t ms) override { m_port.SleepMs(ms); }
    uint32_t TickMs() override { return m_port.TickMs(); }
    void Close() override {
        if (onClose) onClose();
        m_port.Close();
    }

  private:
    FakePort& m_port;
};

class FakeReaderTest : public WindowTest {
  protected:
    void SetUp() override {
        Open();
        dlg->SetPortOpener([this](const char*, const char*) { return &observed; });
        AnswerAll();
    }
    // The window goes first: its shutdown still talks to the port.
    void TearDown() override {
        observed.onRead = nullptr;
        observed.onWrite = nullptr;
        observed.onClose = nullptr;
        dlg.reset();
    }

    /// Every request is answered 10 ms later (marker, its code, status 0), unless skip says so.
    void AnswerAll(std::function<bool(uint8_t code)> skip = {}) {
        port.OnWrite([skip](FakePort& p, const Bytes& request) {
            const uint8_t code = Decode(request).code;
            if (skip && skip(code)) return;
            p.ArriveIn(10, talvex::testing::replies::Answer(code, {0x00, 0x00}));
        });
    }
    void AnswerNone() {
        port.OnWrite([](FakePort&, const Bytes&) {});
    }

    /// Requests written since the last call.
    std::vector<Request> Sent() {
        std::vector<Request> requests;
        for (size_t i = written; i < port.Writes().size(); ++i) {
            requests.push_back(Decode(port.Writes()[i].bytes));
        }
        written = port.Writes().size();
        return requests;
    }

    FakePort port;
    ObservedPort observed{port};
    size_t written = 0;
    MessageRecorder messages;
};

}  // namespace talvex::app::testing
