#pragma once
// The measurement readings of a running test: noise, signal and SL with jitter, counters that
// only grow (one inventory per report, UIDs read at the chosen success rate), the active channel
// switching between 1 and 2 when the channel selection is automatic, a B20 temperature drifting
// slowly around 25 degrees, and a PA temperature that warms while RF is on and cools when off.

#include <cstdint>
#include <random>

#include "ReaderState.h"
#include "SimFrames.h"

namespace talvex::sim {

class ReportGenerator {
  public:
    ReportGenerator(double uidSuccessRate, uint32_t seed);

    /// The next report's fields at nowSeconds (monotonic); inventoryCount is its sequence number.
    ReportFields Next(const ReaderState& state, double nowSeconds);

    static constexpr int kReportsPerChannel = 10;  // automatic selection switches this often
    static constexpr double kAmbient = 25.0;
    static constexpr double kPaWarm = 48.0;          // where the PA settles with RF on
    static constexpr double kPaTimeConstant = 40.0;  // seconds

  private:
    uint16_t Jitter(double centre, double spread);
    std::mt19937 m_random;
    std::bernoulli_distribution m_uidOk;
    ReportFields m_counters{};
    double m_paTemp = kAmbient;
    double m_lastSeconds = 0;
};

}  // namespace talvex::sim
