// Painting only what changed leaves the very picture a whole paint gives: each view is driven
// through long random sequences (batches of 0 to 10 with values across their ranges, restarts,
// ClearData, the cursor switched on and off and moved, resizes), and after every step its kept
// picture is compared, pixel for pixel, with a twin fed the same steps and painted whole. Once
// on the pictures alone (no widget), once through the widget (what paintEvent leaves on the
// backing store).

#include <gtest/gtest.h>
#include <qdrawutil.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ChannelGraph.h"
#include "GraphView.h"
#include "PaGraph.h"
#include "SnrGraph.h"

using namespace talvex::views;

namespace {

using Rng = std::mt19937;
// A step on a view's samples: applied to a graph alone, or to a widget's samples before it
// repaints what changed.
using Step = std::function<void(GraphSamples&)>;

int Uniform(Rng& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

bool Chance(Rng& rng, int percent) {
    return Uniform(rng, 0, 99) < percent;
}

// Values near the rules' edges most of the time, anything a field can hold now and then.
uint32_t Reading(Rng& rng) {
    switch (Uniform(rng, 0, 5)) {
        case 0:
            return static_cast<uint32_t>(Uniform(rng, 0, 20));  // around the 1-px noise bar
        case 1:
            return static_cast<uint32_t>(rng());
        default:
            return static_cast<uint32_t>(Uniform(rng, 0, 4095));
    }
}

int16_t Temperature(Rng& rng, int16_t previous) {
    switch (Uniform(rng, 0, 9)) {
        case 0:
            return static_cast<int16_t>(Uniform(rng, -32768, 32767));
        case 2:  // what the storage holds beyond the samples: a spike read as zero
            return 0;
        case 1:
            return static_cast<int16_t>(Uniform(rng, -60, 160));  // through both clamps
        default:
            return static_cast<int16_t>(std::clamp(previous + Uniform(rng, -7, 7), -32768, 32767));
    }
}

// Counters like a running test, jumping now and then (past 214,748 too).
struct Counters {
    int32_t inventories = 0;
    int32_t uids = 0;
};

struct Kind {
    const char* name;
    std::unique_ptr<Graph> (*make)();
    std::function<Step(Rng&, int count)> batch;
    QSize size;
};

std::vector<Kind> Kinds() {
    auto counters = std::make_shared<Counters>();
    auto b20 = std::make_shared<int16_t>(int16_t{30});
    auto pa = std::make_shared<int16_t>(int16_t{40});
    return {
        {"snr", MakeGraph<SnrGraph>,
         [counters](Rng& rng, int count) -> Step {
             std::vector<SnrRecord> records(static_cast<size_t>(std::max(count, 0)));
             for (SnrRecord& r : records) {
                 r.noise = Reading(rng);
                 r.signal = Reading(rng);
                 r.sl = Chance(rng, 10) ? static_cast<uint32_t>(rng())
                                        : static_cast<uint32_t>(Uniform(rng, 0, 210));
                 if (Chance(rng, 2)) counters->inventories = Uniform(rng, 0, 2000000000);
                 counters->inventories += Uniform(rng, 0, 3);
                 counters->uids = std::min(counters->inventories + Uniform(rng, -2, 1),
                                           counters->uids + Uniform(rng, 0, 3));
                 r.inventoryCount = counters->inventories;
                 r.uidOkCount = counters->uids;
                 r.sofOkCount = counters->inventories - Uniform(rng, 0, 2);
                 r.sofErrorCount = Uniform(rng, 0, 9);
                 r.collisionCount = Uniform(rng, 0, 99);
             }
             return [records, count](GraphSamples& samples) {
                 static_cast<SnrSamples&>(samples).AddData(count, records.data());
             };
         },
         QSize(1159, 225)},
        {"channel", MakeGraph<ChannelGraph>,
         [b20](Rng& rng, int count) -> Step {
             std::vector<int16_t> channels;
             std::vector<int16_t> temperatures;
             for (int j = 0; j < count; ++j) {
                 channels.push_back(Chance(rng, 90) ? static_cast<int16_t>(Uniform(rng, 1, 2))
                                                    : static_cast<int16_t>(Uniform(rng, -3, 5)));
                 *b20 = Temperature(rng, *b20);
                 temperatures.push_back(*b20);
             }
             channels.resize(static_cast<size_t>(std::max(count, 0)));
             temperatures.resize(channels.size());
             return [channels, temperatures, count](GraphSamples& samples) {
                 static_cast<ChannelSamples&>(samples).AddData(count, channels.data(),
                                                               temperatures.data());
             };
         },
         QSize(1159, 126)},
        {"pa", MakeGraph<PaGraph>,
         [pa](Rng& rng, int count) -> Step {
             std::vector<int16_t> temperatures;
             for (int j = 0; j < count; ++j) {
                 *pa = Temperature(rng, *pa);
                 temperatures.push_back(*pa);
             }
             temperatures.resize(static_cast<size_t>(std::max(count, 0)));
             return [temperatures, count](GraphSamples& samples) {
                 static_cast<PaSamples&>(samples).AddData(count, temperatures.data());
             };
         },
         QSize(1159, 126)},
    };
}

// A cursor position: mostly inside the plot, often over the samples the next batches bring,
// sometimes on its border or outside it.
QPoint CursorPosition(Rng& rng, int plotBottom, int sampleCount) {
    switch (Uniform(rng, 0, 9)) {
        case 3:
        case 4:
            return {35 + sampleCount + Uniform(rng, 0, 12), Uniform(rng, 6, plotBottom - 1)};
        case 0:
            return {Chance(rng, 50) ? 35 : 1035, Uniform(rng, 0, plotBottom + 3)};
        case 1:
            return {Uniform(rng, 30, 1040), Chance(rng, 50) ? 5 : plotBottom};
        case 2:
            return {Uniform(rng, -50, 1300), Uniform(rng, -50, 400)};
        default:
            return {Uniform(rng, 36, 1034), Uniform(rng, 6, plotBottom - 1)};
    }
}

// One random step, described for the failure message; applied to both views.
struct RandomStep {
    std::string what;
    Step apply;
    std::optional<QSize> resize;
};

RandomStep NextStep(Rng& rng, const Kind& kind, const GraphSamples& view, int plotBottom) {
    const int roll = Uniform(rng, 0, 99);
    if (roll < 60) {
        const int count = Chance(rng, 3) ? -1 : Uniform(rng, 0, 10);
        return {"AddData " + std::to_string(count), kind.batch(rng, count), {}};
    }
    if (roll < 70) {
        const bool shown = !view.CursorShown();
        const QPoint at = CursorPosition(rng, plotBottom, view.SampleCount());
        return {std::string("cursor ") + (shown ? "on" : "off") + " at " + std::to_string(at.x()) +
                    "," + std::to_string(at.y()),
                [shown, at](GraphSamples& v) { v.SetCursor(shown, at); },
                {}};
    }
    if (roll < 90) {
        const QPoint at = Chance(rng, 10) ? view.CursorPoint()
                                          : CursorPosition(rng, plotBottom, view.SampleCount());
        return {"move to " + std::to_string(at.x()) + "," + std::to_string(at.y()),
                [at](GraphSamples& v) {
                    if (v.CursorShown()) v.SetCursor(true, at);
                },
                {}};
    }
    if (roll < 92) return {"ClearData", [](GraphSamples& v) { v.Clear(); }, {}};
    if (roll < 95) {
        static const QSize sizes[] = {{1159, 225}, {1159, 126}, {1040, 230},
                                      {600, 60},   {1300, 300}, {1036, 120}};
        const QSize size = sizes[Uniform(rng, 0, 5)];
        return {"resize " + std::to_string(size.width()) + "x" + std::to_string(size.height()),
                [](GraphSamples&) {}, size};
    }
    return {"nothing", [](GraphSamples&) {}, {}};
}

// "" when equal, else where the first difference lies.
std::string FirstDifference(const QImage& shown, const QImage& expected) {
    if (shown.size() != expected.size()) return "sizes differ";
    if (shown == expected) return {};
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                return "first difference at " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return {};
}

int PlotBottomOf(const Kind& kind) {
    return std::string(kind.name) == "snr" ? 205 : 105;
}

TEST(IncrementalPaint, KeptPictureEqualsAWholePaintAfterEveryStep) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
        for (const Kind& kind : Kinds()) {
            Rng rng(seed);
            const auto view = kind.make();
            const auto twin = kind.make();
            QSize size = kind.size;
            std::vector<std::string> steps;
            for (int n = 0; n < 3000; ++n) {
                const RandomStep step = NextStep(rng, kind, view->Samples(), PlotBottomOf(kind));
                steps.push_back(step.what);
                step.apply(view->Samples());
                step.apply(twin->Samples());
                if (step.resize) size = *step.resize;
                const std::string difference =
                    FirstDifference(view->Painter().Render(size), twin->Painter().RenderAll(size));
                ASSERT_EQ(difference, "")
                    << kind.name << ", seed " << seed << ", step " << n << " (" << step.what
                    << "), after " << (steps.size() > 1 ? steps[steps.size() - 2] : "");
                ASSERT_EQ(view->Painter().TextCells(), twin->Painter().TextCells())
                    << kind.name << ", step " << n;
                ASSERT_EQ(view->Painter().LastReadout(), twin->Painter().LastReadout())
                    << kind.name << ", step " << n;
            }
        }
    }
}

