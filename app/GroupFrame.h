#pragma once
// A group box as the dialog draws it: an etched frame whose top edge runs through the middle of
// the title line, the title at the top left on the window colour. It holds no children and lets
// every mouse event through to the controls that lie inside it.

#include <QString>
#include <QWidget>

namespace talvex::app {

class CGroupFrame : public QWidget {
  public:
    CGroupFrame(const QString& title, QWidget* parent);
    QString Title() const { return m_title; }
    void SetTitle(const QString& title) {
        m_title = title;
        update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_title;
};

}  // namespace talvex::app
