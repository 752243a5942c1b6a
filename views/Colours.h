#pragma once
// The colours of the graph views (RGB), named once.

#include <QRgb>

namespace talvex::views {

inline constexpr QRgb kNavy = qRgb(0, 0, 128);       // background, background of every text
inline constexpr QRgb kBlack = qRgb(0, 0, 0);        // plot area
inline constexpr QRgb kYellow = qRgb(255, 255, 0);   // baseline, texts, SNR noise bars
inline constexpr QRgb kWhite = qRgb(255, 255, 255);  // border, grid, ticks, channel dot fill
inline constexpr QRgb kRed = qRgb(255, 0, 0);        // cross-hair, SNR SL, channel dot outline
inline constexpr QRgb kCyan = qRgb(0, 255, 255);     // SNR signal segments
inline constexpr QRgb kGreen = qRgb(0, 255, 128);    // B20 bars
inline constexpr QRgb kOrange = qRgb(255, 128, 0);   // PA bars

}  // namespace talvex::views
