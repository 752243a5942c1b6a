#pragma once
// The SNR view without its widget: one stacked bar per report (noise yellow from the baseline,
// signal cyan from its top, SL red above it) with the latest counters and the UID success rate
// in the read-out. Plot 200 px high, baseline y = 180, "Scale:250mv", title "Snr". While no
// record is stored there is neither cross-hair nor read-out, even with the cursor on.

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Graph.h"
#include "ReportLayout.h"

namespace talvex::views {

class SnrSamples final : public GraphSamples {
  public:
    /// Appends count records (the append-and-restart rule).
    void AddData(int count, const SnrRecord* newRecords);
    /// Stored record i (0 .. 4095).
    const SnrRecord& Record(int i) const { return m_records.get()[static_cast<size_t>(i)]; }
    /// The last record stored (record 0 while none is).
    const SnrRecord& Latest() const { return Record(std::max(SampleCount() - 1, 0)); }

  protected:
    void ZeroStorage(int used) override;

  private:
    struct Free {
        void operator()(SnrRecord* records) const { std::free(records); }
    };
    // Zeroed by calloc, which leaves memory fresh from the system unwritten: the pages of
    // entries never stored (the window stores up to 1,000 of the 4,096) are not resident.
    static std::unique_ptr<SnrRecord, Free> ZeroedStorage();
    std::unique_ptr<SnrRecord, Free> m_records = ZeroedStorage();
};

class SnrPainter final : public GraphPainter {
  public:
    explicit SnrPainter(SnrSamples& samples);

  protected:
    void DrawSample(Canvas& canvas, int i, int x) const override;
    SampleReach Reach() const override;
    QString CursorReadout(int k) const override;
    QString IdleReadout() const override;

  private:
    const SnrSamples& m_samples;
};

using SnrGraph = GraphOf<SnrSamples, SnrPainter>;

}  // namespace talvex::views
