// What every graph view's widget shares: the cursor steered by the pointer, the minimum size,
// repaints and the picture inside the sunken edge.

#include <gtest/gtest.h>
#include <qdrawutil.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <functional>
#include <initializer_list>
#include <memory>
#include <typeinfo>
#include <vector>

#include "StaticChannel.h"
#include "StaticPa.h"
#include "StaticSnr.h"
#include "ViewTable.h"
#include "ViewTestSupport.h"

using namespace talvex::views;
using namespace talvex::views::testing;

TEST(GraphView, DoubleClickTogglesTheCursorAndMovesSteerIt) {
    CStaticSnr view;
    Fill(view, 465, Readings(310, 1241, 0));  // no red SL segments
    Fill(view, 1, Readings(310, 620, 0));     // sample 465
    Fill(view, 34, Readings(310, 1241, 0));
    view.resize(kSnrSize + QSize(4, 4));
    const QPoint edge = view.contentsRect().topLeft();  // inside the sunken edge
    const auto send = [&](QEvent::Type type, QPoint client, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(client + edge), QPointF(client + edge), button,
                          button == Qt::NoButton ? Qt::NoButton : Qt::MouseButtons(button),
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    send(QEvent::MouseMove, QPoint(300, 50), Qt::NoButton);
    EXPECT_FALSE(view.CursorShown()) << "moves while off change nothing";
    send(QEvent::MouseButtonDblClick, QPoint(500, 100), Qt::LeftButton);
    ASSERT_TRUE(view.CursorShown());
    EXPECT_EQ(view.CursorPoint(), QPoint(500, 100));
    const QImage& image = view.Render(kSnrSize);
    EXPECT_EQ(RowRuns(image, 100, 34, 1036), "34 navy|35-1034 red|1035 white|1036 navy");
    EXPECT_EQ(ColumnRuns(image, 500, 4, 206), "4 navy|5-204 red|205 white|206 navy");
    EXPECT_TRUE(view.LastReadout().startsWith(QStringLiteral("Point:S_499mv N_249mv SL_0 ")))
        << "sample 465";

    send(QEvent::MouseMove, QPoint(700, 60), Qt::NoButton);
    EXPECT_EQ(view.CursorPoint(), QPoint(700, 60));
    send(QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::RightButton);
    EXPECT_TRUE(view.CursorShown()) << "only the left button toggles";
    send(QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton);
    EXPECT_FALSE(view.CursorShown());
    EXPECT_EQ(view.CursorPoint(), QPoint(700, 60)) << "switching off keeps the last point";
    send(QEvent::MouseMove, QPoint(800, 80), Qt::NoButton);
    EXPECT_EQ(view.CursorPoint(), QPoint(700, 60));
    EXPECT_FALSE(HasColour(view.Render(kSnrSize), kRed));
}

TEST(GraphView, PointerOutsideTheClientAreaLeavesTheCursor) {
    // The view does not capture the mouse: only the client area (inside the sunken edge) steers
    // the cursor, also while a button held since a press inside would deliver moves elsewhere.
    CStaticPa view;
    view.resize(kTemperatureSize + QSize(4, 4));
    const QRect client = view.contentsRect();
    const auto send = [&](QEvent::Type type, QPoint widgetPoint, Qt::MouseButtons buttons) {
        const Qt::MouseButton button =
            type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButton(buttons.toInt());
        QMouseEvent event(type, QPointF(widgetPoint), QPointF(widgetPoint), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    view.SetCursor(true, QPoint(300, 50));
    const QPoint outside[] = {
        {0, 50},                      // the left edge
        {300, 0},                     // the top edge
        {client.right() + 1, 50},     // the right edge
        {300, client.bottom() + 1},   // the bottom edge
        {-40, 50},                    // left of the view, button held
        {client.right() + 200, 60},   // right of the view, button held
        {300, client.bottom() + 50},  // below it
    };
    for (const QPoint p : outside) {
        send(QEvent::MouseMove, p, Qt::LeftButton);
        EXPECT_EQ(view.CursorPoint(), QPoint(300, 50)) << p.x() << "," << p.y();
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        EXPECT_TRUE(view.CursorShown()) << "double-click at " << p.x() << "," << p.y();
    }
    send(QEvent::MouseMove, client.topLeft(), Qt::LeftButton);
    EXPECT_EQ(view.CursorPoint(), QPoint(0, 0)) << "the client area's first pixel steers it";
    send(QEvent::MouseMove, client.bottomRight(), Qt::NoButton);
    EXPECT_EQ(view.CursorPoint(), QPoint(client.width() - 1, client.height() - 1));
}

// A button pressed in one view, or on the window, and held: Qt sends the moves to where it was
// pressed, yet the view under the pointer follows it, and only that one.
TEST(GraphView, ViewUnderThePointerFollowsItWhileAButtonHeldElsewhere) {
    QWidget window;
    window.resize(1200, 320);
    CStaticSnr snr(&window);
    CStaticPa pa(&window);
    snr.setGeometry(10, 10, 1163, 229);
    pa.setGeometry(10, 245, 1163, 70);
    window.show();
    QApplication::processEvents();
    snr.SetCursor(true, QPoint(300, 50));
    pa.SetCursor(true, QPoint(300, 30));
    // A move as Qt delivers it under its grab: to receiver, wherever the pointer is.
    const auto moveOver = [&](QWidget& receiver, CGraphView& over, QPoint client,
                              Qt::MouseButtons buttons) {
        const QPoint global = over.mapToGlobal(client + over.contentsRect().topLeft());
        const QPointF local(receiver.mapFromGlobal(global));
        QMouseEvent event(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&receiver, &event);
    };
    moveOver(snr, pa, QPoint(400, 40), Qt::LeftButton);
    EXPECT_EQ(pa.CursorPoint(), QPoint(400, 40)) << "pressed in the SNR view";
    EXPECT_EQ(snr.CursorPoint(), QPoint(300, 50));
    moveOver(window, snr, QPoint(600, 70), Qt::RightButton);
    EXPECT_EQ(snr.CursorPoint(), QPoint(600, 70)) << "pressed on the window";
    EXPECT_EQ(pa.CursorPoint(), QPoint(400, 40));
    moveOver(pa, snr, QPoint(-1, 70), Qt::LeftButton);
    EXPECT_EQ(snr.CursorPoint(), QPoint(600, 70)) << "over the sunken edge";
    moveOver(snr, pa, QPoint(500, 20), Qt::NoButton);
    EXPECT_EQ(pa.CursorPoint(), QPoint(400, 40)) << "no button: no grab, pa has its own moves";
    pa.SetCursor(false, QPoint());
    moveOver(snr, pa, QPoint(500, 20), Qt::LeftButton);
    EXPECT_EQ(pa.CursorPoint(), QPoint(400, 40)) << "a cursor that is off stays";
}

// Each row's widget shows a graph of the row's own kind, which the row's poll feeds.
TEST(GraphView, EachRowsWidgetShowsTheRowsGraph) {
    for (const ViewEntry& row : ViewTable()) {
        const std::unique_ptr<CGraphView> view = row.make();
        EXPECT_EQ(typeid(view->Samples()), typeid(row.makeGraph()->Samples())) << row.pictureFile;
        talvex::report::ReportBatch poll{};
        poll.count = 2;
        row.addData(*view, poll);
        EXPECT_EQ(view->SampleCount(), 2) << row.pictureFile;
    }
}

// The sunken client edge takes 2 px on each side, as the main window's layout reckons, and the
// widget's smallest client area is its picture's.
TEST(GraphView, MinimumSizeIsThePicturesInsideTheSunkenEdge) {
    CStaticSnr snr;
    EXPECT_EQ(snr.MinimumClientSize(), SnrGraph().Painter().MinimumSize());
    EXPECT_EQ(snr.minimumSizeHint(), snr.MinimumClientSize() + QSize(4, 4));
    snr.resize(1159, 225);
    EXPECT_EQ(snr.contentsRect(), QRect(2, 2, 1155, 221));
}

namespace {

// Counts the paints the widget really receives.
class CountingPa : public CStaticPa {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        CStaticPa::paintEvent(event);
    }
};

}  // namespace

TEST(GraphView, RepaintsOnlyWhenSomethingChanged) {
    CountingPa view;
    view.resize(1161, 128);
    view.show();
    QApplication::processEvents();
    const auto paintsAfter = [&](const std::function<void()>& action) {
        view.paints = 0;
        action();
        QApplication::processEvents();
        return view.paints;
    };
    const int16_t values[3] = {40, 41, 42};
    const QPoint at = view.contentsRect().topLeft() + QPoint(300, 50);
    const auto move = [&](QPoint p) {
        QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(p), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    EXPECT_EQ(paintsAfter([&] { view.AddData(0, values); }), 0);
    EXPECT_EQ(paintsAfter([&] { view.AddData(-1, values); }), 0);
    EXPECT_EQ(paintsAfter([&] { move(at); }), 0) << "cursor off";
    EXPECT_EQ(paintsAfter([&] { view.AddData(3, values); }), 1);
    EXPECT_EQ(paintsAfter([&] { view.ClearData(); }), 1);
    view.SetCursor(true, QPoint(100, 50));
    QApplication::processEvents();
    EXPECT_EQ(paintsAfter([&] { move(at); }), 1) << "cursor on";
}

// What the widget shows: the rendered picture inside the 2-px sunken edge as the toolkit's
// Windows panel draws it, for sizes at, above and below the picture's own.
TEST(GraphView, PaintShowsThePictureInsideTheSunkenEdge) {
    for (const QSize size : {QSize(1161, 128), QSize(1040, 230), QSize(600, 60), QSize(5, 5)}) {
        CStaticSnr view;
        Fill(view, 300, Readings(400, 1500, 30));
        view.SetCursor(true, QPoint(500, 60));
        view.resize(size);
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(Qt::magenta);
        {
            QPainter painter(&expected);
            painter.drawImage(view.contentsRect().topLeft(),
                              view.Render(view.contentsRect().size()));
            qDrawWinPanel(&painter, view.rect(), view.palette(), true);
        }
        ASSERT_EQ(shown.size(), expected.size());
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                ASSERT_EQ(shown.pixel(x, y), expected.pixel(x, y))
                    << "size " << size.width() << "x" << size.height() << " at " << x << "," << y;
            }
        }
    }
}
