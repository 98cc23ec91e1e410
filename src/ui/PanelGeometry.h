#pragma once

#include <span>

#include "registers/RegisterTable.h"

namespace vodaraded {

// Where everything sits on the parameter panel, in pixels of the panel's
// reference grid, drawn for a font 14 pixels high; ParameterPanel scales
// it to the font in use. Ids, ranges and captions come from the register
// metadata.
namespace geometry {

inline constexpr int kReferenceFontHeight = 14;
inline constexpr int kBoxWidth = 45, kBoxHeight = 17, kSpinnerWidth = 20;
inline constexpr int kPanelWidth = 240, kPanelHeight = 265;
// Blank border around the arrangement, so no text meets the window's edge.
inline constexpr int kMargin = 4;

struct Rect {
  int x, y, width, height;
};

// A register's box, in creation order, which is also the tab order.
struct BoxPlace {
  int registerNumber;
  int x, y;
  bool initialFromSent;  // initial text is the sent table's value, else empty

  const RegisterInfo& Info() const { return InfoForRegister(registerNumber); }
};
std::span<const BoxPlace> Boxes();

// The flag toggles' places, by bit of register 16.
std::span<const Rect> TogglePlaces();

struct ButtonPlace {
  int id;
  Rect rect;
  const char* caption;
};
std::span<const ButtonPlace> Buttons();

enum class CaptionKind { kFixed, kParameterSet, kVoltage };
struct CaptionPlace {
  int x, y;
  const char* text;
  int room;  // pixels to the next thing on its row
  CaptionKind kind = CaptionKind::kFixed;
};
std::span<const CaptionPlace> Captions();

// Where the handheld's rows touch, a desktop font's descenders or a check
// box need air: the room added above a place at reference height y.
int LeadingAbove(int y);

// The widest texts the variable captions can take.
inline constexpr const char* kWidestParameterSet = "parameter set: 255";
inline constexpr const char* kWidestVoltage = "-27.8V";

}  // namespace geometry
}  // namespace vodaraded
