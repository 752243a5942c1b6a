#pragma once
// The graph views in one table: the control of the main window's template that shows each, how
// it is made and fed one poll's reports, and its picture's file. The window's controls, data
// exchange, layout scale, polls, Clear and picture saving go through it, and so does
// talvex-render; a view added here is one row.

#include <memory>
#include <span>

#include "GraphView.h"
#include "ReportBatch.h"

namespace talvex::views {

struct ViewEntry {
    int controlId;  // its graph control in the main window's template (ControlIds.h)
    const char* pictureFile;
    /// A new view of this row's class.
    std::unique_ptr<CGraphView> (*make)();
    /// Hands a view of this row's class its fields of one poll's reports.
    void (*addData)(CGraphView& view, const report::ReportBatch& poll);
};

/// The rows in the order of the window's data exchange and of talvex-render's pictures: SNR,
/// channel, PA.
std::span<const ViewEntry> ViewTable();

/// The index of a graph control's row, or -1.
int ViewRow(int controlId);

}  // namespace talvex::views
