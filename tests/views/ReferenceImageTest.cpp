// Whole views against reference pictures, pixel for pixel outside the text cells (the glyphs
// depend on the CJK font installed). The references carry their own text cells painted magenta;
// the cells themselves, as drawn with Debian's Ming face, are in *-text.png, compared where the
// views use that face.
//
// To regenerate after a deliberate change of the pictures:
//   TALVEX_UPDATE_REFERENCES=1 ./views_tests --gtest_filter='ReferenceImages.*'
// which rewrites tests/views/reference/*.png in the source tree; look at them before committing.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChannelGraph.h"
#include "CjkFont.h"
#include "PaGraph.h"
#include "SnrGraph.h"

using talvex::views::ChannelGraph;
using talvex::views::Graph;
using talvex::views::PaGraph;
using talvex::views::SnrGraph;

namespace {

constexpr QRgb kTextMask = qRgb(255, 0, 255);
constexpr int kSamples = 999;

// A small deterministic generator, so the pictures never depend on the library's random.
class Sequence {
  public:
    explicit Sequence(uint32_t seed) : m_state(seed) {}
    int Next(int bound) {
        m_state = m_state * 1103515245u + 12345u;
        return static_cast<int>((m_state >> 8) % static_cast<uint32_t>(bound));
    }

  private:
    uint32_t m_state;
};

// Readings from silence (noise 12 draws nothing) to the clamps, SL up to its cut.
std::vector<SnrRecord> SnrReadings() {
    Sequence seq(7);
    std::vector<SnrRecord> records(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        SnrRecord& r = records[static_cast<size_t>(i)];
        r.noise = static_cast<uint32_t>(i % 97 == 0 ? 12 : 13 + seq.Next(2300));
        r.signal = static_cast<uint32_t>(seq.Next(4096));
        r.sl = static_cast<uint32_t>(seq.Next(210));
        r.inventoryCount = 1000 + 3 * i;
        r.sofOkCount = 990 + 3 * i;
        r.uidOkCount = 700 + 2 * i;
        r.collisionCount = i / 7;
        r.sofErrorCount = i / 11;
    }
    return records;
}

// A triangle wave through both clamps (-70 .. 170 degrees, 2 degrees per sample), a little
// noise, and one-sample spikes that the filter replaces.
std::vector<int16_t> Temperatures(uint32_t seed) {
    Sequence seq(seed);
    std::vector<int16_t> values(kSamples);
    int t = 40;
    int step = 2;
    for (int i = 0; i < kSamples; ++i) {
        t += step;
        if (t >= 170 || t <= -70) step = -step;
        const int spike = i % 37 == 0 ? 20 : 0;
        values[static_cast<size_t>(i)] = static_cast<int16_t>(t + seq.Next(3) - 1 + spike);
    }
    return values;
}

template <typename Feed>
void InBatches(Feed feed) {
    for (int start = 0; start < kSamples; start += 10) feed(start, std::min(10, kSamples - start));
}

QImage Masked(const QImage& image, const std::vector<QRect>& cells) {
    QImage masked = image.copy();
    QPainter painter(&masked);
    for (const QRect& cell : cells) painter.fillRect(cell, QColor::fromRgb(kTextMask));
    return masked;
}

std::string ReferencePath(const char* name) {
    return std::string(TALVEX_VIEWS_REFERENCE_DIR) + "/" + name + ".png";
}

void CompareWithReference(const char* name, Graph& view, QSize size) {
    const QImage& image = view.Painter().Render(size);
    const QImage masked = Masked(image, view.Painter().TextCells());
    const QString path = QString::fromStdString(ReferencePath(name));
    if (qEnvironmentVariableIsSet("TALVEX_UPDATE_REFERENCES")) {
        ASSERT_TRUE(masked.convertToFormat(QImage::Format_RGB888).save(path, "PNG"));
        GTEST_SKIP() << "rewrote " << path.toStdString();
    }
    const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << "missing " << path.toStdString();
    ASSERT_EQ(reference.size(), image.size());
    int differing = 0;
    std::string first;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb want = reference.pixel(x, y);
            if (want == kTextMask || masked.pixel(x, y) == kTextMask) continue;
            if (want == image.pixel(x, y)) continue;
            if (differing++ < 5) first += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    if (differing > 0) image.save(QString::fromLatin1(name) + QStringLiteral("-actual.png"));
    EXPECT_EQ(differing, 0) << name << ": first at" << first << "; picture written to " << name
                            << "-actual.png in the test's folder";
}

// The three pictures: a running test in each view, the cursor on in two.
std::unique_ptr<Graph> SnrWithCursor() {
    auto view = std::make_unique<SnrGraph>();
    const std::vector<SnrRecord> records = SnrReadings();
    InBatches(
        [&](int start, int count) { view->Samples().AddData(count, records.data() + start); });
    view->Samples().SetCursor(true, QPoint(600, 70));
    return view;
}

std::unique_ptr<Graph> ChannelWithCursor() {
    auto view = std::make_unique<ChannelGraph>();
    const std::vector<int16_t> b20 = Temperatures(11);
    std::vector<int16_t> channels(kSamples);
    for (int i = 0; i < kSamples; ++i)
        channels[static_cast<size_t>(i)] = static_cast<int16_t>(i / 40 % 4);
    InBatches([&](int start, int count) {
        view->Samples().AddData(count, channels.data() + start, b20.data() + start);
    });
    view->Samples().SetCursor(true, QPoint(250, 40));
    return view;
}

std::unique_ptr<Graph> PaIdle() {
    auto view = std::make_unique<PaGraph>();
    const std::vector<int16_t> pa = Temperatures(23);
    InBatches([&](int start, int count) { view->Samples().AddData(count, pa.data() + start); });
    return view;
}

struct Picture {
    const char* name;
    std::unique_ptr<Graph> (*make)();
    QSize size;
};
const Picture kPictures[] = {
    {"snr-cursor", SnrWithCursor, QSize(1159, 225)},
    {"channel-cursor", ChannelWithCursor, QSize(1159, 126)},
    {"pa-idle", PaIdle, QSize(1159, 126)},
};

// The text cells of a picture one below the other, left-aligned on navy.
QImage CellsOf(const QImage& image, const std::vector<QRect>& cells) {
    int width = 0;
    int height = 0;
    for (const QRect& cell : cells) {
        width = std::max(width, cell.width());
        height += cell.height();
    }
    QImage stacked(width, height, QImage::Format_RGB32);
    stacked.fill(qRgb(0, 0, 128));
    QPainter painter(&stacked);
    int y = 0;
    for (const QRect& cell : cells) {
        painter.drawImage(QPoint(0, y), image, cell);
        y += cell.height();
    }
    return stacked;
}

// The face the text-cell pictures were drawn with: Debian's fonts-arphic-uming.
const char kCellsFamily[] = "AR PL UMing CN";

}  // namespace

