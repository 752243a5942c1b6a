// The storage rule and the cursor every view shares.

#include "GraphSamples.h"

#include "FrameGeometry.h"

namespace talvex::views {

GraphSamples::~GraphSamples() = default;

void GraphSamples::Clear() {
    ZeroStorage(sampleCount_);
    sampleCount_ = 0;
    ++generation_;
    ++version_;
}

void GraphSamples::SetCursor(bool shown, QPoint point) {
    cursorShown_ = shown;
    if (shown) cursorPoint_ = point;
    ++version_;
}

void GraphSamples::ToggleCursor(QPoint point) {
    SetCursor(!cursorShown_, point);
}

void GraphSamples::FollowPointer(QPoint point) {
    if (cursorShown_) SetCursor(true, point);
}

void GraphSamples::PrepareSamples(int /*first*/, int /*last*/) {}

int GraphSamples::BeginBatch(int count, int* first) {
    const AppendPlan plan = PlanAppend(sampleCount_, count);
    if (!plan.accepted) return 0;
    if (plan.restart) {
        ZeroStorage(sampleCount_);
        ++generation_;
        sampleCount_ = 0;
    }
    *first = plan.first;
    return plan.count;
}

void GraphSamples::CommitBatch(int copied) {
    sampleCount_ += copied;
    ++version_;
}

}  // namespace talvex::views
