// The rows of the graph views' table.

#include "ViewTable.h"

#include <iterator>

#include "ControlIds.h"
#include "PictureFiles.h"
#include "StaticChannel.h"
#include "StaticPa.h"
#include "StaticSnr.h"

namespace talvex::views {
namespace {

template <class View>
std::unique_ptr<CGraphView> Make() {
    return std::make_unique<View>();
}

void AddSnr(CGraphView& view, const report::ReportBatch& poll) {
    static_cast<CStaticSnr&>(view).AddData(poll.count, poll.records.data());
}

void AddChannel(CGraphView& view, const report::ReportBatch& poll) {
    static_cast<CStaticChannel&>(view).AddData(poll.count, poll.channel.data(),
                                               poll.b20Temp.data());
}

void AddPa(CGraphView& view, const report::ReportBatch& poll) {
    static_cast<CStaticPa&>(view).AddData(poll.count, poll.paTemp.data());
}

constexpr ViewEntry kRows[] = {
    {app::IDC_STATIC_SNR, kSnrPictureFile, Make<CStaticSnr>, AddSnr},
    {app::IDC_STATIC_CHANNEL, kChannelPictureFile, Make<CStaticChannel>, AddChannel},
    {app::IDC_STATIC_PA, kPaPictureFile, Make<CStaticPa>, AddPa},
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
