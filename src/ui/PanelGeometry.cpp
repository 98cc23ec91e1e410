#include "ui/PanelGeometry.h"

#include <QtGlobal>
#include <array>

#include "ui/CommandIds.h"

namespace vodaraded::geometry {

namespace {

// Caption rows: the first data line sits at h, the others at multiples of
// s = h + 2.
constexpr int kH = kReferenceFontHeight;
constexpr int kS = kH + 2;

// The ACC-mix boxes (19..21) sit on their heading line, after the
// horizontal-offset line, so they take their place in the tab order there.
constexpr std::array<BoxPlace, 26> kBoxes{{
    {1, 99, 14, false},   {6, 147, 14, false},  {11, 195, 14, false},  // Proportional
    {2, 99, 30, false},   {7, 147, 30, false},  {12, 195, 30, false},  // Integral
    {3, 99, 46, false},   {8, 147, 46, false},  {13, 195, 46, false},  // Differential
    {4, 99, 62, true},    {9, 147, 62, true},   {14, 195, 62, true},   // Limiter
    {5, 99, 78, true},    {10, 147, 78, true},  {15, 195, 78, true},   // integral-limit
    {24, 99, 94, false},  {25, 147, 94, false}, {22, 195, 94, false},  // horizontal-offset
    {19, 75, 127, false}, {20, 135, 127, false}, {21, 190, 127, false},  // ACC-mix
    {17, 77, 190, true},  {23, 193, 190, true},                          // Impulse cycle, Throttle idle
    {26, 128, 206, false},                                               // factor for the camera
    {27, 51, 222, false}, {18, 159, 222, false},                         // compass, Low Batt
}};

constexpr std::array<Rect, 5> kToggles{{
    {0, 144, 90, 16}, {90, 144, 96, 16}, {190, 144, 90, 16}, {0, 160, 230, 16}, {0, 176, 160, 16},
}};

constexpr std::array<ButtonPlace, 2> kButtons{{
    {ids::kReadButton, {5, 245, 110, 20}, QT_TRANSLATE_NOOP("Panel", "Read PIC Config")},
    {ids::kWriteButton, {125, 245, 110, 20}, QT_TRANSLATE_NOOP("Panel", "Write PIC Config")},
}};

constexpr std::array<CaptionPlace, 20> kCaptions{{
    {0, 0, QT_TRANSLATE_NOOP("Panel", "parameter set: %1"), 107, CaptionKind::kParameterSet},
    {107, 0, QT_TRANSLATE_NOOP("Panel", "ROLL"), 46},
    {153, 0, QT_TRANSLATE_NOOP("Panel", "PITCH"), 48},
    {201, 0, QT_TRANSLATE_NOOP("Panel", "YAW"), 39},
    {2, kH, QT_TRANSLATE_NOOP("Panel", "Proportional"), 97},
    {2, 2 * kS, QT_TRANSLATE_NOOP("Panel", "Integral"), 97},
    {2, 3 * kS, QT_TRANSLATE_NOOP("Panel", "Differential"), 97},
    {2, 4 * kS, QT_TRANSLATE_NOOP("Panel", "Limiter"), 97},
    {2, 5 * kS, QT_TRANSLATE_NOOP("Panel", "integral-limit"), 97},
    {2, 6 * kS, QT_TRANSLATE_NOOP("Panel", "horizontal-offset"), 97},
    {2, 7 * kS, QT_TRANSLATE_NOOP("Panel", "ACC-mix"), 73},
    {75, 7 * kS, QT_TRANSLATE_NOOP("Panel", "left/right"), 60},
    {135, 7 * kS, QT_TRANSLATE_NOOP("Panel", "fore/aft"), 55},
    {190, 7 * kS, QT_TRANSLATE_NOOP("Panel", "up/down"), 50},
    {2, 12 * kS, QT_TRANSLATE_NOOP("Panel", "Impulse cycle"), 75},
    {128, 12 * kS, QT_TRANSLATE_NOOP("Panel", "Throttle idle"), 65},  // clear of the Impulse-cycle spinner
    {2, 13 * kS, QT_TRANSLATE_NOOP("Panel", "factor for the camera"), 126},
    {2, 14 * kS, QT_TRANSLATE_NOOP("Panel", "compass"), 49},
    {106, 14 * kS, QT_TRANSLATE_NOOP("Panel", "Low Batt"), 53},
    {209, 14 * kS, "%2.1fV", 40, CaptionKind::kVoltage},  // clear of the Low Batt spinner
}};

// The heading line over the first data line (which sits at h, not s), the
// ACC-mix headings over their boxes, those boxes over the first toggles,
// the last toggle over the Impulse-cycle line, and that line's captions
// over the camera box (a translation may hang a descender there).
struct Leading {
  int from, extra;
};
constexpr std::array<Leading, 5> kLeadings{{{kH, 2}, {127, 2}, {144, 2}, {190, 4}, {206, 2}}};

}  // namespace

int LeadingAbove(int y) {
  int extra = 0;
  for (const auto& leading : kLeadings)
    if (y >= leading.from) extra += leading.extra;
  return extra;
}

namespace {

// Every thing on the grid, boxes, toggles, buttons and captions, one by one.
template <typename Visit>
void ForEachPlace(Visit visit) {
  for (const auto& box : kBoxes) visit(Rect{box.x, box.y, kBoxWidth, kBoxHeight});
  for (const auto& toggle : kToggles) visit(toggle);
  for (const auto& button : kButtons) visit(button.rect);
  for (const auto& caption : kCaptions) visit(caption.Place());
}

bool SameRow(const Rect& a, const Rect& b) { return a.y < b.y + b.height && b.y < a.y + a.height; }

}  // namespace

bool EndsItsRow(const Rect& place) {
  bool last = true;
  ForEachPlace([&](const Rect& other) { last = last && !(SameRow(place, other) && other.x > place.x); });
  return last;
}

std::optional<int> EdgeBefore(const Rect& place) {
  std::optional<int> edge;
  ForEachPlace([&](const Rect& other) {
    const int right = other.x + other.width;
    if (SameRow(place, other) && right <= place.x) edge = std::max(edge.value_or(right), right);
  });
  return edge;
}

std::span<const BoxPlace> Boxes() { return kBoxes; }
std::span<const Rect> TogglePlaces() { return kToggles; }
std::span<const ButtonPlace> Buttons() { return kButtons; }
std::span<const CaptionPlace> Captions() { return kCaptions; }

}  // namespace vodaraded::geometry
