#include "ui/PanelGeometry.h"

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
    {ids::kReadButton, {5, 245, 110, 20}, "Read PIC Config"},
    {ids::kWriteButton, {125, 245, 110, 20}, "Write PIC Config"},
}};

constexpr std::array<CaptionPlace, 20> kCaptions{{
    {0, 0, "parameter set: %d", 107, CaptionKind::kParameterSet},
    {107, 0, "ROLL", 46},
    {153, 0, "PITCH", 48},
    {201, 0, "YAW", 39},
    {2, kH, "Proportional", 97},
    {2, 2 * kS, "Integral", 97},
    {2, 3 * kS, "Differential", 97},
    {2, 4 * kS, "Limiter", 97},
    {2, 5 * kS, "integral-limit", 97},
    {2, 6 * kS, "horizontal-offset", 97},
    {2, 7 * kS, "ACC-mix", 73},
    {75, 7 * kS, "left/right", 60},
    {135, 7 * kS, "fore/aft", 55},
    {190, 7 * kS, "up/down", 50},
    {2, 12 * kS, "Impulse cycle", 75},
    {128, 12 * kS, "Throttle idle", 65},  // clear of the Impulse-cycle spinner
    {2, 13 * kS, "factor for the camera", 126},
    {2, 14 * kS, "compass", 49},
    {106, 14 * kS, "Low Batt", 53},
    {209, 14 * kS, "%2.1fV", 40, CaptionKind::kVoltage},  // clear of the Low Batt spinner
}};

// The heading line over the first data line (which sits at h, not s), the
// ACC-mix headings over their boxes, those boxes over the first toggles, and
// the last toggle over the Impulse-cycle line.
struct Leading {
  int from, extra;
};
constexpr std::array<Leading, 4> kLeadings{{{kH, 2}, {127, 2}, {144, 2}, {190, 4}}};

}  // namespace

int LeadingAbove(int y) {
  int extra = 0;
  for (const auto& leading : kLeadings)
    if (y >= leading.from) extra += leading.extra;
  return extra;
}

std::span<const BoxPlace> Boxes() { return kBoxes; }
std::span<const Rect> TogglePlaces() { return kToggles; }
std::span<const ButtonPlace> Buttons() { return kButtons; }
std::span<const CaptionPlace> Captions() { return kCaptions; }

}  // namespace vodaraded::geometry
