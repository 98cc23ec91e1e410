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

// Text from outside (a note, a port's name) with its control characters
// shown as the pictures of control characters, so that none of them can
// break a line or a cell, and a tab or an escape shows for what it is.
inline QString Visible(const QString& text) {
  QString shown = text;
  for (QChar& c : shown) {
    const char16_t code = c.unicode();
    if (code < 0x20)
      c = QChar(static_cast<char16_t>(0x2400 + code));
    else if (code == 0x7f)
      c = QChar(u'\u2421');
    else if (code >= 0x80 && code < 0xa0)
      c = QChar(u'\ufffd');
  }
  return shown;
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
