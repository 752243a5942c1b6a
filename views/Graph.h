#pragma once
// A graph view without its widget: its samples and the painter that keeps their picture, for
// whatever shows or saves the picture (the window's widget, talvex-render, tests, benches).

#include <memory>

#include "GraphPainter.h"
#include "GraphSamples.h"

namespace talvex::views {

class Graph {
  public:
    virtual ~Graph() = default;
    virtual GraphSamples& Samples() = 0;
    virtual const GraphSamples& Samples() const = 0;
    virtual GraphPainter& Painter() = 0;
    virtual const GraphPainter& Painter() const = 0;
};

/// One view's samples and its painter of them.
template <class SamplesType, class PainterType>
class GraphOf final : public Graph {
  public:
    GraphOf() : painter_(samples_) {}
    GraphOf(const GraphOf&) = delete;
    GraphOf& operator=(const GraphOf&) = delete;

    SamplesType& Samples() override { return samples_; }
    const SamplesType& Samples() const override { return samples_; }
    PainterType& Painter() override { return painter_; }
    const PainterType& Painter() const override { return painter_; }

  private:
    SamplesType samples_;
    PainterType painter_;
};

template <class GraphType>
std::unique_ptr<Graph> MakeGraph() {
    return std::make_unique<GraphType>();
}

}  // namespace talvex::views
