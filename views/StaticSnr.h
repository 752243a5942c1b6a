#pragma once
// CStaticSnr: the SNR view's widget (SnrGraph.h: its samples and picture).

#include "GraphView.h"
#include "SnrGraph.h"

class CStaticSnr : public CGraphView {
  public:
    explicit CStaticSnr(QWidget* parent = nullptr);
    ~CStaticSnr() override;

    /// Appends count records (the append-and-restart rule) and repaints.
    void AddData(int count, const SnrRecord* newRecords);
    /// Stored record i (0 .. 4095).
    const SnrRecord& Record(int i) const { return Snr().Record(i); }

  private:
    const talvex::views::SnrSamples& Snr() const;
};
