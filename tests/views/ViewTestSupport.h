#pragma once
// Helpers for pixel tests: a column or row of an image as runs of named colours, so a failure
// reads "82-152 cyan|153-156 red" instead of a pixel dump.

#include <gtest/gtest.h>

#include <QImage>
#include <QRgb>
#include <cstdio>
#include <string>
#include <vector>

#include "ChannelGraph.h"
#include "Colours.h"
#include "ExampleReport.h"
#include "PaGraph.h"
#include "ReportLayout.h"
#include "SnrGraph.h"
#include "ViewTable.h"

namespace talvex::views::testing {

inline std::string ColourName(QRgb c) {
    c |= 0xFF000000u;
    if (c == kNavy) return "navy";
    if (c == kBlack) return "black";
    if (c == kYellow) return "yellow";
    if (c == kWhite) return "white";
    if (c == kRed) return "red";
    if (c == kCyan) return "cyan";
    if (c == kGreen) return "green";
    if (c == kOrange) return "orange";
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", c & 0xFFFFFFu);
    return text;
}

/// Runs of equal colour along a line of pixels from a to b inclusive: "5 white|6-81 black|...".
template <typename PixelAt>
std::string Runs(int a, int b, PixelAt pixelAt) {
    std::string runs;
    int start = a;
    for (int p = a; p <= b; ++p) {
        if (p != b && pixelAt(p + 1) == pixelAt(p)) continue;
        if (!runs.empty()) runs += '|';
        runs += start == p ? std::to_string(p) : std::to_string(start) + "-" + std::to_string(p);
        runs += ' ' + ColourName(pixelAt(p));
        start = p + 1;
    }
    return runs;
}

inline std::string ColumnRuns(const QImage& image, int x, int y0, int y1) {
    return Runs(y0, y1, [&](int y) { return image.pixel(x, y); });
}

inline std::string RowRuns(const QImage& image, int y, int x0, int x1) {
    return Runs(x0, x1, [&](int x) { return image.pixel(x, y); });
}

/// The example report: noise 310, signal 1241, sl 16; 100 inventories, 98 SOF ok, 2 SOF
/// errors, 95 UIDs, 1 collision.
inline SnrRecord ExampleRecord() {
    return talvex::testing::kExampleRecord;
}

// The views at the window's sizes, and ways to fill them.
constexpr QSize kSnrSize{1159, 225};
constexpr QSize kTemperatureSize{1159, 126};

inline SnrRecord Readings(uint32_t noise, uint32_t signal, uint32_t sl) {
    SnrRecord r{};
    r.noise = noise;
    r.signal = signal;
    r.sl = sl;
    return r;
}

// For the views' samples and their widgets alike.
template <class Snr>
void Fill(Snr& view, int count, const SnrRecord& record) {
    const std::vector<SnrRecord> records(static_cast<size_t>(count), record);
    view.AddData(count, records.data());
}

template <class Pa>
void FillPa(Pa& view, const std::vector<int16_t>& values) {
    view.AddData(static_cast<int>(values.size()), values.data());
}

template <class Channel>
void FillChannel(Channel& view, const std::vector<int16_t>& channels,
                 const std::vector<int16_t>& b20) {
    view.AddData(static_cast<int>(b20.size()), channels.data(), b20.data());
}

/// The index of the view table's row whose picture goes to file.
inline size_t RowOf(const char* file) {
    const auto rows = ViewTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (std::string(rows[i].pictureFile) == file) return i;
    }
    ADD_FAILURE() << file << " is no row's picture";
    return 0;
}

inline bool HasColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) return true;
        }
    }
    return false;
}

}  // namespace talvex::views::testing
