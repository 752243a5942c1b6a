// talvex-qt-floor: a bare Qt Widgets window, the floor beside which the window's own cost is
// measured (e2e.py floor). A top-level window of the main window's client size in the dialog
// font, one label holding the main window's Chinese texts, and one plain child widget of each
// graph view's client size; with the ticks on, a timer (50 ms, the window's poll interval, or
// --interval) asks each of the first --views children to repaint one pixel column per tick, the
// least a poll that brings a sample asks of the window. No serial port and no reader: only what
// any Qt Widgets window of this kind costs.
//
// Usage: talvex-qt-floor [--ticks on|off] [--views 0..3] [--interval 1..1000]
//        (defaults: on, 3, 50)

#include <malloc.h>

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CjkFont.h"
#include "CommandTransaction.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "QtPlatform.h"
#include "RenderPictures.h"
#include "ViewTable.h"

namespace {

constexpr int kUsageExitCode = 2;
constexpr char kUsage[] =
    "usage: talvex-qt-floor [--ticks on|off] [--views 0..3] [--interval 1..1000]\n";
constexpr int kLongestInterval = 1000;  // ms

struct Options {
    bool ticks = true;
    int views = 3;
    int intervalMs = talvex::kPollIntervalMs;
};

// The whole of text as a number from first to last, or -1.
int NumberIn(const std::string& text, int first, int last) {
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    const int number = std::stoi(text);
    return number >= first && number <= last ? number : -1;
}

// False with a message on stderr when the command line is not one of the usage's.
bool ParseOptions(int argc, char** argv, Options& options) {
    const int viewCount = static_cast<int>(talvex::views::ViewTable().size());
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (name == "--ticks" && (value == "on" || value == "off")) {
            options.ticks = value == "on";
        } else if (name == "--views" && NumberIn(value, 0, viewCount) >= 0) {
            options.views = NumberIn(value, 0, viewCount);
        } else if (name == "--interval" && NumberIn(value, 1, kLongestInterval) >= 0) {
            options.intervalMs = NumberIn(value, 1, kLongestInterval);
        } else {
            std::fputs(kUsage, stderr);
            return false;
        }
    }
    return true;
}

// The main window's Chinese texts (the template's texts that are not plain ASCII), in template
// order.
QString ChineseTexts() {
    QStringList texts;
    for (const talvex::app::ControlTemplate& control : talvex::app::MainWindowTemplate().controls) {
        const QString text = QString::fromStdString(control.text);
        const bool ascii =
            std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii) texts.push_back(text);
    }
    return texts.join(QLatin1Char(' '));
}

// A plain widget whose every paint fills what it was asked to repaint, in a colour that
// alternates per tick so that each repaint changes its pixels.
class PixelColumns : public QWidget {
  public:
    using QWidget::QWidget;

    void RepaintNextColumn() {
        m_column = (m_column + 1) % width();
        update(m_column, 0, 1, height());
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), (m_column & 1) != 0 ? Qt::darkBlue : Qt::darkGreen);
    }

  private:
    int m_column = 0;
};

struct Sizes {
    QSize client;
    std::vector<QSize> graphs;
};

// The client sizes the main window's template gives the window and its graph views. The views'
// graphs are made only to learn their smallest sizes; the memory they leave free (half a
// megabyte, which the fonts' allocations after them would keep in the heap) goes back to the
// system, so that the floor holds none of the window's own.
Sizes WindowSizes() {
    Sizes sizes;
    {
        const talvex::render::ViewSet views;
        sizes.client = views.MainWindowClientSize();
        for (size_t row = 0; row < talvex::views::ViewTable().size(); ++row) {
            sizes.graphs.push_back(views.WindowClientSize(row));
        }
    }
    malloc_trim(0);
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return kUsageExitCode;
    talvex::views::UseQtEventLoop();
    QApplication application(argc, argv);
    const Sizes sizes = WindowSizes();

    QWidget window;
    window.setWindowTitle(QStringLiteral("talvex-qt-floor"));
    window.setFont(talvex::views::SongFont(talvex::app::kDialogFontPoints));
    window.setFixedSize(sizes.client);
    auto* label = new QLabel(ChineseTexts(), &window);
    label->move(0, 0);
    std::vector<PixelColumns*> columns;
    int top = label->sizeHint().height();
    for (const QSize& size : sizes.graphs) {
        auto* column = new PixelColumns(&window);
        column->setAttribute(Qt::WA_OpaquePaintEvent);
        column->setGeometry(QRect(QPoint(0, top), size));
        top += size.height();
        columns.push_back(column);
    }
    window.show();

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (int i = 0; i < options.views; ++i) {
            columns[static_cast<size_t>(i)]->RepaintNextColumn();
        }
    });
    if (options.ticks) tick.start(options.intervalMs);
    return QApplication::exec();
}
