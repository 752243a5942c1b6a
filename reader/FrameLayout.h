#pragma once
// The one frame layout of the reader link, drawn once; every offset used elsewhere is named here.
//
//   pos  0    1    2    3-4      5-6      7          8            9 .. T-3     T-2 T-1
//       +----+----+----+--------+--------+----------+------------+------------+-------+
//       | 7E | 55 | L  | source | dest   | code     | option     | parameters | CRC   |
//       +----+----+----+--------+--------+----------+------------+------------+-------+
//   answers carry 1F (the response marker) at 7 and the answered code at 8; data from 10,
//   then a status byte (00 = success) and one more byte before the CRC.
//
//   L = T - 3. The CRC (CRC-16/X-25, low byte first) covers positions 2 .. T-3.
//   Example, "start a test" to reader 1:  7E 55 09 00 00 01 00 05 00 01 00 0C

#include <cstdint>

namespace talvex::frame {

inline constexpr uint8_t kStart0 = 0x7E;  // '~'
inline constexpr uint8_t kStart1 = 0x55;  // 'U'
inline constexpr uint8_t kResponseMarker = 0x1F;

inline constexpr int kStart0Pos = 0;
inline constexpr int kStart1Pos = 1;
inline constexpr int kLengthPos = 2;
inline constexpr int kSourcePos = 3;  // 2 bytes, low first
inline constexpr int kDestPos = 5;    // 2 bytes, low first
inline constexpr int kCodePos = 7;    // command code, or the response marker
inline constexpr int kOptionPos = 8;  // option byte, or the answered code after the marker
inline constexpr int kParamPos = 9;   // first parameter of a request
inline constexpr int kDataPos = 10;   // first data byte of an answer

inline constexpr int kLengthOverhead = 3;  // T = L + 3
inline constexpr int kCrcSize = 2;
inline constexpr int kCrcCoverageStart = kLengthPos;
inline constexpr int kNonCoveredBytes = 4;  // two start bytes and the CRC
inline constexpr int kMinFrameSize = 11;    // a request without parameters (L = 8)
inline constexpr int kMaxFrameSize = 255;   // totals are kept in 8 bits
inline constexpr int kMaxLengthByte = kMaxFrameSize - kLengthOverhead;  // 252
inline constexpr int kMinLengthByte = 4;  // the receive machine refuses shorter
inline constexpr int kStatusFromEnd = 4;  // the status byte stands at T - 4

inline constexpr uint8_t kNoOption = 0x00;  // the option byte of every request but the antenna ones
inline constexpr uint8_t kStatusOk = 0x00;  // the status byte of a command that succeeded

inline constexpr int kBufferSize = 1024;  // request, response and receive buffers

inline constexpr uint16_t kHostAddress = 0x0000;

}  // namespace talvex::frame
