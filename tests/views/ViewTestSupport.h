#pragma once
// Helpers for pixel tests: a column or row of an image as runs of named colours, so a failure
// reads "82-152 cyan|153-156 red" instead of a pixel dump.

#include <QImage>
#include <QRgb>
#include <cstdio>
#include <string>

#include "Colours.h"
#include "ExampleReport.h"
#include "ReportLayout.h"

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

}  // namespace talvex::views::testing
