// The storage rule and the cursor every view shares.

#include "GraphSamples.h"

#include "FrameGeometry.h"

namespace talvex::views {

GraphSamples::~GraphSamples() = default;

void GraphSamples::Clear() {
    // Runs before the reset because sampleCount says how many entries are in use; a count of 0
    // would leave old samples behind.
    ZeroStorage(sampleCount);
    sampleCount = 0;
    ++m_generation;
    ++m_version;
}

void GraphSamples::SetCursor(bool shown, QPoint point) {
    cursorShown = shown;
    if (shown) cursorPoint = point;
    ++m_version;
}

void GraphSamples::ToggleCursor(QPoint point) {
    SetCursor(!cursorShown, point);
}

void GraphSamples::FollowPointer(QPoint point) {
    if (cursorShown) SetCursor(true, point);
}

void GraphSamples::PrepareSamples(int /*first*/, int /*last*/) {}

// Leaves *first unwritten when the batch is refused. A restart raises only the generation here;
// the version, which keys the painter's cached read-out, waits for CommitBatch.
int GraphSamples::BeginBatch(int count, int* first) {
    const AppendPlan plan = PlanAppend(sampleCount, count);
    if (!plan.accepted) return 0;
    if (plan.restart) {
        ZeroStorage(sampleCount);
        ++m_generation;
        sampleCount = 0;
    }
    *first = plan.first;
    return plan.count;
}

void GraphSamples::CommitBatch(int copied) {
    // Counted only after copying, so SampleCount() never covers entries still unwritten.
    sampleCount += copied;
    ++m_version;
}

}  // namespace talvex::views
