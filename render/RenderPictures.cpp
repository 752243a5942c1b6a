// Feeding the views, rendering them at the window's client sizes, saving the pictures.

#include "RenderPictures.h"

#include "CjkFont.h"
#include "ControlIds.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "StaticChannel.h"
#include "StaticPa.h"
#include "StaticSnr.h"

namespace talvex::render {
namespace {

// The graph control of the main window's template with this id.
const app::ControlTemplate& GraphControl(int id) {
    for (const app::ControlTemplate& control : app::MainWindowTemplate().controls) {
        if (control.id == id) return control;
    }
    return app::MainWindowTemplate().controls.front();  // not reached: the template has all three
}

QSize ClientSize(const app::DialogUnits& units, int id) {
    const app::ControlTemplate& control = GraphControl(id);
    return app::GraphClientSize(units, control.cx, control.cy);
}

}  // namespace

ViewSet::ViewSet()
    : snr_(std::make_unique<CStaticSnr>()),
      channel_(std::make_unique<CStaticChannel>()),
      pa_(std::make_unique<CStaticPa>()) {
    const app::DialogUnits base =
        app::DialogUnits::FromFont(views::SongFont(app::kDialogFontPoints));
    const app::DialogUnits units = base.Scaled(app::MainWindowScale(
        base,
        {snr_->MinimumClientSize(), channel_->MinimumClientSize(), pa_->MinimumClientSize()}));
    snrSize_ = ClientSize(units, app::IDC_STATIC_SNR);
    temperatureSize_ = ClientSize(units, app::IDC_STATIC_CHANNEL);
}

ViewSet::~ViewSet() = default;

void ViewSet::Add(const ReportBatch& batch) {
    if (snr_) snr_->AddData(batch.count, batch.records.data());
    if (channel_) channel_->AddData(batch.count, batch.channel.data(), batch.b20Temp.data());
    if (pa_) pa_->AddData(batch.count, batch.paTemp.data());
}

CGraphView* ViewSet::Get(View view) const {
    switch (view) {
        case View::Snr:
            return snr_.get();
        case View::Channel:
            return channel_.get();
        case View::Pa:
            break;
    }
    return pa_.get();
}

QSize ViewSet::WindowClientSize(View view) const {
    return view == View::Snr ? snrSize_ : temperatureSize_;
}

const QImage& ViewSet::Render(View view, const RenderOptions& options) {
    static const QImage kNone;
    CGraphView* graph = Get(view);
    if (graph == nullptr) return kNone;
    if (options.cursor) graph->SetCursor(true, *options.cursor);
    const QSize wanted = options.size.value_or(WindowClientSize(view));
    return graph->Render(wanted.expandedTo(graph->MinimumClientSize()));
}

void ViewSet::Release(View view) {
    switch (view) {
        case View::Snr:
            snr_.reset();
            return;
        case View::Channel:
            channel_.reset();
            return;
        case View::Pa:
            pa_.reset();
            return;
    }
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
