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
    GraphOf() : m_painter(m_samples) {}
    GraphOf(const GraphOf&) = delete;
    GraphOf& operator=(const GraphOf&) = delete;

    SamplesType& Samples() override { return m_samples; }
    const SamplesType& Samples() const override { return m_samples; }
    PainterType& Painter() override { return m_painter; }
    const PainterType& Painter() const override { return m_painter; }

  private:
    SamplesType m_samples;
    PainterType m_painter;
};

template <class GraphType>
std::unique_ptr<Graph> MakeGraph() {
    return std::make_unique<GraphType>();
}

}  // namespace talvex::views
