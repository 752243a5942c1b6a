// The three graph views' samples and pictures (no widgets) driven by a fuzzed script of AddData,
// ClearData, cursor moves and renders at arbitrary sizes, with arbitrary sample values and batch
// sizes (including negative and larger than the storage). Runs on Qt's offscreen platform.
//
// Script, one operation after another:
//   op & 7 == 0..2  AddData to the SNR, channel or PA view; count: (int8) next byte, or with
//                   op bit 7 set a 16-bit count below 5000; the values follow
//   op & 7 == 3     ClearData on view (next byte % 3)
//   op & 7 == 4     cursor on/off (next byte bit 0) at (int16 x, int16 y), on view (byte % 3)
//   op & 7 == 5..7  Render view (op % 3) at width (u16 % 1100) x height (u16 % 260), or with op
//                   bit 4 set at the size of the input's previous render (no size bytes). At
//                   most three renders per input: one picture costs more than all the rest of a
//                   run. A render at the size before repaints only what changed, and keeps the
//                   picture (a new size is a new one, a whole paint). What the render is
//                   about to repaint must be the region the changes ask for.
//
// A twin of each view takes the same steps and is painted whole on every render: the kept
// picture, brought up to date by repainting only what changed, must equal it pixel for pixel.

#include <sanitizer/lsan_interface.h>

#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "ChannelGraph.h"
#include "FuzzSupport.h"
#include "PaGraph.h"
#include "SnrGraph.h"

using namespace talvex::fuzz;
using namespace talvex::views;

namespace {

constexpr int kMaxRenders = 3;
constexpr int kLargeBatchLimit = 5000;
// A little beyond the views' largest client sizes (1066 x 221): more only fills more background.
constexpr int kMaxWidth = 1100;
constexpr int kMaxHeight = 260;

// The views an input has used: only they need putting back before the next input.
bool g_touched[3] = {true, true, true};

struct Views {
    SnrGraph snr;
    ChannelGraph channel;
    PaGraph pa;

    Graph& At(int i) {
        switch (i % 3) {
            case 0:
                return snr;
            case 1:
                return channel;
            default:
                return pa;
        }
    }
};

int BatchCount(ByteReader& in, uint8_t op) {
    if (op & 0x80) return in.U16() % kLargeBatchLimit;
    return static_cast<int8_t>(in.U8());
}

// A heap array of exactly max(count, 0) entries, filled from the input.
template <typename T>
std::unique_ptr<T[]> Values(ByteReader& in, int count) {
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    std::unique_ptr<T[]> values(new T[n]);
    for (size_t i = 0; i < n; ++i) in.Fill(reinterpret_cast<uint8_t*>(&values[i]), sizeof(T));
    return values;
}

// The size of a render: read from the input, or the size of the input's previous render.
QSize RenderSize(ByteReader& in, uint8_t op, QSize& previous) {
    if (!(op & 0x10) || !previous.isValid())
        previous = QSize(in.U16() % kMaxWidth, in.U16() % kMaxHeight);
    return previous;
}

void Render(Graph& view, Graph& twin, QSize size) {
    const QRegion changes = view.Painter().Changes(size);
    const QImage& picture = view.Painter().Render(size);
    if (size.width() > 0 && size.height() > 0) {
        Require(picture.width() == size.width() && picture.height() == size.height(),
                "picture size");
        Require(view.Painter().LastRepainted() == changes, "repainted what the changes ask for");
    }
    Require(picture == twin.Painter().RenderAll(size), "kept picture equals a whole paint");
}

void Run(Views& views, Views& twins, ByteReader& in) {
    int renders = 0;
    QSize previousSize;  // invalid until the first render
    while (in.Remaining() > 0) {
        const uint8_t op = in.U8();
        switch (op & 7) {
            case 0: {
                const int count = BatchCount(in, op);
                auto records = Values<SnrRecord>(in, count);
                g_touched[0] = true;
                views.snr.Samples().AddData(count, records.get());
                twins.snr.Samples().AddData(count, records.get());
                break;
            }
            case 1: {
                const int count = BatchCount(in, op);
                auto channel = Values<int16_t>(in, count);
                auto b20 = Values<int16_t>(in, count);
                g_touched[1] = true;
                views.channel.Samples().AddData(count, channel.get(), b20.get());
                twins.channel.Samples().AddData(count, channel.get(), b20.get());
                break;
            }
            case 2: {
                const int count = BatchCount(in, op);
                auto pa = Values<int16_t>(in, count);
                g_touched[2] = true;
                views.pa.Samples().AddData(count, pa.get());
                twins.pa.Samples().AddData(count, pa.get());
                break;
            }
            case 3: {
                const uint8_t which = in.U8();
                g_touched[which % 3] = true;
                views.At(which).Samples().Clear();
                twins.At(which).Samples().Clear();
                break;
            }
            case 4: {
                const bool shown = in.U8() & 1;
                const auto x = static_cast<int16_t>(in.U16());
                const auto y = static_cast<int16_t>(in.U16());
                const uint8_t which = in.U8();
                g_touched[which % 3] = true;
                views.At(which).Samples().SetCursor(shown, QPoint(x, y));
                twins.At(which).Samples().SetCursor(shown, QPoint(x, y));
                break;
            }
            default:
                if (renders++ < kMaxRenders) {
                    g_touched[op % 3] = true;
                    const QSize size = RenderSize(in, op, previousSize);
                    Render(views.At(op), twins.At(op), size);
                }
                break;
        }
        for (int v = 0; v < 3; ++v) {
            const int count = views.At(v).Samples().SampleCount();
            Require(count >= 0 && count <= talvex::views::kStorageSize, "sample count in storage");
        }
    }
}

// The views are made once (their fonts and text caches are costly to set up) and put back to
// the state of new ones before every input: no samples, cursor off at (0, 0).
Views* g_views = nullptr;
Views* g_twins = nullptr;

void Reset(Views& views) {
    for (int v = 0; v < 3; ++v) {
        if (!g_touched[v]) continue;
        GraphSamples& samples = views.At(v).Samples();
        samples.Clear();
        samples.SetCursor(true, QPoint(0, 0));
        samples.SetCursor(false, QPoint(0, 0));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The font library keeps some of what it allocates at its set-up unreachable: what is
    // allocated here is left out of the leak check. These objects live until the process ends.
    __lsan_disable();
    new QGuiApplication(*argc, *argv);
    g_views = new Views;
    g_twins = new Views;
    for (Views* views : {g_views, g_twins}) {
        for (int v = 0; v < 3; ++v) {
            Graph& view = views->At(v);
            // Fonts and their caches are set up on the first paint: done here, outside every
            // input, so that the leak check does not count them.
            view.Samples().SetCursor(true, QPoint(100, 50));
            view.Painter().Render(view.Painter().MinimumSize());
        }
    }
    __lsan_enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    Reset(*g_views);
    Reset(*g_twins);
    for (bool& touched : g_touched) touched = false;
    Run(*g_views, *g_twins, in);
    return 0;
}
