#pragma once
// Command codes of the reader protocol, named once.

#include <cstdint>

namespace talvex::cmd {

// Monitor and control
inline constexpr uint8_t kSetTiming = 0x02;
inline constexpr uint8_t kSetModDepth = 0x03;
inline constexpr uint8_t kRunTest = 0x05;  // also the code of measurement reports
inline constexpr uint8_t kSetAlarm = 0x06;
inline constexpr uint8_t kGetAlarm = 0x07;
inline constexpr uint8_t kControlRf = 0xF0;
inline constexpr uint8_t kAntenna = 0xF2;  // option 1/2: ControlAntenna, 0: SelectAntenna
inline constexpr uint8_t kSelectAntennaMode = 0x00;
inline constexpr uint8_t kConfigSystem = 0xF4;

// Measurement reports
inline constexpr uint8_t kReport = 0x05;

// Tag commands
inline constexpr uint8_t kInventory = 0x11;
inline constexpr uint8_t kReadBlocks = 0x22;
inline constexpr uint8_t kWriteBlocks = 0x23;
inline constexpr uint8_t kTagCmd24 = 0x24;
inline constexpr uint8_t kTagCmd25 = 0x25;
inline constexpr uint8_t kTagCmd26 = 0x26;
inline constexpr uint8_t kTagCmd27 = 0x27;
inline constexpr uint8_t kTagCmd2C = 0x2C;

// Device and extended commands
inline constexpr uint8_t kListen55 = 0x55;
inline constexpr uint8_t kDataBlock = 0x66;
inline constexpr uint8_t kF5 = 0xF5;

// Card commands
inline constexpr uint8_t kListCards = 0x16;
inline constexpr uint8_t kCardReadBlocks = 0x70;
inline constexpr uint8_t kCardWriteBlocks = 0x71;
inline constexpr uint8_t kCardReadValue = 0x72;
inline constexpr uint8_t kCardWriteValue = 0x73;
inline constexpr uint8_t kCardValueCmd = 0x74;

}  // namespace talvex::cmd
