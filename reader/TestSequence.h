#pragma once
// The sequences that begin and end a test on the reader, written once for the window,
// talvexctl monitor and the reconnect:
//   start:    ConfigSystem 1, ControlRf reset, 100 ms pause, RunTest 1 (stops at a refused step)
//   stop:     RunTest 0, then ConfigSystem 0 and ControlRf reset (results not examined)
//   shutdown: ConfigSystem 0, ControlRf reset, RunTest 0 (the window's destroy order)

#include <cstdint>

#include "Reader.h"

namespace talvex::test {

/// Which step of the start sequence the reader did not accept (the window and talvexctl word
/// it, each in its own language).
enum class StartFailure { None, ConfigSystem, ControlRf, RunTest };

/// Sends the start sequence; the pause runs on the port's clock.
StartFailure StartTest(const CReader& reader, PortHandle port, uint16_t address);

/// First half of the stop sequence: RunTest 0.
void EndTest(const CReader& reader, PortHandle port, uint16_t address);
/// Second half of the stop sequence: ConfigSystem 0, then ControlRf reset.
void ResetAfterTest(const CReader& reader, PortHandle port, uint16_t address);
/// EndTest followed by ResetAfterTest.
void StopTest(const CReader& reader, PortHandle port, uint16_t address);
/// What a closing window sends to a reader still connected; the caller then closes the port.
void ShutDown(const CReader& reader, PortHandle port, uint16_t address);

}  // namespace talvex::test
