#pragma once
// The PA view without its widget: the power amplifier's temperature as an orange bar per report
// (spike-filtered in the storage). Plot 100 px high, baseline y = 80, "Scale:50度", title "PA".

#include <array>
#include <cstdint>

#include "Graph.h"

namespace talvex::views {

class PaSamples final : public GraphSamples {
  public:
    /// Appends count PA temperatures.
    void AddData(int count, const int16_t* paTemp);
    /// Stored PA value i, as filtered by the paints so far.
    int16_t Pa(int i) const { return m_pa[static_cast<size_t>(i)]; }
    /// PA value k as the filter leaves it once every stored entry has been through it.
    int16_t FilteredPa(int k) const;

    void PrepareSamples(int first, int last) override;

  protected:
    void ZeroStorage(int used) override;

  private:
    std::array<int16_t, kStorageSize> m_pa{};
};

class PaPainter final : public GraphPainter {
  public:
    explicit PaPainter(PaSamples& samples);

  protected:
    void DrawSample(Canvas& canvas, int i, int x) const override;
    SampleReach Reach() const override;
    QString CursorReadout(int k) const override;
    QString IdleReadout() const override;
    bool IdleReadoutIsFixed() const override { return true; }

  private:
    const PaSamples& m_samples;
};

using PaGraph = GraphOf<PaSamples, PaPainter>;

}  // namespace talvex::views
