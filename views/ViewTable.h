#pragma once
// The graph views in one table: the control of the main window's template that shows each, how
// its graph (samples and picture, no widget) is made and fed one poll's reports, and its
// picture's file. The window's controls, data exchange, layout scale, polls, Clear and picture
// saving go through it, and so do talvex-render, its overview, the fuzzer and the benches; a
// view added here is one row.

#include <memory>
#include <span>

#include "Graph.h"
#include "ReportBatch.h"

class CGraphView;

namespace talvex::views {

struct ViewEntry {
    int controlId;  // its graph control in the main window's template (ControlIds.h)
    const char* pictureFile;
    /// A new graph of this row: its samples and their painter, with no widget.
    std::unique_ptr<Graph> (*makeGraph)();
    /// Hands samples of this row's class their fields of one poll's reports.
    void (*addBatch)(GraphSamples& samples, const report::ReportBatch& poll);

    // The window's half, defined with the widgets (ViewWidgets.cpp, library talvex_views).
    /// A new widget showing a new graph of this row: of the view class the window names for
    /// the row's control (CStaticSnr, CStaticChannel, CStaticPa), else a CGraphView.
    std::unique_ptr<CGraphView> make() const;
    /// Hands a widget showing this row's graph its fields of one poll's reports, and repaints.
    void addData(CGraphView& view, const report::ReportBatch& poll) const;
};

/// The rows in the order of the window's data exchange and of talvex-render's pictures: SNR,
/// channel, PA.
std::span<const ViewEntry> ViewTable();

/// The index of a graph control's row, or -1.
int ViewRow(int controlId);

}  // namespace talvex::views
