#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QStyle>
#include <QStyleOptionButton>
#include <tuple>
#include <vector>

#include "registers/RegisterTable.h"
#include "ui/ParameterPanel.h"
#include "ui/WindowLanguage.h"

namespace vodaraded {
namespace {

// The panel with its widest captions, in the source texts and under each
// catalog, at the default font and at clearly larger ones (how many times
// the default size).
using Language = std::tuple<const char*, double>;
class PanelLayout : public ::testing::TestWithParam<Language> {
 protected:
  PanelLayout() {
    registers.ApplyDefaults();
    registers.parameterSet = 255;
    registers.working.Set(18, -128);
    QFont font = panel.font();
    font.setPointSizeF(font.pointSizeF() * std::get<double>(GetParam()));
    panel.setFont(font);
  }

  WindowLanguage language;
  const bool spoken = !language.Use(QLocale(QString::fromLatin1(std::get<const char*>(GetParam())))).isEmpty();
  RegisterSet registers;
  ParameterPanel panel{registers, nullptr};
};

// Every caption fits its cell and sits on the row of its boxes, and no
// toggle, button or value is cut.
TEST_P(PanelLayout, CaptionsFitAndSitBesideTheirBoxes) {
  const QFontMetrics metrics(panel.font());
  for (const auto& place : panel.Captions()) {
    EXPECT_LE(place.textWidth, place.area.width()) << place.text.toStdString();
    // Nothing else starts inside a caption's cell.
    for (auto* box : panel.Boxes())
      EXPECT_FALSE(box->geometry().intersects(place.area.adjusted(0, 2, -1, -2)))
          << place.text.toStdString() << " / box " << box->BoxId();
  }
  // Row captions line up with their boxes: "Limiter" with box 1012,
  // "compass" with box 1027, within a few pixels.
  auto caption = [&](const char* text) {
    for (const auto& place : panel.Captions())
      if (place.text == QCoreApplication::translate("Panel", text)) return place.area;
    ADD_FAILURE() << text;
    return QRect();
  };
  EXPECT_NEAR(caption("Limiter").center().y(), panel.Box(1012)->geometry().center().y(), metrics.height() / 3);
  EXPECT_NEAR(caption("compass").center().y(), panel.Box(1027)->geometry().center().y(), metrics.height() / 3);
  EXPECT_NEAR(caption("Throttle idle").center().y(), panel.Box(1025)->geometry().center().y(), metrics.height() / 3);
  for (const auto& flag : Flags()) {
    auto* toggle = panel.Toggle(flag.toggleId);
    EXPECT_GE(toggle->width(), toggle->sizeHint().width()) << flag.toggleId;
  }
  for (int id : {1002, 1030}) EXPECT_GE(panel.Button(id)->width(), panel.Button(id)->sizeHint().width());
  // The widest value, bold as it always differs from the last written one,
  // shows whole: a box that cannot hold it scrolls its start away.
  registers.working.Set(1, -128);
  panel.RefreshPanel();
  auto* box = panel.Box(1003);
  ASSERT_TRUE(box->font().bold());
  box->grab();  // the line edit scrolls while it paints
  EXPECT_EQ(box->cursorPositionAt(QPoint(box->textMargins().left() + 3, box->height() / 2)), 0);
  // The panel holds everything.
  for (auto* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(QRect(QPoint(0, 0), panel.size()).contains(child->geometry())) << child->objectName().toStdString();
}

// What the eye sees of each thing on the panel: the ink of a caption, the
// mark and ink of a toggle, the frame of a box or button.
struct Piece {
  std::string name;
  QRect rect;
  bool box = false;
};

QRect Ink(const QFontMetrics& metrics, const QString& text, QPoint lineTop) {
  return metrics.tightBoundingRect(text).translated(lineTop.x(), lineTop.y() + metrics.ascent());
}

std::vector<Piece> Pieces(const ParameterPanel& panel) {
  QFontMetrics metrics(panel.font());
  std::vector<Piece> pieces;
  for (const auto& place : panel.Captions())
    pieces.push_back({place.text.toStdString(), Ink(metrics, place.text, place.area.topLeft())});
  for (auto* box : panel.Boxes()) pieces.push_back({"box " + std::to_string(box->BoxId()), box->geometry(), true});
  for (const auto& flag : Flags()) {
    auto* toggle = panel.Toggle(flag.toggleId);
    QStyleOptionButton option;
    option.initFrom(toggle);
    option.text = toggle->text();
    const QStyle* style = toggle->style();
    QRect mark = style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toggle);
    QRect label = style->subElementRect(QStyle::SE_CheckBoxContents, &option, toggle);
    // The label's line is centred in its area.
    QPoint lineTop(label.left(), label.top() + (label.height() - metrics.height()) / 2);
    pieces.push_back({toggle->text().toStdString(),
                      mark.united(Ink(metrics, toggle->text(), lineTop)).translated(toggle->pos())});
  }
  for (int id : {1002, 1030}) pieces.push_back({"button " + std::to_string(id), panel.Button(id)->geometry()});
  return pieces;
}

// Blank pixels between two spans, negative when they overlap.
int Blank(int firstStart, int firstEnd, int secondStart, int secondEnd) {
  return std::max(secondStart - firstEnd, firstStart - secondEnd) - 1;
}

// Text keeps clear of the window's edges, a letter's width from anything
// beside it on its row, and two blank lines from the rows above and below,
// where a descender would otherwise touch. The boxes' shared edges are the
// grid itself.
TEST_P(PanelLayout, NothingTouchesItsNeighbours) {
  const QFontMetrics metrics(panel.font());
  const int beside = metrics.averageCharWidth(), edge = metrics.averageCharWidth() / 2, above = 2;
  const auto pieces = Pieces(panel);
  for (const auto& piece : pieces) {
    EXPECT_GE(piece.rect.left(), edge) << piece.name;
    EXPECT_GE(piece.rect.top(), edge) << piece.name;
    EXPECT_LE(piece.rect.right(), panel.width() - 1 - edge) << piece.name;
    EXPECT_LE(piece.rect.bottom(), panel.height() - 1 - edge) << piece.name;
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      const Piece &a = pieces[i], &b = pieces[j];
      if (a.box && b.box) continue;
      const int across = Blank(a.rect.left(), a.rect.right(), b.rect.left(), b.rect.right());
      const int down = Blank(a.rect.top(), a.rect.bottom(), b.rect.top(), b.rect.bottom());
      if (down < 0) {
        EXPECT_GE(across, beside) << a.name << " / " << b.name;
      } else if (across < 0) {
        EXPECT_GE(down, above) << a.name << " / " << b.name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, PanelLayout,
                         ::testing::Combine(::testing::Values("C", "en_US", "fr_FR"), ::testing::Values(1.0, 1.6, 2.2)));

}  // namespace
}  // namespace vodaraded
