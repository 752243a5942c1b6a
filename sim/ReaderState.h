#pragma once
// Everything the simulated reader remembers between requests.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "CommandLimits.h"

namespace talvex::sim {

/// A tag with an 8-byte UID (kept in wire order, as requests carry it) and 4-byte blocks.
struct TagState {
    static constexpr int kBlockCount = 28;
    static constexpr int kBlockSize = table::kTagBlockSize;
    std::array<uint8_t, table::kUidSize> wireUid{};
    std::array<uint8_t, kBlockCount * kBlockSize> blocks{};
    uint8_t lastCommand = 0;  // the last of 0x24..0x27, 0x2C that addressed it
    uint8_t lastValue = 0;
};

/// A card's 32-bit value and its byte, stored by block number.
struct CardValue {
    int32_t value = 0;
    uint8_t valueByte = 0;
};

/// The last CardValueCmd a card received.
struct CardValueCommand {
    uint8_t block = 0;
    int32_t value = 0;
    uint8_t valueByte = 0;
    uint8_t extra = 0;
};

/// A card with a 4-byte identifier, 16-byte blocks and values.
struct CardState {
    static constexpr int kBlockCount = 64;
    static constexpr int kBlockSize = table::kCardBlockSize;
    std::array<uint8_t, table::kCardIdSize> id{};
    std::array<uint8_t, kBlockCount * kBlockSize> blocks{};
    std::map<uint8_t, CardValue> values;
    CardValueCommand lastValueCommand;
};

enum class RfState : uint8_t { Off = 0, On = 1 };

struct ReaderState {
    bool testRunning = false;
    // SetAlarm / GetAlarm
    uint8_t channelSelection = 0;  // 0 automatic, 1 or 2 fixed
    uint8_t b20Alarm = 60;
    uint8_t paAlarm = 80;
    // SetModDepth, SetTiming
    uint8_t modDepth = 0;  // 0: 100 %, 1: 10 %
    uint8_t fwtMs = 2;
    uint16_t nrtUs = 500;
    // ControlAntenna and SelectAntenna
    uint8_t antennaMode = 0;
    std::array<uint8_t, table::kAntennaPatternSize> antennaPattern{};
    int antennaCount = 0;
    int antennaIndex = 0;  // equals antennaCount when no antenna byte was 1
    // ControlRf
    RfState rf = RfState::On;
    uint32_t rfResets = 0;
    // ConfigSystem (all three forms): the six parameter bytes
    std::array<uint8_t, table::kSystemConfigSize> systemConfig{};
    // Command 0xF5: the device status byte
    uint8_t deviceStatus = 0x3C;
    // SendDataBlock: the five parameter bytes and the 680-byte block last received
    std::array<uint8_t, table::kDataBlockParamCount> dataBlockParams{};
    std::vector<uint8_t> dataBlock;
    // Tags and cards in the field (only while RF is on)
    std::vector<TagState> tags;
    std::vector<CardState> cards;
};

/// The reader as it comes out of the box: three tags and two cards.
ReaderState DefaultReaderState();

}  // namespace talvex::sim
