#pragma once
// CStaticPa: the power amplifier's temperature as an orange bar per report (spike-filtered in
// the storage). Plot 100 px high, baseline y = 80, "Scale:50度", title "PA".

#include <array>
#include <cstdint>

#include "GraphView.h"

class CStaticPa : public CGraphView {
  public:
    explicit CStaticPa(QWidget* parent = nullptr);
    ~CStaticPa() override;

    /// Appends count PA temperatures and repaints.
    void AddData(int count, const int16_t* paTemp);
    /// Stored PA value i, as filtered by the paints so far.
    int16_t Pa(int i) const { return paSamples[static_cast<size_t>(i)]; }

  protected:
    void ZeroStorage(int used) override;
    void PrepareSamples(int first, int last) override;
    void DrawSample(talvex::views::Canvas& canvas, int i, int x) const override;
    SampleReach Reach() const override;
    QString CursorReadout(int k) const override;
    QString IdleReadout() const override;

  private:
    std::array<int16_t, talvex::views::kStorageSize> paSamples{};
};
