// The simulated reader's commands: each request is checked, applied to the state and answered.

#include "ReaderModel.h"

#include <algorithm>
#include <cstring>

#include "CommandCodes.h"
#include "CommandTable.h"
#include "FrameLayout.h"
#include "Reader.h"
#include "WireOrder.h"

namespace talvex::sim {

using namespace talvex::frame;

namespace {

using table::kBlockArg;
using table::kCardCountAnswerPos;
using table::kCardIdSize;
using table::kCardItemsAnswerPos;
using table::kCountArg;
using table::kDataBlockParamCount;
using table::kDataBlockSize;
using table::kExtraArg;
using table::kListCardIdOffset;
using table::kListCardRecordSize;
using table::kMaxCardReadBlocks;
using table::kMaxCardWriteBlocks;
using table::kMaxTagReadBlocks;
using table::kValueArg;
using table::kValueByteArg;

constexpr int kInventoryEntryFiller = 0x00;  // the ninth byte of an inventory entry

// Command 0x55 answers: the number of tags in the field, then the first one's UID.
constexpr size_t kCmd55UidSize = table::kUidSize;

constexpr int kControlAntennaPatternSize = table::kAntennaPatternSize;
using table::kSystemConfigSize;
// The parameter values ControlRf accepts; any other is refused with kStatusBadRequest and leaves
// the RF state alone.
constexpr uint8_t kRfOff = 0;
constexpr uint8_t kRfOn = 1;
constexpr uint8_t kRfReset = 2;

// Counts the bytes between kParamPos and the CRC. The result is signed, so a request shorter than
// that gives a negative count, which still fails a "less than the needed size" check instead of
// wrapping to a huge number.
int ParamCount(const Bytes& request) {
    return static_cast<int>(request.size()) - kParamPos - kCrcSize;
}

// The data of an answer that ends before position end, zero-filled.
Bytes AnswerData(size_t end) {
    // Here end counts from the start of the frame, as the answer positions of the command table
    // do, while the data starts at kDataPos: an end of kDataPos + 5 gives five zero bytes. An end
    // below kDataPos would wrap the unsigned subtraction.
    return Bytes(end - kDataPos, 0);
}

// The byte at position pos of the answer that data is the data of.
uint8_t* At(Bytes& data, size_t pos) {
    // Nothing is checked here: pos must lie at or after kDataPos and before the end given to
    // AnswerData, and the pointer lasts only while data is not resized.
    return data.data() + (pos - kDataPos);
}

// The request taken apart by the layout its code (and option byte) was built by; false for a
// code without one or a request too short for the fields read.
bool Parse(const Bytes& request, table::ParsedRequest* parsed) {
    // The option byte takes part in the lookup because one code can have several layouts, as the
    // antenna command does with its select mode.
    const table::CommandEntry* entry = table::EntryFor(request[kCodePos], request[kOptionPos]);
    return entry != nullptr &&
           table::ReadRequest(*entry, request.data(), static_cast<int32_t>(request.size()), parsed);
}

bool IsTagUidCommand(uint8_t code) {
    return code == cmd::kTagCmd24 || code == cmd::kTagCmd25 || code == cmd::kTagCmd26 ||
           code == cmd::kTagCmd27 || code == cmd::kTagCmd2C;
}

}  // namespace

ReaderModel::ReaderModel(const Options& options)
    : m_options(options),
      m_state(DefaultReaderState()),
      m_reports(options.uidSuccessRate, options.seed) {}

// Each completed frame is recorded first, then checked for its address, then executed, so a
// request for another address shows up in ReceivedRequests() but neither changes the state nor
// gets an answer. One call can return no answer or several, depending on how many frames the bytes
// complete.
std::vector<Bytes> ReaderModel::Feed(const uint8_t* data, size_t length) {
    std::vector<Bytes> answers;
    for (Bytes& taken : m_assembler.Feed(data, length)) {
        if (taken[kCodePos] == kResponseMarker) continue;  // another reader's answer
        // The reference points into m_requests and holds until the next emplace_back, so nothing
        // called from the rest of this loop body may add to that vector.
        const Bytes& frame = m_requests.emplace_back(std::move(taken));
        if (CReader::GetDestAddress(frame.data()) != m_options.address) continue;
        const uint8_t code = frame[kCodePos];
        const Answer a = Execute(frame);
        // Execute only decides whether command 0x55 succeeds; the answer's content then comes from
        // Cmd55Answer, the same one sent unsolicited. With a failing status set, it is built like
        // any other refusal.
        answers.push_back(code == cmd::kListen55 && a.status == kStatusOk
                              ? Cmd55Answer()
                              : BuildAnswer(m_options.address, code, a.data, a.status));
    }
    return answers;
}

Bytes ReaderModel::NextReport(double nowSeconds) {
    const ReportFields fields = m_reports.Next(m_state, nowSeconds);
    // Testing for a value above 0 first turns the feature off at 0 and avoids a division by zero.
    // With badCrcEveryN = 3, the reports whose inventoryCount is 3, 6, 9 and so on get a bad CRC.
    const bool badCrc =
        m_options.badCrcEveryN > 0 && fields.inventoryCount % m_options.badCrcEveryN == 0;
    return BuildReport(m_options.address, fields, badCrc);
}

// The data has the same length whether or not a tag is there: a count byte, then a UID or as many
// zeros. With the three default tags and RF on it is 3 followed by 78 56 34 12 00 01 04 E0, the
// first UID in wire order.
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
            table::ParsedRequest parsed;
            // The request is parsed again because a refusal can come before Execute has parsed it,
            // or because parsing failed, in which case the count is taken as 0. The cap below
            // bounds the zero fill for a count the reader would not serve.
            const int count = Parse(request, &parsed) ? parsed.bytes[kCountArg] : 0;
            a.data.assign(size_t(std::min(count, kMaxTagReadBlocks)) * TagState::kBlockSize, 0);
            break;
        }
        case cmd::kCardReadValue:
            a.data = AnswerData(kDataPos + table::kCardValueAnswerSize);
            break;
        case cmd::kListCards:
        case cmd::kCardReadBlocks:
        case cmd::kCardWriteBlocks:
            a.data = AnswerData(kCardItemsAnswerPos);  // a count of 0
            break;
        default:
            break;
    }
    return a;
}

