// The simulated reader's commands: each request is checked, applied to the state and answered.

#include "ReaderModel.h"

#include <algorithm>
#include <cstring>

#include "CommandCodes.h"
#include "CommandLimits.h"
#include "FrameLayout.h"
#include "Reader.h"
#include "WireOrder.h"

namespace talvex::sim {

using namespace talvex::frame;

namespace {

using table::kCardBlockPos;
using table::kCardCountPos;
using table::kCardDataPos;
using table::kCardExtraPos;
using table::kCardIdPos;
using table::kCardIdSize;
using table::kCardValueBytePos;
using table::kCardValuePos;
using table::kDataBlockParamCount;
using table::kDataBlockSize;
using table::kListCardIdOffset;
using table::kListCardRecordSize;
using table::kMaxCardReadBlocks;
using table::kMaxCardWriteBlocks;
using table::kMaxTagReadBlocks;
using table::kTagCountPos;
using table::kTagDataPos;
using table::kTagFirstBlockPos;
using table::kTagUidPos;
using table::kTagValuePos;

constexpr int kInventoryEntryFiller = 0x00;  // the ninth byte of an inventory entry
constexpr size_t kCardValueDataSize = 5;     // the value, low byte first, and its byte

// Command 0x55 answers: the number of tags in the field, then the first one's UID.
constexpr size_t kCmd55UidSize = table::kUidSize;

constexpr int kControlAntennaPatternSize = table::kAntennaPatternSize;
using table::kSystemConfigSize;
constexpr uint8_t kRfOff = 0;
constexpr uint8_t kRfOn = 1;
constexpr uint8_t kRfReset = 2;

int ParamCount(const Bytes& request) {
    return static_cast<int>(request.size()) - kParamPos - kCrcSize;
}

// The bytes a request carries up to (but not including) position end, if it is that long.
bool Has(const Bytes& request, int end) {
    return static_cast<int>(request.size()) - kCrcSize >= end;
}

int32_t Get32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

bool IsTagUidCommand(uint8_t code) {
    return code == cmd::kTagCmd24 || code == cmd::kTagCmd25 || code == cmd::kTagCmd26 ||
           code == cmd::kTagCmd27 || code == cmd::kTagCmd2C;
}

bool TakesValue(uint8_t code) {
    return code == cmd::kTagCmd24 || code == cmd::kTagCmd26 || code == cmd::kTagCmd2C;
}

}  // namespace

ReaderModel::ReaderModel(const Options& options)
    : m_options(options),
      m_state(DefaultReaderState()),
      m_reports(options.uidSuccessRate, options.seed) {}

std::vector<Bytes> ReaderModel::Feed(const uint8_t* data, size_t length) {
    std::vector<Bytes> answers;
    for (Bytes& taken : m_assembler.Feed(data, length)) {
        if (taken[kCodePos] == kResponseMarker) continue;  // another reader's answer
        const Bytes& frame = m_requests.emplace_back(std::move(taken));
        if (CReader::GetDestAddress(frame.data()) != m_options.address) continue;
        const uint8_t code = frame[kCodePos];
        const Answer a = Execute(frame);
        answers.push_back(code == cmd::kListen55 && a.status == kStatusOk
                              ? Cmd55Answer()
                              : BuildAnswer(m_options.address, code, a.data, a.status));
    }
    return answers;
}

Bytes ReaderModel::NextReport(double nowSeconds) {
    const ReportFields fields = m_reports.Next(m_state, nowSeconds);
    const bool badCrc =
        m_options.badCrcEveryN > 0 && fields.inventoryCount % m_options.badCrcEveryN == 0;
    return BuildReport(m_options.address, fields, badCrc);
}

Bytes ReaderModel::Cmd55Answer() const {
    const bool inField = m_state.rf == RfState::On;
    Bytes data = {static_cast<uint8_t>(inField ? m_state.tags.size() : 0)};
    if (inField && !m_state.tags.empty()) {
        data.insert(data.end(), m_state.tags[0].wireUid.begin(), m_state.tags[0].wireUid.end());
    } else {
        data.resize(1 + kCmd55UidSize, 0);
    }
    return BuildAnswer(m_options.address, cmd::kListen55, data, kStatusOk);
}

ReaderModel::Answer ReaderModel::Refused(const Bytes& request, uint8_t status) const {
    Answer a;
    a.status = status;
    switch (request[kCodePos]) {
        case cmd::kReadBlocks: {
            const int count = Has(request, kTagCountPos + 1) ? request[kTagCountPos] : 0;
            a.data.assign(size_t(std::min(count, kMaxTagReadBlocks)) * TagState::kBlockSize, 0);
            break;
        }
        case cmd::kCardReadValue:
            a.data.assign(kCardValueDataSize, 0);
            break;
        case cmd::kListCards:
        case cmd::kCardReadBlocks:
        case cmd::kCardWriteBlocks:
            a.data.assign(1, 0);  // a count of 0
            break;
        default:
            break;
    }
    return a;
}

ReaderModel::Answer ReaderModel::Execute(const Bytes& request) {
    if (m_options.failingStatus != kStatusOk) return Refused(request, m_options.failingStatus);
    bool handled = false;
    Answer a = MonitorCommand(request, handled);
    if (!handled) a = TagCommand(request, handled);
    if (!handled) a = CardCommand(request, handled);
    if (!handled) a = Refused(request, kStatusBadRequest);
    return a;
}

ReaderModel::Answer ReaderModel::MonitorCommand(const Bytes& request, bool& handled) {
    handled = true;
    const uint8_t* p = request.data() + kParamPos;
    const int n = ParamCount(request);
    ReaderState& s = m_state;
    switch (request[kCodePos]) {
        case cmd::kSetTiming:
            if (n < 3) return Refused(request, kStatusBadRequest);
            s.fwtMs = p[0];
            s.nrtUs = static_cast<uint16_t>(p[1] | (p[2] << 8));
            return {};
        case cmd::kSetModDepth:
            if (n < 1) return Refused(request, kStatusBadRequest);
            s.modDepth = p[0];
            return {};
        case cmd::kRunTest:
            if (n < 1) return Refused(request, kStatusBadRequest);
            s.testRunning = (p[0] & 1) != 0;
            return {};
        case cmd::kSetAlarm:
            if (n < 3) return Refused(request, kStatusBadRequest);
            s.channelSelection = p[0];
            s.b20Alarm = p[1];
            s.paAlarm = p[2];
            return {};
        case cmd::kGetAlarm:
            return {{s.channelSelection, s.b20Alarm, s.paAlarm}, kStatusOk};
        case cmd::kControlRf:
            if (n < 1) return Refused(request, kStatusBadRequest);
            if (p[0] == kRfOff) {
                s.rf = RfState::Off;
            } else if (p[0] == kRfOn) {
                s.rf = RfState::On;
            } else if (p[0] == kRfReset) {
                s.rf = RfState::On;
                ++s.rfResets;
            } else {
                return Refused(request, kStatusBadRequest);
            }
            return {};
        case cmd::kAntenna:
            if (request[kOptionPos] == cmd::kSelectAntennaMode) {
                s.antennaCount = n;
                s.antennaIndex = static_cast<int>(std::find(p, p + n, 1) - p);
                return {};
            }
            if (n < kControlAntennaPatternSize) return Refused(request, kStatusBadRequest);
            s.antennaMode = request[kOptionPos];
            std::copy(p, p + kControlAntennaPatternSize, s.antennaPattern.begin());
            return {};
        case cmd::kConfigSystem:
            if (n < kSystemConfigSize) return Refused(request, kStatusBadRequest);
            std::copy(p, p + kSystemConfigSize, s.systemConfig.begin());
            return {};
        case cmd::kF5:
            return {{s.deviceStatus}, kStatusOk};
        case cmd::kDataBlock:
            if (n < kDataBlockParamCount + kDataBlockSize) {
                return Refused(request, kStatusBadRequest);
            }
            std::copy(p, p + kDataBlockParamCount, s.dataBlockParams.begin());
            s.dataBlock.assign(p + kDataBlockParamCount, p + kDataBlockParamCount + kDataBlockSize);
            return {};
        case cmd::kListen55:
            return {};
        default:
            handled = false;
            return {};
    }
}

TagState* ReaderModel::FindTag(const uint8_t* wireUid) {
    if (m_state.rf != RfState::On) return nullptr;
    for (TagState& t : m_state.tags) {
        if (std::equal(t.wireUid.begin(), t.wireUid.end(), wireUid)) return &t;
    }
    return nullptr;
}

CardState* ReaderModel::FindCard(const uint8_t* id) {
    if (m_state.rf != RfState::On) return nullptr;
    for (CardState& c : m_state.cards) {
        if (std::equal(c.id.begin(), c.id.end(), id)) return &c;
    }
    return nullptr;
}

ReaderModel::Answer ReaderModel::TagCommand(const Bytes& request, bool& handled) {
    handled = true;
    const uint8_t code = request[kCodePos];
    if (code == cmd::kInventory) {
        Answer a;
        if (m_state.rf != RfState::On) return a;
        for (const TagState& t : m_state.tags) {
            a.data.insert(a.data.end(), t.wireUid.begin(), t.wireUid.end());
            a.data.push_back(kInventoryEntryFiller);
        }
        return a;
    }
    const bool blockCommand = code == cmd::kReadBlocks || code == cmd::kWriteBlocks;
    if (!blockCommand && !IsTagUidCommand(code)) {
        handled = false;
        return {};
    }
    const int needed = blockCommand
                           ? kTagCountPos + 1
                           : (TakesValue(code) ? kTagValuePos + 1 : kTagUidPos + table::kUidSize);
    if (!Has(request, needed)) return Refused(request, kStatusBadRequest);
    TagState* tag = FindTag(request.data() + kTagUidPos);
    if (tag == nullptr) return Refused(request, kStatusNoTag);
    if (!blockCommand) {
        tag->lastCommand = code;
        tag->lastValue = TakesValue(code) ? request[kTagValuePos] : 0;
        return {};
    }
    const int first = request[kTagFirstBlockPos];
    const int count = request[kTagCountPos];
    if (first + count > TagState::kBlockCount || count > kMaxTagReadBlocks) {
        return Refused(request, kStatusBadBlock);
    }
    const auto offset = static_cast<ptrdiff_t>(first * TagState::kBlockSize);
    const auto size = static_cast<ptrdiff_t>(count * TagState::kBlockSize);
    if (code == cmd::kReadBlocks) {
        return {Bytes(tag->blocks.begin() + offset, tag->blocks.begin() + offset + size),
                kStatusOk};
    }
    if (!Has(request, kTagDataPos + static_cast<int>(size))) {
        return Refused(request, kStatusBadRequest);
    }
    std::copy(request.begin() + kTagDataPos, request.begin() + kTagDataPos + size,
              tag->blocks.begin() + offset);
    return {};
}

ReaderModel::Answer ReaderModel::CardCommand(const Bytes& request, bool& handled) {
    handled = true;
    const uint8_t code = request[kCodePos];
    if (code == cmd::kListCards) {
        const size_t listed = m_state.rf == RfState::On ? m_state.cards.size() : 0;
        Answer a;
        a.data.reserve(1 + listed * kListCardRecordSize);
        a.data.push_back(0);  // the count, then one record per card
        for (size_t i = 0; i < listed; ++i) {
            const auto record = static_cast<ptrdiff_t>(a.data.size());
            a.data.resize(a.data.size() + kListCardRecordSize, 0);
            a.data[record] = a.data[0];  // record number
            a.data[record + 2] = kCardIdSize;
            const auto& id = m_state.cards[i].id;
            std::copy(id.begin(), id.end(), a.data.begin() + record + kListCardIdOffset);
            ++a.data[0];
        }
        return a;
    }
    if (code < cmd::kCardReadBlocks || code > cmd::kCardValueCmd) {
        handled = false;
        return {};
    }
    static constexpr int kNeeded[] = {kCardCountPos + 1, kCardCountPos + 1, kCardBlockPos + 1,
                                      kCardValueBytePos + 1, kCardExtraPos + 1};
    if (!Has(request, kNeeded[code - cmd::kCardReadBlocks])) {
        return Refused(request, kStatusBadRequest);
    }
    CardState* card = FindCard(request.data() + kCardIdPos);
    if (card == nullptr) return Refused(request, kStatusNoTag);
    const uint8_t block = request[kCardBlockPos];
    if (block >= CardState::kBlockCount) return Refused(request, kStatusBadBlock);
    const uint8_t* p = request.data();
    switch (code) {
        case cmd::kCardReadBlocks:
        case cmd::kCardWriteBlocks: {
            const int count = request[kCardCountPos];
            const int maxCount =
                code == cmd::kCardReadBlocks ? kMaxCardReadBlocks : kMaxCardWriteBlocks;
            if (block + count > CardState::kBlockCount || count > maxCount) {
                return Refused(request, kStatusBadBlock);
            }
            const auto offset = static_cast<ptrdiff_t>(block * CardState::kBlockSize);
            const auto size = static_cast<ptrdiff_t>(count * CardState::kBlockSize);
            Answer a{{static_cast<uint8_t>(count)}, kStatusOk};
            if (code == cmd::kCardReadBlocks) {
                a.data.insert(a.data.end(), card->blocks.begin() + offset,
                              card->blocks.begin() + offset + size);
                return a;
            }
            if (!Has(request, kCardDataPos + static_cast<int>(size))) {
                return Refused(request, kStatusBadRequest);
            }
            std::copy(request.begin() + kCardDataPos, request.begin() + kCardDataPos + size,
                      card->blocks.begin() + offset);
            return a;
        }
        case cmd::kCardReadValue: {
            const CardValue v = card->values[block];
            Answer a;
            AppendLe32(a.data, static_cast<uint32_t>(v.value));
            a.data.push_back(v.valueByte);
            return a;
        }
        case cmd::kCardWriteValue:
            card->values[block] = {Get32(p + kCardValuePos), p[kCardValueBytePos]};
            return {};
        default:  // CardValueCmd
            card->lastValueCommand = {block, Get32(p + kCardValuePos), p[kCardValueBytePos],
                                      p[kCardExtraPos]};
            return {};
    }
}

}  // namespace talvex::sim
