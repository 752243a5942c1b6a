// One reconnect attempt: open, start on a port whose reads are bounded, or close again.

#include "Reconnect.h"

#include "ForwardingPort.h"

namespace talvex {
namespace {

// The port during an attempt: once the command's time is up a read finds nothing more, once a
// stop has been asked for it fails; either ends the read window at once. A pause ends early on
// a stop.
class AttemptPort final : public ForwardingPort {
  public:
    AttemptPort(PortHandle port, const StopRequest& stopRequested)
        : ForwardingPort(port), m_stopRequested(stopRequested), m_requestAt(TickMs()) {}

    bool WriteAll(const uint8_t* data, int32_t length) override {
        m_requestAt = TickMs();
        return !Stopped() && ForwardingPort::WriteAll(data, length);
    }
    int32_t ReadQueued(uint8_t* buffer, int32_t capacity) override {
        if (Stopped()) return -1;
        // Past the command's time the line counts as quiet: the read window ends with what it
        // has collected.
        if (TickMs() - m_requestAt > kAttemptCommandMs) return 0;
        return ForwardingPort::ReadQueued(buffer, capacity);
    }
    void SleepMs(uint32_t ms) override {
        if (!Stopped()) ForwardingPort::SleepMs(ms);
    }
    bool Stopped() {
        m_stopped = m_stopped || (m_stopRequested && m_stopRequested());
        return m_stopped;
    }

  private:
    const StopRequest& m_stopRequested;
    uint32_t m_requestAt;
    bool m_stopped = false;
};

}  // namespace

StartSequence AnsweredStart(const CReader& reader, uint16_t address) {
    return [&reader, address](PortHandle port) { return test::StartTest(reader, port, address); };
}

PortHandle ReopenAndStart(const CReader& reader, const PortReopener& reopen,
                          const StartSequence& start, const StopRequest& stopRequested,
                          test::StartFailure* failure) {
    if (failure != nullptr) *failure = test::StartFailure::None;
    const PortHandle port = reopen();
    if (!IsPortHandle(port)) return nullptr;
    AttemptPort attempt(port, stopRequested);
    const test::StartFailure refused = start(&attempt);
    if (refused == test::StartFailure::None && !attempt.Stopped()) return port;
    if (failure != nullptr && !attempt.Stopped()) *failure = refused;
    reader.ClosePort(port);
    return nullptr;
}

}  // namespace talvex
