// talvex-render's input reader over arbitrary text (hex frame lines or monitor CSV): batches of
// one to ten reports, and every frame line it accepts is a valid frame.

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
    const render::ReportInput input = render::ReadReportInput(in);
    for (const auto& batch : input.batches) {
        Require(batch.count >= 1 && batch.count <= render::kBatchSize, "batch size");
    }
    std::vector<uint8_t> frame;
    const std::string line = text.substr(0, text.find('\n'));
    if (render::CheckReportLine(line, &frame).empty()) {
        const auto n = static_cast<int32_t>(frame.size());
        Require(n >= 7 && n <= talvex::frame::kMaxFrameSize, "accepted frame size");
        Require(talvex::frame::CrcHolds(frame.data(), n), "accepted frame CRC");
    }
    return 0;
}
