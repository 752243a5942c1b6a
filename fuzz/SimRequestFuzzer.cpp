// The simulator's request side: arbitrary line bytes, cut anywhere, through its frame
// assembler and reader model, mixed with discards, reports and unsolicited answers. Every frame
// it takes must have been sent whole with a valid CRC, every frame it sends must be valid, and
// its pending bytes stay bounded.
//
// Input: [0..1] reader address, [2] failing status, [3] UID success rate (/255), then
// operations: op & 3 == 0 feed the next (next byte) bytes; 1 discard the partial input;
// 2 next report (clock + next byte x 10 ms); 3 an unsolicited command-0x55 answer. Reports
// and command-0x55 answers are made up to a number per input (past it the ops only move the
// clock or do nothing): each costs a whole frame, and more of them meet no new state.

#include <algorithm>

#include "FuzzSupport.h"
#include "Reader.h"
#include "ReaderModel.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

constexpr int kMaxReports = 32;  // three channel switches of the automatic selection
constexpr int kMaxCmd55Answers = 8;

void CheckSent(const sim::Bytes& f) {
    const auto size = static_cast<int32_t>(f.size());
    Require(size >= frame::kMinFrameSize && size <= frame::kMaxFrameSize, "sent frame size");
    int32_t offset = -1;
    Require(CReader::FindFrame(f.data(), size, &offset) && offset == 0, "sent frame valid");
    Require(f[frame::kLengthPos] + frame::kLengthOverhead == size, "sent frame length byte");
}

bool Contains(const std::vector<uint8_t>& fed, const sim::Bytes& f) {
    return std::search(fed.begin(), fed.end(), f.begin(), f.end()) != fed.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    sim::Options options;
    options.address = in.U16();
    options.failingStatus = in.U8();
    options.uidSuccessRate = in.U8() / 255.0;
    sim::ReaderModel model(options);
    std::vector<uint8_t> fed;
    fed.reserve(size);   // everything fed comes from the input
    size_t checked = 0;  // requests taken and checked so far
    sim::Bytes chunk;    // one buffer for every piece fed
    chunk.reserve(UINT8_MAX);
    int reports = 0;
    int cmd55Answers = 0;
    double now = 0;

    while (in.Remaining() > 0) {
        const uint8_t op = in.U8();
        switch (op & 3) {
            case 0: {
                chunk.resize(in.U8());
                in.Fill(chunk.data(), chunk.size());
                fed.insert(fed.end(), chunk.begin(), chunk.end());
                for (const auto& answer : model.Feed(chunk)) CheckSent(answer);
                const auto& taken = model.ReceivedRequests();
                for (; checked < taken.size(); ++checked) {
                    const auto& f = taken[checked];
                    Require(sim::FrameAssembler::IsValidFrame(f.data(), f.size()), "taken valid");
                    Require(Contains(fed, f), "taken frame was sent whole");
                }
                Require(model.PendingBytes() <= sim::FrameAssembler::kMaxPending,
                        "pending bounded");
                break;
            }
            case 1:
                model.DiscardPartialInput();
                fed.clear();
                break;
            case 2:
                now += in.U8() * 0.01;
                if (model.TestRunning() && reports++ < kMaxReports) {
                    CheckSent(model.NextReport(now));
                }
                break;
            default:
                if (cmd55Answers++ < kMaxCmd55Answers) CheckSent(model.Cmd55Answer());
                break;
        }
    }
    return 0;
}