TEST(ReferenceImages, SnrViewRunningTestWithCursor) {
    CompareWithReference(kPictures[0].name, *kPictures[0].make(), kPictures[0].size);
}

TEST(ReferenceImages, ChannelViewRunningTestWithCursor) {
    CompareWithReference(kPictures[1].name, *kPictures[1].make(), kPictures[1].size);
}

TEST(ReferenceImages, PaViewRunningTestIdle) {
    CompareWithReference(kPictures[2].name, *kPictures[2].make(), kPictures[2].size);
}

// With the same font file, the text cells are those the Linux build draws, on every platform
// (on Windows through Qt's FreeType font engine: views/QtPlatform.h).
TEST(ReferenceImages, TextCellsAreThoseOfTheMingFaceOnLinux) {
    const QString family = QFontInfo(talvex::views::SongFont(10)).family();
    if (family != QLatin1String(kCellsFamily)) {
        GTEST_SKIP() << "the views use " << family.toStdString() << ", the cells were drawn with "
                     << kCellsFamily;
    }
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        const std::unique_ptr<Graph> view = picture.make();
        const QImage cells =
            CellsOf(view->Painter().Render(picture.size), view->Painter().TextCells());
        const QString path =
            QString::fromStdString(ReferencePath((std::string(picture.name) + "-text").c_str()));
        if (qEnvironmentVariableIsSet("TALVEX_UPDATE_REFERENCES")) {
            ASSERT_TRUE(cells.convertToFormat(QImage::Format_RGB888).save(path, "PNG"));
            continue;
        }
        const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(reference.isNull()) << "missing " << path.toStdString();
        const bool same = reference == cells;
        if (!same)
            cells.save(QString::fromLatin1(picture.name) + QStringLiteral("-text-actual.png"));
        EXPECT_TRUE(same) << "the text cells differ from " << path.toStdString() << "; written to "
                          << picture.name << "-text-actual.png";
    }
}