// The order matters. A forced failing status comes before everything else, so no request changes
// the state while it is set. After parsing, the three handlers are tried in turn; each clears
// handled for a code that is not its own, and a code that none of them takes is refused.
ReaderModel::Answer ReaderModel::Execute(const Bytes& request) {
    if (m_options.failingStatus != kStatusOk) return Refused(request, m_options.failingStatus);
    // The empty answer with kStatusOk is a signal to Feed, which puts the tag count and UID in its
    // place.
    if (request[kCodePos] == cmd::kListen55) return {};
    table::ParsedRequest parsed;
    if (!Parse(request, &parsed)) return Refused(request, kStatusBadRequest);
    bool handled = false;
    Answer a = MonitorCommand(request, parsed, handled);
    if (!handled) a = TagCommand(request, parsed, handled);
    if (!handled) a = CardCommand(request, parsed, handled);
    if (!handled) a = Refused(request, kStatusBadRequest);
    return a;
}

// Handles the commands that address no tag or card. It claims the request at once and gives it
// back only in the default case, so a refusal here still counts as handled. Lengths are checked
// before the first write to the state, so a refused command leaves no partial change.
ReaderModel::Answer ReaderModel::MonitorCommand(const Bytes& request, const table::ParsedRequest& r,
                                                bool& handled) {
    handled = true;
    const uint8_t* p = request.data() + kParamPos;
    const int n = ParamCount(request);
    ReaderState& s = m_state;
    switch (request[kCodePos]) {
        case cmd::kSetTiming:
            s.fwtMs = r.bytes[0];
            // Only the low 16 bits of the parsed value are kept.
            s.nrtUs = static_cast<uint16_t>(r.value);
            return {};
        case cmd::kSetModDepth:
            s.modDepth = r.bytes[0];
            return {};
        case cmd::kRunTest:
            // Only bit 0 counts: 1 and 3 start the test, 0 and 2 stop it.
            s.testRunning = (r.bytes[0] & 1) != 0;
            return {};
        case cmd::kSetAlarm:
            s.channelSelection = r.bytes[table::kChannelArg];
            s.b20Alarm = r.bytes[table::kB20AlarmArg];
            s.paAlarm = r.bytes[table::kPaAlarmArg];
            return {};
        case cmd::kGetAlarm: {
            Answer a{AnswerData(table::kAlarmChannelPos + table::kAlarmAnswerSize), kStatusOk};
            *At(a.data, table::kAlarmChannelPos) = s.channelSelection;
            *At(a.data, table::kAlarmB20Pos) = s.b20Alarm;
            *At(a.data, table::kAlarmPaPos) = s.paAlarm;
            return a;
        }
        case cmd::kControlRf:
            if (r.bytes[0] == kRfOff) {
                s.rf = RfState::Off;
            } else if (r.bytes[0] == kRfOn) {
                s.rf = RfState::On;
            } else if (r.bytes[0] == kRfReset) {
                // A reset is seen only as a higher rfResets with RF on afterwards; there is no
                // interval in which tags and cards are out of the field.
                s.rf = RfState::On;
                ++s.rfResets;
            } else {
                return Refused(request, kStatusBadRequest);
            }
            return {};
        case cmd::kAntenna:
            // Two commands share this code and the option byte tells them apart. In select mode
            // the data holds one byte per antenna and the first byte equal to 1 is the chosen one:
            // 0, 0, 1, 0 gives a count of 4 and an index of 2.
            if (request[kOptionPos] == cmd::kSelectAntennaMode) {
                s.antennaCount = r.dataLength;
                s.antennaIndex =
                    static_cast<int>(std::find(r.data, r.data + r.dataLength, 1) - r.data);
                return {};
            }
            if (r.dataLength < kControlAntennaPatternSize) {
                return Refused(request, kStatusBadRequest);
            }
            s.antennaMode = r.bytes[0];
            std::copy(r.data, r.data + kControlAntennaPatternSize, s.antennaPattern.begin());
            return {};
        case cmd::kConfigSystem:  // kept whole: its constant bytes too
            // The copy below reads straight from the request, not from the parsed fields, so this
            // check is what keeps it inside the parameters. Bytes beyond kSystemConfigSize are
            // ignored.
            if (n < kSystemConfigSize) return Refused(request, kStatusBadRequest);
            std::copy(p, p + kSystemConfigSize, s.systemConfig.begin());
            return {};
        case cmd::kF5:
            return {{s.deviceStatus}, kStatusOk};
        case cmd::kDataBlock:
            // Checked before either copy, so a short block leaves both the earlier parameters and
            // the earlier block in place.
            if (r.dataLength < kDataBlockSize) return Refused(request, kStatusBadRequest);
            std::copy(r.bytes.begin(), r.bytes.begin() + kDataBlockParamCount,
                      s.dataBlockParams.begin());
            s.dataBlock.assign(r.data, r.data + kDataBlockSize);
            return {};
        default:
            handled = false;
            return {};
    }
}