// What the widget shows: the twin's whole picture inside the sunken edge.
QImage ExpectedWidget(Graph& twin, const CGraphView& view) {
    QImage expected(view.size(), QImage::Format_RGB32);
    expected.fill(Qt::magenta);
    QPainter painter(&expected);
    painter.drawImage(view.contentsRect().topLeft(),
                      twin.Painter().RenderAll(view.contentsRect().size()));
    qDrawWinPanel(&painter, view.rect(), view.palette(), true);
    return expected;
}

void SendMouse(CGraphView& view, QEvent::Type type, QPoint client, Qt::MouseButton button) {
    const QPointF at(client + view.contentsRect().topLeft());
    QMouseEvent event(type, at, view.mapToGlobal(at), button,
                      button == Qt::NoButton ? Qt::NoButton : Qt::MouseButtons(button),
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

QImage Grab(CGraphView& view) {
    return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A step as the window takes it: on the widget's samples, then a repaint of what it changed.
void Apply(const RandomStep& step, CGraphView& view) {
    step.apply(view.Samples());
    view.RepaintChanges();
}

TEST(IncrementalPaint, BackingStoreEqualsAWholePaintAfterEveryStep) {
    for (const Kind& kind : Kinds()) {
        Rng rng(11);
        const auto view = std::make_unique<CGraphView>(kind.make());
        const auto twin = kind.make();
        view->resize(kind.size + QSize(4, 4));
        view->show();
        QApplication::processEvents();
        for (int n = 0; n < 1200; ++n) {
            RandomStep step = NextStep(rng, kind, view->Samples(), PlotBottomOf(kind));
            // Half the cursor steps come as the pointer would bring them.
            const bool byMouse = Chance(rng, 50);
            if (byMouse && step.what.rfind("move", 0) == 0 && view->CursorShown()) {
                const QPoint at = CursorPosition(rng, PlotBottomOf(kind), view->SampleCount());
                const QRect client(QPoint(0, 0), view->contentsRect().size());
                step.what = "mouse move";
                SendMouse(*view, QEvent::MouseMove, at, Qt::NoButton);
                if (client.contains(at)) twin->Samples().SetCursor(true, at);
            } else if (byMouse && step.what.rfind("cursor", 0) == 0) {
                const QPoint at = CursorPosition(rng, PlotBottomOf(kind), view->SampleCount());
                const QRect client(QPoint(0, 0), view->contentsRect().size());
                step.what = "double-click";
                SendMouse(*view, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
                if (client.contains(at)) twin->Samples().ToggleCursor(at);
            } else {
                Apply(step, *view);
                step.apply(twin->Samples());
                if (step.resize) view->resize(*step.resize + QSize(4, 4));
            }
            QApplication::processEvents();
            const std::string difference =
                FirstDifference(Grab(*view), ExpectedWidget(*twin, *view));
            ASSERT_EQ(difference, "") << kind.name << ", step " << n << " (" << step.what << ")";
        }
    }
}

// At the screen's device-pixel ratio (run again with QT_SCALE_FACTOR 1.25 to 2): what the
// partial paints leave on the backing store is what a full repaint of the widget leaves, where
// a device pixel can straddle two columns of the picture.
TEST(IncrementalPaint, BackingStoreEqualsAFullRepaintAtTheScreensRatio) {
    for (const Kind& kind : Kinds()) {
        Rng rng(23);
        const auto view = std::make_unique<CGraphView>(kind.make());
        view->resize(kind.size + QSize(4, 4));
        view->show();
        QApplication::processEvents();
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
            ASSERT_DOUBLE_EQ(view->devicePixelRatioF(),
                             qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        }
        for (int n = 0; n < 400; ++n) {
            const RandomStep step = NextStep(rng, kind, view->Samples(), PlotBottomOf(kind));
            if (step.resize) continue;  // a new size repaints everything anyway
            Apply(step, *view);
            QApplication::processEvents();
            const QImage partial = Grab(*view);
            view->repaint();
            const std::string difference = FirstDifference(partial, Grab(*view));
            ASSERT_EQ(difference, "") << kind.name << " at ratio " << view->devicePixelRatioF()
                                      << ", step " << n << " (" << step.what << ")";
        }
    }
}

// The identity above would hold as well if every paint were whole: a poll of one or two
// samples repaints their columns and the read-out, a cursor move its old and new lines.
TEST(IncrementalPaint, APollRepaintsItsColumnsAndTheReadoutOnly) {
    SnrGraph snr;
    ChannelGraph channel;
    const QSize snrSize(1159, 225);
    const QSize temperatureSize(1159, 126);
    std::vector<SnrRecord> records(200);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].noise = 300;
        records[i].signal = 1200;
        records[i].inventoryCount = static_cast<int32_t>(i);
    }
    snr.Samples().AddData(100, records.data());
    snr.Samples().SetCursor(true, QPoint(500, 60));
    snr.Painter().Render(snrSize);
    EXPECT_EQ(snr.Painter().LastRepainted(), QRegion(QRect(QPoint(0, 0), snrSize)))
        << "first paint";
    const QRect oldReadout = snr.Painter().TextCells()[1];
    snr.Samples().AddData(2, records.data() + 100);  // new counters in the read-out
    snr.Painter().Render(snrSize);
    EXPECT_EQ(snr.Painter().LastRepainted(),
              QRegion(QRect(135, 5, 2, 176)) + oldReadout + snr.Painter().TextCells()[1])
        << "the columns of samples 100 and 101 from the plot's top to the baseline, the old and "
           "the new read-out";
    snr.Samples().SetCursor(true,
                            QPoint(501, 61));  // over a zero record as before: the same read-out
    snr.Painter().Render(snrSize);
    EXPECT_EQ(snr.Painter().LastRepainted(),
              QRegion(QRect(35, 60, 1000, 2)) + QRect(500, 5, 2, 200))
        << "the old and the new lines";
    snr.Painter().Render(snrSize);
    EXPECT_TRUE(snr.Painter().LastRepainted().isEmpty()) << "nothing changed";

    std::vector<int16_t> values(20, 40);
    channel.Samples().AddData(10, values.data(), values.data());
    channel.Painter().Render(temperatureSize);
    channel.Samples().AddData(1, values.data(), values.data());  // sample 10: a channel dot
    channel.Painter().Render(temperatureSize);
    EXPECT_EQ(channel.Painter().LastRepainted(), QRegion(QRect(43, 0, 4, 126)))
        << "the dot reaches two columns left and one right; the idle read-out stays";
}

}  // namespace
