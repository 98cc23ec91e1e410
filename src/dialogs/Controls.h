#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QWidget>

namespace vodaraded {

// Every control that has an id carries it as its object name ("id1031"), so
// the dispatch and the tests find controls by the same ids.
inline QString ControlName(int id) { return QStringLiteral("id%1").arg(id); }

template <typename T = QWidget>
T* FindControl(const QWidget* parent, int id) {
  return parent->findChild<T*>(ControlName(id));
}

// Dialog templates are laid out in dialog units: a quarter of the font's
// average character width across, an eighth of its height down.
class DialogUnits {
 public:
  explicit DialogUnits(const QFontMetrics& metrics)
      : charWidth_(metrics.averageCharWidth()), charHeight_(metrics.height()) {}
  int X(int units) const { return (units * charWidth_ + 2) / 4; }
  int Y(int units) const { return (units * charHeight_ + 4) / 8; }
  QRect Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }

 private:
  int charWidth_;
  int charHeight_;
};

}  // namespace vodaraded
