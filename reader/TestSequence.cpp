// The start, stop and shutdown sequences of a test.

#include "TestSequence.h"

namespace talvex::test {
namespace {

// Puts the reader into and out of a test with three commands, keeping no state between calls. Only
// the start checks results; the stop and shutdown paths send every step even if an earlier one
// failed.
constexpr int32_t kConfigBeforeTest = 1;
constexpr int32_t kConfigAfterTest = 0;
constexpr int32_t kRfReset = 2;
constexpr int32_t kTestStart = 1;
constexpr int32_t kTestStop = 0;
constexpr uint32_t kStartPauseMs = 100;

}  // namespace

StartFailure StartTest(const CReader& reader, PortHandle port, uint16_t address) {
    // A result of 0 or less counts as refused. Steps already accepted are not undone, so cleaning
    // up is left to the caller.
    if (reader.ConfigSystem(port, address, kConfigBeforeTest) <= 0) {
        return StartFailure::ConfigSystem;
    }
    if (reader.ControlRf(port, address, kRfReset) <= 0) return StartFailure::ControlRf;
    // SleepMs is called through the handle itself, so null and the "no port" value must be kept
    // out.
    if (IsPortHandle(port)) port->SleepMs(kStartPauseMs);
    if (reader.RunTest(port, address, kTestStart) <= 0) return StartFailure::RunTest;
    return StartFailure::None;
}

void EndTest(const CReader& reader, PortHandle port, uint16_t address) {
    reader.RunTest(port, address, kTestStop);
}

void ResetAfterTest(const CReader& reader, PortHandle port, uint16_t address) {
    reader.ConfigSystem(port, address, kConfigAfterTest);
    reader.ControlRf(port, address, kRfReset);
}

void StopTest(const CReader& reader, PortHandle port, uint16_t address) {
    EndTest(reader, port, address);
    ResetAfterTest(reader, port, address);
}

void ShutDown(const CReader& reader, PortHandle port, uint16_t address) {
    ResetAfterTest(reader, port, address);
    EndTest(reader, port, address);
}

}  // namespace talvex::test
