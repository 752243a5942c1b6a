#pragma once
// CStaticPa: the PA view's widget (PaGraph.h: its samples and picture).

#include <cstdint>

#include "GraphView.h"
#include "PaGraph.h"

class CStaticPa : public CGraphView {
  public:
    explicit CStaticPa(QWidget* parent = nullptr);
    ~CStaticPa() override;

    /// Appends count PA temperatures and repaints.
    void AddData(int count, const int16_t* paTemp);
    /// Stored PA value i, as filtered by the paints so far.
    int16_t Pa(int i) const { return PaData().Pa(i); }

  private:
    const talvex::views::PaSamples& PaData() const;
};
