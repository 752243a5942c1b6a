// The window's half of the view table's rows: the widget that shows a row's graph. The views the
// window names have their own classes; a row without one is shown by the shared CGraphView.

#include "ControlIds.h"
#include "StaticChannel.h"
#include "StaticPa.h"
#include "StaticSnr.h"
#include "ViewTable.h"

namespace talvex::views {
namespace {

template <class View>
std::unique_ptr<CGraphView> MakeView() {
    return std::make_unique<View>();
}

struct NamedView {
    int controlId;
    std::unique_ptr<CGraphView> (*make)();
};
constexpr NamedView kNamedViews[] = {
    {app::IDC_STATIC_SNR, MakeView<CStaticSnr>},
    {app::IDC_STATIC_CHANNEL, MakeView<CStaticChannel>},
    {app::IDC_STATIC_PA, MakeView<CStaticPa>},
};

}  // namespace

std::unique_ptr<CGraphView> ViewEntry::make() const {
    for (const NamedView& named : kNamedViews) {
        if (named.controlId == controlId) return named.make();
    }
    return std::make_unique<CGraphView>(makeGraph());
}

void ViewEntry::addData(CGraphView& view, const report::ReportBatch& poll) const {
    addBatch(view.Samples(), poll);
    view.RepaintChanges();
}

}  // namespace talvex::views
