// The rows of the graph views' table.

#include "ViewTable.h"

#include <iterator>

#include "ChannelGraph.h"
#include "ControlIds.h"
#include "PaGraph.h"
#include "PictureFiles.h"
#include "SnrGraph.h"

namespace talvex::views {
namespace {

// Each constant row ties a control id to a picture file, a graph maker and an adapter that passes
// the matching arrays of a poll to that graph's samples. ViewTable hands out the rows as a span,
// and ViewRow searches them by control id.
void AddSnr(GraphSamples& samples, const report::ReportBatch& poll) {
    // The cast is unchecked, so samples must be of the class this row's graph holds.
    static_cast<SnrSamples&>(samples).AddData(poll.count, poll.records.data());
}

void AddChannel(GraphSamples& samples, const report::ReportBatch& poll) {
    static_cast<ChannelSamples&>(samples).AddData(poll.count, poll.channel.data(),
                                                  poll.b20Temp.data());
}

void AddPa(GraphSamples& samples, const report::ReportBatch& poll) {
    static_cast<PaSamples&>(samples).AddData(poll.count, poll.paTemp.data());
}

constexpr ViewEntry kRows[] = {
    {app::IDC_STATIC_SNR, kSnrPictureFile, MakeGraph<SnrGraph>, AddSnr},
    {app::IDC_STATIC_CHANNEL, kChannelPictureFile, MakeGraph<ChannelGraph>, AddChannel},
    {app::IDC_STATIC_PA, kPaPictureFile, MakeGraph<PaGraph>, AddPa},
};

}  // namespace

std::span<const ViewEntry> ViewTable() {
    return kRows;
}

int ViewRow(int controlId) {
    for (size_t i = 0; i < std::size(kRows); ++i) {
        if (kRows[i].controlId == controlId) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace talvex::views
