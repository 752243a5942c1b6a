#pragma once
// Feeding batches of reports to the three views as the window does, rendering each view's
// picture at the client size the main window gives it, and saving a picture with every write
// checked. Needs a QApplication.
//
// The window's client sizes come from its dialog template (the graph controls' sizes in dialog
// units), the 9-pt dialog font's base units and the scale the window picks so that every graph
// control holds its picture, less the controls' sunken edge.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "PictureFiles.h"
#include "ReportInput.h"

class CGraphView;

namespace talvex::render {

struct RenderOptions {
    std::optional<QPoint> cursor;  // the cursor on at this client point of every view
    std::optional<QSize> size;     // each picture's size, never below the view's minimum
};

/// The largest --size: what a screen can show.
inline constexpr QSize kMaxPictureSize(8192, 4096);

/// The views in the order of the view table's rows.
enum class View { Snr, Channel, Pa };

struct PictureFile {
    View view;
    const char* fileName;
};
inline constexpr PictureFile kPictureFiles[] = {{View::Snr, views::kSnrPictureFile},
                                                {View::Channel, views::kChannelPictureFile},
                                                {View::Pa, views::kPaPictureFile}};

/// The three views, fed as the window feeds them; each picture rendered on its own, so that
/// only one is held at a time.
class ViewSet {
  public:
    ViewSet();
    ~ViewSet();
    ViewSet(const ViewSet&) = delete;
    ViewSet& operator=(const ViewSet&) = delete;

    void Add(const ReportBatch& batch);
    /// The view's picture; valid until the next Render of it or its Release.
    const QImage& Render(View view, const RenderOptions& options);
    /// Drops the view and its picture.
    void Release(View view);
    /// The client size the main window gives the view.
    QSize WindowClientSize(View view) const;

  private:
    std::vector<std::unique_ptr<CGraphView>> views_;  // one per row of the view table
    std::vector<QSize> windowSizes_;
};

struct Pictures {
    QImage snr;
    QImage channel;
    QImage pa;
};

/// The window's client sizes: the SNR view's, and that of each temperature view.
QSize DefaultSnrSize();
QSize DefaultTemperatureSize();

/// All three pictures of the batches at once.
Pictures RenderPictures(const std::vector<ReportBatch>& batches, const RenderOptions& options);

}  // namespace talvex::render
