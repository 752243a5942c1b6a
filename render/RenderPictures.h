#pragma once
// Feeding batches of reports to the views as the window does, rendering each view's picture at
// the client size the main window gives it. Needs a QGuiApplication (text), no widget.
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

#include "Graph.h"
#include "ReportInput.h"

namespace talvex::render {

struct RenderOptions {
    std::optional<QPoint> cursor;  // the cursor on at this client point of every view
    std::optional<QSize> size;     // each picture's size, never below the view's minimum
};

/// The largest --size: what a screen can show.
inline constexpr QSize kMaxPictureSize(8192, 4096);

/// The views of the view table's rows, fed as the window feeds them, without widgets; each
/// picture rendered on its own, so that only one is held at a time. A view is named by its
/// row's index.
class ViewSet {
  public:
    ViewSet();
    ~ViewSet();
    ViewSet(const ViewSet&) = delete;
    ViewSet& operator=(const ViewSet&) = delete;

    void Add(const ReportBatch& batch);
    /// The row's picture; valid until the next Render of it or its Release.
    const QImage& Render(size_t row, const RenderOptions& options);
    /// Drops the row's view and its picture.
    void Release(size_t row);
    /// The client size the main window gives the row's view.
    QSize WindowClientSize(size_t row) const;
    /// The main window's own client size, at the same scale.
    QSize MainWindowClientSize() const;

  private:
    std::vector<std::unique_ptr<views::Graph>> m_graphs;  // one per row of the view table
    std::vector<QSize> m_windowSizes;
    QSize m_windowClient;
};

/// Every row's picture of the batches at once, in the rows' order.
std::vector<QImage> RenderPictures(const std::vector<ReportBatch>& batches,
                                   const RenderOptions& options);

}  // namespace talvex::render
