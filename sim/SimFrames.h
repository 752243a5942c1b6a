#pragma once
// Frames the simulated reader sends, in response form:
//
//   7E 55 L  src(2) dest(2)  1F code  00  data...  status  00  CRC(2)
//
// src is the reader's address, dest the host's (0x0000). A report (command 0x05) carries its
// fields at 10..39 and its CRC at 40..41, 42 bytes in all, like the reader's own reports.

#include <cstdint>
#include <vector>

#include "FrameLayout.h"
#include "ReportLayout.h"

namespace talvex::sim {

using Bytes = std::vector<uint8_t>;

using frame::kStatusOk;
inline constexpr uint8_t kStatusNoTag = 0x01;       // no such tag or card in the field
inline constexpr uint8_t kStatusBadBlock = 0x02;    // blocks outside the memory
inline constexpr uint8_t kStatusBadRequest = 0x03;  // too short, or an unknown command

/// An answer from source to the host: data, the status byte and one more byte.
Bytes BuildAnswer(uint16_t source, uint8_t code, const Bytes& data, uint8_t status);

/// Fields of one measurement report.
using ReportFields = report::ReportFields;

/// A 42-byte report in response form; badCrc flips the CRC's low byte.
Bytes BuildReport(uint16_t source, const ReportFields& fields, bool badCrc);

}  // namespace talvex::sim
