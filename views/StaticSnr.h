#pragma once
// CStaticSnr: one stacked bar per report (noise yellow from the baseline, signal cyan from its
// top, SL red above it) with the latest counters and the UID success rate in the read-out.
// Plot 200 px high, baseline y = 180, "Scale:250mv", title "Snr". While no record is stored
// there is neither cross-hair nor read-out, even with the cursor on.

#include <array>

#include "GraphView.h"
#include "ReportLayout.h"

class CStaticSnr : public CGraphView {
  public:
    explicit CStaticSnr(QWidget* parent = nullptr);
    ~CStaticSnr() override;

    /// Appends count records (the append-and-restart rule of the frame) and repaints.
    void AddData(int count, const SnrRecord* newRecords);
    /// Stored record i (0 .. 4095).
    const SnrRecord& Record(int i) const { return records[static_cast<size_t>(i)]; }

  protected:
    void ZeroStorage(int used) override;
    void DrawSample(talvex::views::Canvas& canvas, int i, int x) const override;
    SampleReach Reach() const override;
    QString CursorReadout(int k) const override;
    QString IdleReadout() const override;

  private:
    const SnrRecord& Latest() const { return Record(sampleCount - 1); }

    std::array<SnrRecord, talvex::views::kStorageSize> records{};
};
