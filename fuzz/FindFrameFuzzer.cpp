// FindFrame over arbitrary bytes, held in a buffer of exactly their size so that any read past
// the span is caught. A frame it finds must start where 11 bytes of the span remain, fit the
// span, start with 7E 55 and carry its CRC; it may itself be shorter than 11 bytes when the span
// goes on behind it (its CRC covers at least its length byte: 5 bytes or more). Walking the block
// frame by frame must end.

#include <cstring>
#include <memory>

#include "CommandTransaction.h"
#include "FrameChecks.h"
#include "FuzzSupport.h"
#include "Reader.h"

using namespace talvex;
using talvex::fuzz::Require;

namespace {

// The shortest frame whose CRC can hold: the two start bytes, the length byte, the CRC.
constexpr int32_t kShortestFound = frame::kNonCoveredBytes + 1;

void CheckFound(const uint8_t* span, int32_t length, int32_t offset) {
    Require(offset >= 0 && offset + frame::kMinFrameSize <= length, "offset inside the span");
    const uint8_t* f = span + offset;
    Require(f[0] == frame::kStart0 && f[1] == frame::kStart1, "start bytes");
    const int32_t total = f[frame::kLengthPos] + frame::kLengthOverhead;
    Require(total >= kShortestFound && total <= frame::kMaxFrameSize && offset + total <= length,
            "frame fits the span");
    Require(frame::CrcHolds(f, total), "CRC matches");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto length = static_cast<int32_t>(size);
    std::unique_ptr<uint8_t[]> span(new uint8_t[size > 0 ? size : 1]);
    if (size > 0) std::memcpy(span.get(), data, size);

    int32_t offset = -1;
    if (CReader::FindFrame(span.get(), length, &offset)) CheckFound(span.get(), length, offset);

    int frames = 0;
    ForEachFrame(span.get(), length, [&](const uint8_t* f, int32_t total) {
        CheckFound(span.get(), length, static_cast<int32_t>(f - span.get()));
        Require(total == f[frame::kLengthPos] + frame::kLengthOverhead, "walked frame's total");
        ++frames;
        return true;
    });
    Require(frames <= length / kShortestFound, "walk ends");
    return 0;
}
