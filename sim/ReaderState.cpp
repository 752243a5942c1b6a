// The reader's state as it comes out of the box.

#include "ReaderState.h"

namespace talvex::sim {

namespace {

// UIDs as callers hold them (the reverse of the wire order).
constexpr std::array<std::array<uint8_t, 8>, 3> kTagUids = {{
    {0xE0, 0x04, 0x01, 0x00, 0x12, 0x34, 0x56, 0x78},
    {0xE0, 0x04, 0x01, 0x00, 0x9A, 0xBC, 0xDE, 0xF0},
    {0xE0, 0x07, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04},
}};
constexpr std::array<std::array<uint8_t, 4>, 2> kCardIds = {{
    {0x11, 0x22, 0x33, 0x44},
    {0xA1, 0xB2, 0xC3, 0xD4},
}};

}  // namespace

ReaderState DefaultReaderState() {
    ReaderState s;
    s.tags.reserve(std::size(kTagUids));
    s.cards.reserve(std::size(kCardIds));
    for (const auto& uid : kTagUids) {
        TagState tag;
        for (int k = 0; k < 8; ++k) tag.wireUid[static_cast<std::size_t>(k)] = uid[7 - k];
        s.tags.push_back(tag);
    }
    for (const auto& id : kCardIds) {
        CardState card;
        card.id = id;
        for (std::size_t k = 0; k < id.size(); ++k)
            card.blocks[k] = id[k];  // block 0 starts with it
        s.cards.push_back(card);
    }
    return s;
}

}  // namespace talvex::sim
