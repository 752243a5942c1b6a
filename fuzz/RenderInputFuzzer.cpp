// talvex-render's input reader over arbitrary text (hex frame lines, monitor CSV or JSON lines):
// batches of one to ten reports, counted as handed on, bad lines kept bounded, and every frame
// line it accepts is a valid frame.

#include <sstream>
#include <string>

#include "FrameChecks.h"
#include "FuzzSupport.h"
#include "ReportInput.h"

using namespace talvex;
using talvex::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    int64_t handedOn = 0;
    const render::ReadOutcome outcome =
        render::ReadReportStream(in, [&handedOn](const render::ReportBatch& batch) {
            Require(batch.count >= 1 && batch.count <= render::kBatchSize, "batch size");
            handedOn += batch.count;
        });
    Require(outcome.reports == handedOn, "reports counted as handed on");
    Require(outcome.errors.size() <= render::kMaxErrorsKept &&
                static_cast<int64_t>(outcome.errors.size()) <= outcome.errorCount,
            "bad lines kept bounded");
    std::vector<uint8_t> frame;
    const std::string line = text.substr(0, text.find('\n'));
    if (render::CheckReportLine(line, &frame).empty()) {
        const auto n = static_cast<int32_t>(frame.size());
        Require(n >= 7 && n <= talvex::frame::kMaxFrameSize, "accepted frame size");
        Require(talvex::frame::CrcHolds(frame.data(), n), "accepted frame CRC");
    }
    return 0;
}