// Compares in wire order, without reversing, so wireUid must point to kUidSize bytes as the
// request carries them. RF off and an unknown UID both give nullptr, and so the same status. The
// pointer goes into m_state.tags and must not outlive a change to that vector.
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

ReaderModel::Answer ReaderModel::TagCommand(const Bytes& request, const table::ParsedRequest& r,
                                            bool& handled) {
    handled = true;
    const uint8_t code = request[kCodePos];
    if (code == cmd::kInventory) {
        Answer a;
        // With RF off an inventory still succeeds, with no entries, where the commands that
        // address a tag are refused.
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
    // The tag is looked up before the block range is checked, so an unknown UID with a bad range
    // reports kStatusNoTag.
    TagState* tag = FindTag(r.wireUid);
    if (tag == nullptr) return Refused(request, kStatusNoTag);
    if (!blockCommand) {
        tag->lastCommand = code;
        tag->lastValue = r.bytes[kValueArg];  // 0 for the commands without a value
        return {};
    }
    const int first = r.bytes[kBlockArg];
    const int count = r.bytes[kCountArg];
    // The sum is an int, so it cannot wrap at 256. With 28 blocks, first 27 and count 1 pass,
    // while first 27 and count 2 make 29 and are refused. A count of 0 passes and moves no bytes.
    if (first + count > TagState::kBlockCount || count > kMaxTagReadBlocks) {
        return Refused(request, kStatusBadBlock);
    }
    // Blocks are turned into byte positions: first 3 and count 2 give offset 12 and size 8, bytes
    // 12 to 19.
    const auto offset = static_cast<ptrdiff_t>(first * TagState::kBlockSize);
    const auto size = static_cast<ptrdiff_t>(count * TagState::kBlockSize);
    if (code == cmd::kReadBlocks) {
        return {Bytes(tag->blocks.begin() + offset, tag->blocks.begin() + offset + size),
                kStatusOk};
    }
    // The count in the request may promise more data than came with it; without this check the
    // copy would read past the payload.
    if (r.dataLength < size) return Refused(request, kStatusBadRequest);
    std::copy(r.data, r.data + size, tag->blocks.begin() + offset);
    return {};
}

ReaderModel::Answer ReaderModel::CardCommand(const Bytes& request, const table::ParsedRequest& r,
                                             bool& handled) {
    handled = true;
    const uint8_t code = request[kCodePos];
    if (code == cmd::kListCards) {
        // With RF off the answer is just a count of 0. Otherwise each card adds one fixed-size
        // record, numbered by its place in m_state.cards.
        const size_t listed = m_state.rf == RfState::On ? m_state.cards.size() : 0;
        Answer a{AnswerData(kCardItemsAnswerPos + listed * kListCardRecordSize), kStatusOk};
        *At(a.data, kCardCountAnswerPos) = static_cast<uint8_t>(listed);
        for (size_t i = 0; i < listed; ++i) {
            uint8_t* record = At(a.data, kCardItemsAnswerPos + i * kListCardRecordSize);
            record[table::kListCardNumberOffset] = static_cast<uint8_t>(i);
            record[table::kListCardIdLengthOffset] = kCardIdSize;
            const auto& id = m_state.cards[i].id;
            std::copy(id.begin(), id.end(), record + kListCardIdOffset);
        }
        return a;
    }
    // This relies on the card commands having adjacent codes. A code added inside the range
    // without its own case in the switch would end up in the default branch and be stored as a
    // CardValueCmd.
    if (code < cmd::kCardReadBlocks || code > cmd::kCardValueCmd) {
        handled = false;
        return {};
    }
    CardState* card = FindCard(r.cardId);
    if (card == nullptr) return Refused(request, kStatusNoTag);
    const uint8_t block = r.bytes[kBlockArg];
    // Covers the value commands too, which keeps the keys of card->values below kBlockCount.
    if (block >= CardState::kBlockCount) return Refused(request, kStatusBadBlock);
    switch (code) {
        case cmd::kCardReadBlocks:
        case cmd::kCardWriteBlocks: {
            const int count = r.bytes[kCountArg];
            const int maxCount =
                code == cmd::kCardReadBlocks ? kMaxCardReadBlocks : kMaxCardWriteBlocks;
            // The start block is already known to be valid; this checks the end of the run. Block
            // 62 with count 2 just fits the 64 blocks, block 63 with count 2 does not.
            if (block + count > CardState::kBlockCount || count > maxCount) {
                return Refused(request, kStatusBadBlock);
            }
            const auto offset = static_cast<ptrdiff_t>(block * CardState::kBlockSize);
            const auto size = static_cast<ptrdiff_t>(count * CardState::kBlockSize);
            const bool read = code == cmd::kCardReadBlocks;
            // A read answers with the count and the blocks, a write with the count alone.
            Answer a{AnswerData(kCardItemsAnswerPos + (read ? size_t(size) : 0)), kStatusOk};
            *At(a.data, kCardCountAnswerPos) = static_cast<uint8_t>(count);
            if (read) {
                std::copy(card->blocks.begin() + offset, card->blocks.begin() + offset + size,
                          At(a.data, kCardItemsAnswerPos));
                return a;
            }
            if (r.dataLength < size) return Refused(request, kStatusBadRequest);
            std::copy(r.data, r.data + size, card->blocks.begin() + offset);
            return a;
        }
        case cmd::kCardReadValue: {
            // Indexing the map adds a zero entry for a block whose value was never written, so
            // such a read returns 0 and also leaves an entry in the card's state.
            const CardValue v = card->values[block];
            Answer a{AnswerData(kDataPos + table::kCardValueAnswerSize), kStatusOk};
            WriteLe32(At(a.data, table::kCardValueAnswerPos), static_cast<uint32_t>(v.value));
            *At(a.data, table::kCardValueByteAnswerPos) = v.valueByte;
            return a;
        }
        case cmd::kCardWriteValue:
            // Values are stored apart from the block bytes, so CardReadBlocks does not show a
            // value written here.
            card->values[block] = {r.value, r.bytes[kValueByteArg]};
            return {};
        default:  // CardValueCmd
            card->lastValueCommand = {block, r.value, r.bytes[kValueByteArg], r.bytes[kExtraArg]};
            return {};
    }
}

}  // namespace talvex::sim
