// The SNR view's widget.

#include "StaticSnr.h"

using namespace talvex::views;

// Puts the SNR graph into the shared widget; an append stores the records, then requests a
// repaint.
CStaticSnr::CStaticSnr(QWidget* parent) : CGraphView(MakeGraph<SnrGraph>(), parent) {}

CStaticSnr::~CStaticSnr() = default;

const SnrSamples& CStaticSnr::Snr() const {
    // Valid because the constructor builds an SnrGraph.
    return static_cast<const SnrSamples&>(Samples());
}

void CStaticSnr::AddData(int count, const SnrRecord* newRecords) {
    static_cast<SnrSamples&>(Samples()).AddData(count, newRecords);
    RepaintChanges();
}
