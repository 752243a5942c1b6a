// The PA view's widget.

#include "StaticPa.h"

using namespace talvex::views;

// Puts the PA graph into the shared widget; an append stores the values, then requests a repaint.
CStaticPa::CStaticPa(QWidget* parent) : CGraphView(MakeGraph<PaGraph>(), parent) {}

CStaticPa::~CStaticPa() = default;

const PaSamples& CStaticPa::PaData() const {
    // Valid because the constructor builds a PaGraph.
    return static_cast<const PaSamples&>(Samples());
}

void CStaticPa::AddData(int count, const int16_t* paTemp) {
    static_cast<PaSamples&>(Samples()).AddData(count, paTemp);
    RepaintChanges();
}
