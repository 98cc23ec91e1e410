#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QStaticText>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "registers/RegisterTable.h"
#include "session/Outcomes.h"
#include "ui/RegisterBox.h"

namespace vodaraded {

// A flag toggle that does not mark itself: a click only reports the
// command, and the program sets the mark from the register's bit.
class FlagToggle : public QCheckBox {
  Q_OBJECT
 public:
  FlagToggle(int toggleId, const QString& caption, QWidget* parent);

 protected:
  void nextCheckState() override {}
};

// The one panel of the main window: painted captions, the register boxes,
// the flag toggles and the Read and Write buttons, laid out on the panel's
// reference grid scaled to the font in use, its columns wider where a text
// in this font and language needs more room.
class ParameterPanel : public QWidget {
  Q_OBJECT
 public:
  // The panel shows `registers`, which outlive it; the window changes
  // them, and the panel offers the edits (EditedByBox, EditedByToggle).
  ParameterPanel(const RegisterSet& registers, QWidget* parent);

  // Box texts as at window creation: the sent table's value for the boxes
  // that show one, the others empty.
  void SetInitialTexts();
  // The working table as a box change or a toggle press would leave it; the
  // caller makes it the working table.
  std::optional<RegisterTable> EditedByBox(int boxId) const;
  std::optional<RegisterTable> EditedByToggle(int toggleId) const;
  // Brings every box and toggle to the working table. A box that already
  // shows its register's value is left as it is, with its cursor and its
  // own undo, unless `everyBox` asks for the value's own text everywhere
  // (an empty box then shows 0). Setting a box here reports no change.
  void ShowWorking(bool everyBox);
  // Writes the working table into every box and toggle.
  void RefreshPanel() { ShowWorking(true); }
  void RecolourBoxes();
  // The registers' values as the boxes show them, before they take their
  // low eight bits (200 typed is 200, not -56); as held where no box is.
  EnteredValues Entered() const;

  RegisterBox* Box(int boxId) const;
  FlagToggle* Toggle(int toggleId) const;
  QPushButton* Button(int buttonId) const;
  const std::vector<RegisterBox*>& Boxes() const { return boxOrder_; }

  // Where each caption is drawn and the room it has; for layout checks.
  struct CaptionPlace {
    QString text;
    QRect area;  // the caption's cell, cleared before drawing
    int textWidth;
  };
  std::vector<CaptionPlace> Captions() const;

  // Called after every paint; the main window keeps the desktop awake there.
  void SetPaintedHook(std::function<void()> hook) { painted_ = std::move(hook); }

 signals:
  void Command(int id);
  // A box's context menu asked for the history of its register's value.
  void ValueHistoryAsked(int registerNumber);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Layout();
  void Recolour(RegisterBox& box, int registerNumber);
  // Where a place on the reference grid lands: across, its column's
  // position (see Columns in the .cpp), down and lengths, the font's scale.
  int ColumnX(int reference) const;
  int Y(int reference) const;
  int Left(int x) const;
  int Width(int x, int width) const;
  int Top(int y) const;

  // Each caption's text laid out once for the screen, and measured once:
  // its widest text at every layout, the text it shows when that changes.
  struct Measured {
    QString text;
    int width = 0;
  };
  struct Shown {
    Measured measured;
    QStaticText layout;
  };
  std::vector<Measured> widest_;    // by caption, in this font
  mutable std::vector<Shown> shown_;  // by caption, as last asked for

  const RegisterSet& registers_;
  std::map<int, RegisterBox*> boxes_;
  std::vector<RegisterBox*> boxOrder_;
  std::map<int, FlagToggle*> toggles_;
  std::map<int, QPushButton*> buttons_;
  double scale_ = 1.0;
  std::vector<std::pair<int, double>> columns_;  // reference x -> pixels, at the edges of things
  std::function<void()> painted_;
  bool showing_ = false;  // ShowWorking is setting box texts
};

}  // namespace vodaraded
