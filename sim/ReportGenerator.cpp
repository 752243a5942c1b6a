// Plausible readings for each report of a running test.

#include "ReportGenerator.h"

#include <algorithm>
#include <cmath>

namespace talvex::sim {

namespace {

constexpr double kNoise = 310;
constexpr double kNoiseSpread = 8;
constexpr double kSignalFullDepth = 1240;
constexpr double kSignalTenPercent = 620;
constexpr double kSignalSpread = 20;
constexpr double kSl = 16;
constexpr double kSlSpread = 2;
constexpr double kB20Swing = 1.5;
constexpr double kB20PeriodSeconds = 120;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

ReportGenerator::ReportGenerator(double uidSuccessRate, uint32_t seed)
    : m_random(seed), m_uidOk(std::clamp(uidSuccessRate, 0.0, 1.0)) {}

// Clamping comes before the cast, so a draw of -3 becomes 0 and does not wrap to 65533.
uint16_t ReportGenerator::Jitter(double centre, double spread) {
    std::normal_distribution<double> d(centre, spread);
    return static_cast<uint16_t>(std::clamp(std::lround(d(m_random)), 0L, 65535L));
}

ReportFields ReportGenerator::Next(const ReaderState& state, double nowSeconds) {
    const bool rfOn = state.rf == RfState::On;
    // A time earlier than the last one counts as no time passed, and m_lastSeconds does not move
    // back.
    const double dt = std::max(0.0, nowSeconds - m_lastSeconds);
    m_lastSeconds = std::max(m_lastSeconds, nowSeconds);
    const double target = rfOn ? kPaWarm : kAmbient;
    // Closes the gap to the target exponentially, so the result depends on the time passed and not
    // on the report rate. Warming from 25 towards 48, it reaches about 39.5 after 40 seconds.
    m_paTemp = target + (m_paTemp - target) * std::exp(-dt / kPaTimeConstant);

    ReportFields r = m_counters;
    ++r.inventoryCount;
    if (rfOn) {
        // With RF on, each report adds one to either sofOkCount or sofErrorCount. At a success
        // rate of 0.8, about 10 % are start-of-frame errors and 10 % collisions.
        if (m_uidOk(m_random)) {
            ++r.uidOkCount;
            ++r.sofOkCount;
        } else if (std::bernoulli_distribution(0.5)(m_random)) {
            ++r.sofErrorCount;
        } else {
            ++r.sofOkCount;  // a start of frame, but two tags answered at once
            ++r.collisionCount;
        }
    }
    // Saved before the readings are filled in, so only the counters carry over.
    m_counters = r;

    const double signal = state.modDepth == 0 ? kSignalFullDepth : kSignalTenPercent;
    r.noise = Jitter(kNoise, kNoiseSpread);
    r.signal = rfOn ? Jitter(signal, kSignalSpread) : uint16_t{0};
    r.sl = Jitter(kSl, kSlSpread);
    if (state.channelSelection == 1 || state.channelSelection == 2) {
        r.channel = state.channelSelection;
    } else {
        // Integer division groups the reports by ten: counts 1 to 9 give channel 1, 10 to 19
        // channel 2, 20 to 29 channel 1 again.
        r.channel = static_cast<uint8_t>(1 + (r.inventoryCount / kReportsPerChannel) % 2);
    }
    r.b20Temp = static_cast<uint8_t>(
        std::lround(kAmbient + kB20Swing * std::sin(2 * kPi * nowSeconds / kB20PeriodSeconds)));
    r.paTemp = static_cast<int16_t>(std::lround(m_paTemp));
    return r;
}

}  // namespace talvex::sim
