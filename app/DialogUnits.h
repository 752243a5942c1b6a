#pragma once
// Dialog units to pixels. One horizontal unit is a quarter of the dialog font's average character
// width (measured over "A".."Z" "a".."z"), one vertical unit an eighth of its height. A uniform
// scale factor above 1 enlarges the whole layout when the graph controls would otherwise be too
// small for the picture the views draw at fixed pixel positions.

#include <QFont>
#include <QRect>
#include <QSize>
#include <span>

namespace talvex::app {

/// The point size of the dialog font.
inline constexpr int kDialogFontPoints = 9;

class DialogUnits {
  public:
    DialogUnits(double averageCharWidth, double fontHeight, double scale = 1.0)
        : m_baseX(averageCharWidth), m_baseY(fontHeight), m_scale(scale) {}
    /// Base units of a font.
    static DialogUnits FromFont(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    /// MapDialogRect: each of position and size is mapped on its own.
    QRect Map(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }
    QSize MapSize(int cx, int cy) const { return QSize(X(cx), Y(cy)); }

    double BaseX() const { return m_baseX; }
    double BaseY() const { return m_baseY; }
    double Scale() const { return m_scale; }
    DialogUnits Scaled(double scale) const { return DialogUnits(m_baseX, m_baseY, scale); }

  private:
    double m_baseX;
    double m_baseY;
    double m_scale;
};

/// Smallest client area a graph view needs: plot width, and the text line under the plot.
struct GraphNeed {
    int cx, cy;  // dialog units of the control
    int minClientWidth;
    int minClientHeight;
};

/// Pixels the sunken client edge of a graph control takes on each side.
inline constexpr int kClientEdge = 2;

/// The smallest scale (1 or more, in steps of 1/64) at which every graph control's client area
/// holds what its view draws.
double ScaleForGraphs(const DialogUnits& units, const GraphNeed* needs, int count);

/// The client area of a graph control of cx by cy dialog units: inside its sunken edge.
QSize GraphClientSize(const DialogUnits& units, int cx, int cy);

/// A graph control and the smallest client area of the view behind it.
struct ViewNeed {
    int controlId;
    QSize smallestClient;
};

struct DialogTemplate;

/// A template's layout scale: ScaleForGraphs over its graph controls, each holding its view.
/// Every graph control needs exactly one view and every view a graph control of the template;
/// otherwise std::logic_error naming the control (a template and views that do not match).
double TemplateScale(const DialogUnits& units, const DialogTemplate& dialog,
                     std::span<const ViewNeed> views);

/// The main window's layout scale: TemplateScale of its template.
double MainWindowScale(const DialogUnits& units, std::span<const ViewNeed> views);

}  // namespace talvex::app
