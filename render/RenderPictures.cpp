// Feeding the views, rendering them at the window's client sizes, saving the pictures.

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

ViewSet::ViewSet() {
    for (const views::ViewEntry& row : views::ViewTable()) views_.push_back(row.make());
    const app::DialogUnits base =
        app::DialogUnits::FromFont(views::SongFont(app::kDialogFontPoints));
    const auto rows = views::ViewTable();
    std::vector<app::ViewNeed> needs;
    for (size_t i = 0; i < rows.size(); ++i) {
        needs.push_back({rows[i].controlId, views_[i]->MinimumClientSize()});
    }
    const app::DialogUnits units = base.Scaled(app::MainWindowScale(base, needs));
    for (const views::ViewEntry& row : rows) {
        windowSizes_.push_back(ClientSize(units, row.controlId));
    }
}

ViewSet::~ViewSet() = default;

void ViewSet::Add(const ReportBatch& batch) {
    const auto rows = views::ViewTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (views_[i]) rows[i].addData(*views_[i], batch);
    }
}

QSize ViewSet::WindowClientSize(View view) const {
    return windowSizes_[static_cast<size_t>(view)];
}

const QImage& ViewSet::Render(View view, const RenderOptions& options) {
    static const QImage kNone;
    CGraphView* graph = views_[static_cast<size_t>(view)].get();
    if (graph == nullptr) return kNone;
    if (options.cursor) graph->SetCursor(true, *options.cursor);
    const QSize wanted = options.size.value_or(WindowClientSize(view));
    return graph->Render(wanted.expandedTo(graph->MinimumClientSize()));
}

void ViewSet::Release(View view) {
    views_[static_cast<size_t>(view)].reset();
}

QSize DefaultSnrSize() {
    return ViewSet().WindowClientSize(View::Snr);
}

QSize DefaultTemperatureSize() {
    return ViewSet().WindowClientSize(View::Channel);
}

Pictures RenderPictures(const std::vector<ReportBatch>& batches, const RenderOptions& options) {
    ViewSet views;
    for (const ReportBatch& batch : batches) views.Add(batch);
    Pictures pictures;
    pictures.snr = views.Render(View::Snr, options).copy();
    pictures.channel = views.Render(View::Channel, options).copy();
    pictures.pa = views.Render(View::Pa, options).copy();
    return pictures;
}

}  // namespace talvex::render
