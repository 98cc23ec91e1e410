#include <gtest/gtest.h>

#include <QFont>

#include "registers/RegisterTable.h"
#include "ui/ParameterPanel.h"

namespace vodaraded {
namespace {

// At the default font and at a clearly larger one, every caption fits its
// cell, sits on the row of its boxes, and no toggle or button text is cut.
TEST(PanelLayout, CaptionsFitAndSitBesideTheirBoxes) {
  RegisterSet registers;
  registers.ApplyDefaults();
  registers.parameterSet = 255;
  registers.working.Set(18, -128);
  for (double factor : {1.0, 1.6, 2.2}) {
    ParameterPanel panel(registers, nullptr);
    QFont font = panel.font();
    font.setPointSizeF(font.pointSizeF() * factor);
    panel.setFont(font);
    SCOPED_TRACE(factor);
    QFontMetrics metrics(font);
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
        if (place.text == text) return place.area;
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
    // The panel holds everything.
    for (auto* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(QRect(QPoint(0, 0), panel.size()).contains(child->geometry())) << child->objectName().toStdString();
  }
}

}  // namespace
}  // namespace vodaraded
