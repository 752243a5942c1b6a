// Feeding the views, rendering them at the window's client sizes.

#include "RenderPictures.h"

#include "CjkFont.h"
#include "ControlIds.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "ViewTable.h"

namespace talvex::render {
namespace {

// The graph control of the main window's template with this id.
const app::ControlTemplate& GraphControl(int id) {
    for (const app::ControlTemplate& control : app::MainWindowTemplate().controls) {
        if (control.id == id) return control;
    }
    return app::MainWindowTemplate().controls.front();  // not reached: MainWindowScale refuses it
}

QSize ClientSize(const app::DialogUnits& units, int id) {
    const app::ControlTemplate& control = GraphControl(id);
    return app::GraphClientSize(units, control.cx, control.cy);
}

}  // namespace

// The graphs come first because each painter's minimum size feeds the scale, and the scale must be
// settled before any client size can be worked out. Graphs and sizes are filled in table order, so
// one row index serves both.
ViewSet::ViewSet() {
    for (const views::ViewEntry& row : views::ViewTable()) m_graphs.push_back(row.makeGraph());
    const app::DialogUnits base =
        app::DialogUnits::FromFont(views::SongFont(app::kDialogFontPoints));
    const auto rows = views::ViewTable();
    std::vector<app::ViewNeed> needs;
    for (size_t i = 0; i < rows.size(); ++i) {
        needs.push_back({rows[i].controlId, m_graphs[i]->Painter().MinimumSize()});
    }
    // One scale is picked from the needs of all views together, so the window and every graph
    // control are measured in the same units.
    const app::DialogUnits units = base.Scaled(app::MainWindowScale(base, needs));
    m_windowClient = units.MapSize(app::MainWindowTemplate().cx, app::MainWindowTemplate().cy);
    for (const views::ViewEntry& row : rows) {
        m_windowSizes.push_back(ClientSize(units, row.controlId));
    }
}

ViewSet::~ViewSet() = default;

void ViewSet::Add(const ReportBatch& batch) {
    const auto rows = views::ViewTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row that was released has a null graph and is passed over, while the others go on
        // taking reports.
        if (m_graphs[i]) rows[i].addBatch(m_graphs[i]->Samples(), batch);
    }
}

QSize ViewSet::WindowClientSize(size_t row) const {
    // The index is not checked, so row must be below the view table's size. The size outlives
    // Release.
    return m_windowSizes[row];
}

QSize ViewSet::MainWindowClientSize() const {
    return m_windowClient;
}

const QImage& ViewSet::Render(size_t row, const RenderOptions& options) {
    // Gives a released row an empty image that outlives the call, since the result is a reference.
    static const QImage kNone;
    views::Graph* graph = m_graphs[row].get();
    if (graph == nullptr) return kNone;
    // Only ever switches the cursor on: a call without one leaves the samples' cursor state as it
    // was.
    if (options.cursor) graph->Samples().SetCursor(true, *options.cursor);
    const QSize wanted = options.size.value_or(WindowClientSize(row));
    // Width and height are raised separately: 100x900 wanted with a minimum of 300x200 renders
    // 300x900.
    return graph->Painter().Render(wanted.expandedTo(graph->Painter().MinimumSize()));
}

void ViewSet::Release(size_t row) {
    m_graphs[row].reset();
}

std::vector<QImage> RenderPictures(const std::vector<ReportBatch>& batches,
                                   const RenderOptions& options) {
    ViewSet views;
    for (const ReportBatch& batch : batches) views.Add(batch);
    std::vector<QImage> pictures;
    for (size_t row = 0; row < views::ViewTable().size(); ++row) {
        // The deep copy keeps the picture's pixels beyond the local ViewSet.
        pictures.push_back(views.Render(row, options).copy());
    }
    return pictures;
}

}  // namespace talvex::render
