#pragma once
// Feeding batches of reports to the three views as the window does, and rendering each view's
// picture. Needs a QApplication.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <optional>
#include <vector>

#include "ReportInput.h"

namespace talvex::render {

struct RenderOptions {
    std::optional<QPoint> cursor;  // the cursor on at this client point of every view
    std::optional<QSize> size;     // each picture's size, never below the view's minimum
};

struct Pictures {
    QImage snr;
    QImage channel;
    QImage pa;
};

/// The client sizes the main window gives the views: the control sizes in dialog units (713
/// wide; 150 and 84 high) converted with the 9-pt dialog font's base units.
QSize DefaultSnrSize();
QSize DefaultTemperatureSize();

Pictures RenderPictures(const std::vector<ReportBatch>& batches, const RenderOptions& options);

}  // namespace talvex::render
