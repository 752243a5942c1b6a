// What every graph view shares, pixel by pixel where the rules fix it: clearing, the cursor and
// the pointer, the texts, the minimum size, repaints and the sunken edge.

#include <gtest/gtest.h>
#include <qdrawutil.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <functional>
#include <initializer_list>
#include <vector>

#include "StaticChannel.h"
#include "StaticPa.h"
#include "StaticSnr.h"
#include "ViewTestSupport.h"

using namespace talvex::views;
using talvex::views::testing::ColumnRuns;
using talvex::views::testing::ExampleRecord;
using talvex::views::testing::Fill;
using talvex::views::testing::FillChannel;
using talvex::views::testing::FillPa;
using talvex::views::testing::HasColour;
using talvex::views::testing::kSnrSize;
using talvex::views::testing::kTemperatureSize;
using talvex::views::testing::Readings;
using talvex::views::testing::RowRuns;

// A clear, and a batch that restarts the storage, leave nothing of the samples held before in
// any series: every entry behind the count reads 0.
TEST(GraphView, ClearAndRestartLeaveNoEarlierSampleBehind) {
    CStaticSnr snr;
    CStaticChannel channel;
    CStaticPa pa;
    const std::vector<int16_t> nines(99, 9);
    const std::vector<int16_t> tens(10, 10);
    for (int batch = 0; batch < 10; ++batch) {
        Fill(snr, 99, Readings(100, 200, 3));
        FillChannel(channel, nines, nines);
        FillPa(pa, nines);
    }
    ASSERT_GE(snr.SampleCount(), 990);
    Fill(snr, 10, ExampleRecord());  // 1000 would be reached: restart with these 10
    FillChannel(channel, tens, tens);
    FillPa(pa, tens);
    for (const CGraphView* view : std::initializer_list<const CGraphView*>{&snr, &channel, &pa}) {
        ASSERT_EQ(view->SampleCount(), 10);
    }
    for (int i = 10; i < 990; ++i) {
        ASSERT_EQ(snr.Record(i), SnrRecord{}) << i;
        ASSERT_EQ(channel.Channel(i), 0) << i;
        ASSERT_EQ(channel.B20(i), 0) << i;
        ASSERT_EQ(pa.Pa(i), 0) << i;
    }
    snr.ClearData();
    channel.ClearData();
    pa.ClearData();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(snr.Record(i), SnrRecord{}) << i;
        ASSERT_EQ(channel.Channel(i), 0) << i;
        ASSERT_EQ(channel.B20(i), 0) << i;
        ASSERT_EQ(pa.Pa(i), 0) << i;
    }
}

TEST(GraphView, CursorOnTheBorderShowsNoCrossHairAndTheIdleReadout) {
    const QPoint boundaries[] = {{35, 50}, {1035, 50}, {500, 5}, {500, 105}, {500, 205}};
    for (const QPoint p : boundaries) {
        CStaticPa pa;
        FillPa(pa, std::vector<int16_t>(20, 40));
        pa.SetCursor(true, p);
        const QImage& image = pa.Render(kTemperatureSize);
        EXPECT_EQ(pa.LastReadout(), QString::fromUtf8("Point: 00度")) << p.x() << "," << p.y();
        EXPECT_FALSE(HasColour(image, kRed)) << p.x() << "," << p.y();
    }
    CStaticSnr snr;
    Fill(snr, 20, Readings(310, 1241, 0));  // no red SL segments
    for (const QPoint p : {QPoint(35, 100), QPoint(1035, 100), QPoint(500, 5), QPoint(500, 205)}) {
        snr.SetCursor(true, p);
        const QImage& image = snr.Render(kSnrSize);
        EXPECT_TRUE(snr.LastReadout().startsWith(QStringLiteral("Point:0000mv"))) << p.x();
        EXPECT_FALSE(HasColour(image, kRed)) << p.x() << "," << p.y();
    }
    // Inside: the empty temperature views still show the cross-hair and a zero read-out.
    CStaticPa empty;
    empty.SetCursor(true, QPoint(36, 104));
    const QImage& image = empty.Render(kTemperatureSize);
    EXPECT_EQ(RowRuns(image, 104, 34, 1036), "34 navy|35-1034 red|1035 white|1036 navy");
    EXPECT_EQ(empty.LastReadout(), QString::fromUtf8("Point:  0度"));
}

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

TEST(GraphView, TextsAtTheirPlacesInDrawingOrderOnNavyCells) {
    CStaticSnr snr;
    CStaticSnr emptySnr;
    CStaticChannel channel;
    CStaticPa pa;
    Fill(snr, 3, ExampleRecord());
    for (CGraphView* view : std::initializer_list<CGraphView*>{&snr, &emptySnr, &pa}) {
        view->SetCursor(true, QPoint(36, 50));
    }
    struct Case {
        const char* name;
        CGraphView* view;
        QSize size;
        std::vector<QPoint> origins;  // scale text, read-out, title
    };
    const Case cases[] = {
        {"snr", &snr, kSnrSize, {{35, 207}, {135, 207}, {5, 5}}},
        {"empty snr: no read-out", &emptySnr, kSnrSize, {{35, 207}, {5, 5}}},
        {"channel idle", &channel, kTemperatureSize, {{35, 107}, {135, 107}, {5, 5}}},
        {"pa with cursor", &pa, kTemperatureSize, {{35, 107}, {135, 107}, {5, 5}}},
    };
    for (const Case& c : cases) {
        const QImage& image = c.view->Render(c.size);
        const std::vector<QRect>& cells = c.view->TextCells();
        ASSERT_EQ(cells.size(), c.origins.size()) << c.name;
        for (size_t t = 0; t < cells.size(); ++t) {
            EXPECT_EQ(cells[t].topLeft(), c.origins[t]) << c.name << ", text " << t;
            int yellow = 0;
            for (int y = cells[t].top(); y <= cells[t].bottom(); ++y) {
                for (int x = cells[t].left(); x <= cells[t].right(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    yellow += pixel == kYellow;
                    ASSERT_TRUE(pixel == kYellow || pixel == kNavy)
                        << c.name << ", text " << t << " at " << x << "," << y;
                }
            }
            EXPECT_GT(yellow, 0) << c.name << ", text " << t;
        }
    }
}

TEST(GraphView, MinimumSizeHoldsThePicture) {
    CStaticSnr snr;
    CStaticPa pa;
    EXPECT_EQ(snr.MinimumClientSize().width(), 1036);
    EXPECT_GE(snr.MinimumClientSize().height(), 207 + 10);
    EXPECT_GE(pa.MinimumClientSize().height(), 107 + 10);
    // The sunken client edge takes 2 px on each side, as the main window's layout reckons.
    EXPECT_EQ(snr.minimumSizeHint(), snr.MinimumClientSize() + QSize(4, 4));
    snr.resize(1159, 225);
    EXPECT_EQ(snr.contentsRect(), QRect(2, 2, 1155, 221));
    const QImage& image = snr.Render(snr.MinimumClientSize());
    for (const QRect& cell : snr.TextCells()) EXPECT_TRUE(image.rect().contains(cell));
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
