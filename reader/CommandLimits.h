#pragma once
// The sizes, limits and parameter positions of the commands, named once for the reader, the
// simulator and talvexctl. Each limit is what one frame (at most 255 bytes, length byte at most
// 252) can carry.
//
//   tag request:   9 UID (8, wire order)   17 first block / value   18 block count   19 data
//   card request:  9 00 00 04   12 card id (4)   16 six 00   22 key type   23 key (6)
//                  29 block   30 block count / value (4, low first)   31 data   34 value byte
//                  35 extra

#include <cstdint>

#include "FrameLayout.h"

namespace talvex::table {

// ---- Tags: 8-byte UIDs, 4-byte blocks ----
inline constexpr int kUidSize = 8;
inline constexpr int kTagBlockSize = 4;
inline constexpr int kTagUidPos = frame::kParamPos;
inline constexpr int kTagFirstBlockPos = kTagUidPos + kUidSize;  // 17
inline constexpr int kTagValuePos = kTagFirstBlockPos;           // the value byte of 24, 26, 2C
inline constexpr int kTagCountPos = kTagFirstBlockPos + 1;       // 18
inline constexpr int kTagDataPos = kTagCountPos + 1;             // 19
// 18 + 4 x 59 = 254 is the last length byte that fits; 14 + 4 x 60 = 254 answer bytes.
inline constexpr int kMaxTagWriteBlocks = 59;
inline constexpr int kMaxTagReadBlocks = 60;

// Inventory answers: 9-byte entries from position 10, a wire-order UID and one unused byte.
inline constexpr int kInventoryEntrySize = kUidSize + 1;
inline constexpr int kInventoryOverhead = 11;  // length byte of an answer without entries
inline constexpr int kMaxInventoryUids =
    (frame::kMaxLengthByte - kInventoryOverhead) / kInventoryEntrySize;
static_assert(kMaxInventoryUids == 26);

// ---- Cards: 4-byte identifiers, 6-byte keys, 16-byte blocks ----
inline constexpr int kCardIdSize = 4;
inline constexpr int kKeySize = 6;
inline constexpr int kCardBlockSize = 16;
inline constexpr int kCardIdFieldSize = 10;  // the identifier field; the rest after cardId is 00
// The card header from position 9: 00 00, the identifier's length, the identifier field, the key
// type and the key.
inline constexpr int kCardIdLengthOffset = 2;
inline constexpr int kCardIdOffset = kCardIdLengthOffset + 1;            // 3
inline constexpr int kKeyTypeOffset = kCardIdOffset + kCardIdFieldSize;  // 13
inline constexpr int kKeyOffset = kKeyTypeOffset + 1;                    // 14
inline constexpr int kCardHeaderSize = kKeyOffset + kKeySize;            // positions 9..28
inline constexpr uint8_t kCardIdLength = kCardIdSize;
inline constexpr int kCardIdPos = frame::kParamPos + kCardIdOffset;       // 12
inline constexpr int kCardBlockPos = frame::kParamPos + kCardHeaderSize;  // 29
inline constexpr int kCardCountPos = kCardBlockPos + 1;                   // 30
inline constexpr int kCardDataPos = kCardCountPos + 1;                    // 31
inline constexpr int kCardValuePos = kCardBlockPos + 1;                   // 30..33
inline constexpr int kCardValueBytePos = kCardValuePos + 4;               // 34
inline constexpr int kCardExtraPos = kCardValueBytePos + 1;               // 35
// 11 + 16 x 15 + 4 = 255 answer bytes; 30 + 16 x 14 = 254 is the last length byte that fits.
inline constexpr int kMaxCardReadBlocks = 15;
inline constexpr int kMaxCardWriteBlocks = 14;

// ListCards answers: the count at 10, then 13-byte records from 11: the record's number at 0,
// the identifier's length at 2 and the identifier at 3..6.
inline constexpr int kListCardRecordSize = 13;
inline constexpr int kListCardNumberOffset = 0;
inline constexpr int kListCardIdLengthOffset = 2;
inline constexpr int kListCardIdOffset = 3;
inline constexpr int kMaxListedCards = 18;  // 15 + 13 x 18 = 249 answer bytes

// ---- Answers: their data from position 10 ----
// GetAlarm: the channel selection, the B20 alarm and the PA alarm.
inline constexpr int kAlarmChannelPos = frame::kDataPos;
inline constexpr int kAlarmB20Pos = kAlarmChannelPos + 1;
inline constexpr int kAlarmPaPos = kAlarmB20Pos + 1;
inline constexpr int kAlarmAnswerSize = 3;
// ListCards, CardReadBlocks, CardWriteBlocks: a count (cards, blocks) at 10, records or blocks
// from 11.
inline constexpr int kCardCountAnswerPos = frame::kDataPos;
inline constexpr int kCardItemsAnswerPos = kCardCountAnswerPos + 1;
// CardReadValue: the value at 10..13, low byte first, and its byte at 14; the status follows.
inline constexpr int kCardValueAnswerPos = frame::kDataPos;
inline constexpr int kCardValueByteAnswerPos = kCardValueAnswerPos + 4;
inline constexpr int kCardValueAnswerSize = kCardValueByteAnswerPos + 1 - frame::kDataPos;

// ---- Antennas, the system configuration and the data block ----
inline constexpr int kAntennaPatternSize = 6;      // ControlAntenna's pattern
inline constexpr int kAntennaRequestOverhead = 8;  // the length byte is 8 + one byte per antenna
inline constexpr int kMaxAntennaCount = 0xFF - kAntennaRequestOverhead;
static_assert(kMaxAntennaCount == 247);
inline constexpr int kSystemConfigSize = 6;     // ConfigSystem's parameter bytes
inline constexpr int kDataBlockParamCount = 5;  // parameter bytes before the block
inline constexpr int kDataBlockSize = 680;
// The one request whose length does not fit its 8-bit length byte, which then carries 0x00.
inline constexpr int kDataBlockRequestSize =
    frame::kParamPos + kDataBlockParamCount + kDataBlockSize + frame::kCrcSize;
static_assert(kDataBlockRequestSize == 696);

}  // namespace talvex::table
