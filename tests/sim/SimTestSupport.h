#pragma once
// Helpers of the simulated reader's tests: requests built like CReader builds them, and the
// UIDs and cards the simulated reader starts with.

#include <array>
#include <cstdint>
#include <vector>

namespace talvex::sim::testing {

using Bytes = std::vector<uint8_t>;

/// A request to address with code, option and parameters, CRC appended.
Bytes Request(uint16_t address, uint8_t code, const Bytes& params = {}, uint8_t option = 0);
/// A card request: the common header (identifier, key type, key), then the command's bytes.
Bytes CardRequest(uint16_t address, uint8_t code, const std::array<uint8_t, 4>& cardId,
                  const Bytes& own);
/// The UID in wire order, followed by extra bytes.
Bytes TagParams(const std::array<uint8_t, 8>& callerUid, const Bytes& extra = {});

/// Whether answer is a well-formed response frame to code from source (marker, code, CRC).
bool IsAnswer(const Bytes& answer, uint16_t source, uint8_t code);
/// The status byte at T - 4.
uint8_t StatusOf(const Bytes& answer);

// The simulated reader's first tag (as callers hold its UID) and first card.
inline constexpr std::array<uint8_t, 8> kFirstUid = {0xE0, 0x04, 0x01, 0x00,
                                                     0x12, 0x34, 0x56, 0x78};
inline constexpr std::array<uint8_t, 4> kFirstCard = {0x11, 0x22, 0x33, 0x44};
inline constexpr std::array<uint8_t, 4> kSecondCard = {0xA1, 0xB2, 0xC3, 0xD4};
inline constexpr std::array<uint8_t, 6> kKey = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace talvex::sim::testing
