#pragma once

#include <optional>
#include <span>

#include "registers/RegisterTable.h"

namespace vodaraded {

// Where everything sits on the parameter panel, in pixels of the panel's
// reference grid, drawn for a font 14 pixels high; ParameterPanel scales
// it to the font in use. Ids and ranges come from the register metadata;
// the captions here are source texts, shown translated (context "Panel").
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

  Rect Place() const { return {x, y, room, kReferenceFontHeight}; }
};
std::span<const CaptionPlace> Captions();

// Where the handheld's rows touch, a desktop font's descenders or a check
// box need air: the room added above a place at reference height y.
int LeadingAbove(int y);

// Nothing follows it on its row, so it may reach past its place.
bool EndsItsRow(const Rect& place);
// The right edge of the nearest thing before it on its row, if any.
std::optional<int> EdgeBefore(const Rect& place);

// The widest values the variable captions can show.
inline constexpr int kHighestParameterSet = 255;
inline constexpr const char* kWidestVoltage = "-27.8V";

}  // namespace geometry
}  // namespace vodaraded
