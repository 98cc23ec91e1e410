#include "ui/ParameterPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "dialogs/Controls.h"
#include "registers/CommandIds.h"

namespace vodaraded {

namespace {

// Caption rows at the reference font: the first data line sits at h, the
// others at multiples of s = h + 2.
constexpr int kH = ParameterPanel::kReferenceFontHeight;
constexpr int kS = kH + 2;

enum class CaptionKind { kFixed, kParameterSet, kVoltage };

struct CaptionSpec {
  int x, y;
  const char* text;
  int room;  // reference pixels to the next thing on its row
  CaptionKind kind = CaptionKind::kFixed;
};

const CaptionSpec kCaptions[] = {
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
    {125, 12 * kS, "Throttle idle", 68},
    {2, 13 * kS, "factor for the camera", 126},
    {2, 14 * kS, "compass", 49},
    {106, 14 * kS, "Low Batt", 53},
    {206, 14 * kS, "%2.1fV", 34, CaptionKind::kVoltage},
};

// The widest texts the variable captions can take.
constexpr const char* kWidestParameterSet = "parameter set: 255";
constexpr const char* kWidestVoltage = "-27.8V";

struct ControlSpec {
  int id;
  int x, y, width, height;
  const char* caption;
};

// Toggle places by bit; ids and captions come from the flag table.
struct TogglePlace {
  int x, y, width, height;
};
constexpr TogglePlace kTogglePlaces[] = {
    {0, 144, 90, 16}, {90, 144, 96, 16}, {190, 144, 90, 16}, {0, 160, 230, 16}, {0, 176, 160, 16},
};

const ControlSpec kButtons[] = {
    {ids::kReadButton, 5, 245, 110, 20, "Read PIC Config"},
    {ids::kWriteButton, 125, 245, 110, 20, "Write PIC Config"},
};

constexpr int kBoxWidth = 45, kBoxHeight = 17, kSpinnerWidth = 20;
constexpr int kPanelWidth = 240, kPanelHeight = 265;

QString CaptionText(const CaptionSpec& caption, const RegisterSet& registers) {
  switch (caption.kind) {
    case CaptionKind::kParameterSet: return QStringLiteral("parameter set: %1").arg(registers.parameterSet);
    case CaptionKind::kVoltage:
      return QString::fromStdString(VoltageCaption(registers.working.Get(kBatteryRegister)));
    case CaptionKind::kFixed: break;
  }
  return QString::fromLatin1(caption.text);
}

}  // namespace

FlagToggle::FlagToggle(int toggleId, const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  setObjectName(ControlName(toggleId));
}

ParameterPanel::ParameterPanel(const RegisterSet& registers, QWidget* parent)
    : QWidget(parent), registers_(registers) {
  setObjectName(QStringLiteral("ParameterPanel"));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);

  for (const auto& layout : BoxCreationOrder()) {
    const RegisterInfo& info = layout.Info();
    auto* box = new RegisterBox(info.boxId, info.low, info.high, this);
    boxes_[info.boxId] = box;
    boxOrder_.push_back(box);
    connect(box, &QLineEdit::textChanged, this, [this, id = info.boxId] { emit Command(id); });
  }
  for (const auto& flag : Flags()) {
    auto* toggle = new FlagToggle(flag.toggleId, QString::fromLatin1(flag.captionAtCreation), this);
    toggles_[flag.toggleId] = toggle;
    connect(toggle, &QCheckBox::clicked, this, [this, id = flag.toggleId] { emit Command(id); });
  }
  for (const auto& spec : kButtons) {
    auto* button = new QPushButton(QString::fromLatin1(spec.caption), this);
    button->setObjectName(ControlName(spec.id));
    button->setAutoDefault(false);
    buttons_[spec.id] = button;
    connect(button, &QPushButton::clicked, this, [this, id = spec.id] { emit Command(id); });
  }
  Layout();
}

int ParameterPanel::X(int reference) const { return static_cast<int>(std::lround(reference * scaleX_)); }
int ParameterPanel::Y(int reference) const { return static_cast<int>(std::lround(reference * scaleY_)); }

void ParameterPanel::Layout() {
  QFontMetrics metrics(font());
  scaleY_ = static_cast<double>(metrics.height()) / kH;
  // Widen the grid where a caption, toggle or button would not fit its room
  // in this font, so every text stays whole and beside its box.
  double needed = scaleY_;
  for (const auto& caption : kCaptions) {
    const char* widest = caption.kind == CaptionKind::kParameterSet ? kWidestParameterSet
                         : caption.kind == CaptionKind::kVoltage    ? kWidestVoltage
                                                                    : caption.text;
    needed = std::max(needed, (metrics.horizontalAdvance(QString::fromLatin1(widest)) + 3.0) / caption.room);
  }
  for (const auto& flag : Flags())
    needed = std::max(needed, static_cast<double>(toggles_.at(flag.toggleId)->sizeHint().width()) /
                                  kTogglePlaces[flag.bit].width);
  for (const auto& spec : kButtons)
    needed = std::max(needed, static_cast<double>(buttons_.at(spec.id)->sizeHint().width()) / spec.width);
  // Room for "-128" beside the spinner.
  needed = std::max(needed, (metrics.horizontalAdvance(QStringLiteral("-128")) + 6.0) / (kBoxWidth - kSpinnerWidth));
  scaleX_ = needed;

  for (const auto& layout : BoxCreationOrder()) {
    auto* box = boxes_.at(layout.Info().boxId);
    box->setGeometry(X(layout.x), Y(layout.y), X(kBoxWidth), Y(kBoxHeight));
    box->SetSpinnerWidth(X(kSpinnerWidth));
  }
  int right = X(kPanelWidth), bottom = Y(kPanelHeight);
  for (const auto& flag : Flags()) {
    const TogglePlace& place = kTogglePlaces[flag.bit];
    QRect area(X(place.x), Y(place.y), X(place.width), Y(place.height));
    toggles_.at(flag.toggleId)->setGeometry(area);
    right = std::max(right, area.right() + 1);
  }
  for (const auto& spec : kButtons) {
    auto* button = buttons_.at(spec.id);
    QRect area(X(spec.x), Y(spec.y), X(spec.width), std::max(Y(spec.height), button->sizeHint().height()));
    button->setGeometry(area);
    bottom = std::max(bottom, area.bottom() + 1 + Y(4));
  }
  setFixedSize(right, bottom);
}

void ParameterPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) Layout();
  QWidget::changeEvent(event);
}

std::vector<ParameterPanel::CaptionPlace> ParameterPanel::Captions() const {
  QFontMetrics metrics(font());
  std::vector<CaptionPlace> places;
  for (const auto& caption : kCaptions) {
    QString text = CaptionText(caption, registers_);
    places.push_back({text, QRect(X(caption.x), Y(caption.y), X(caption.room), metrics.height()),
                      metrics.horizontalAdvance(text)});
  }
  return places;
}

void ParameterPanel::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  {
    QPainter painter(this);
    painter.setPen(Qt::black);
    for (const auto& place : Captions()) {
      // Clearing the whole cell first leaves no trace of a longer old text.
      painter.fillRect(place.area, Qt::white);
      painter.drawText(place.area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, place.text);
    }
  }
  if (painted_) painted_();
}

void ParameterPanel::SetInitialTexts() {
  for (const auto& layout : BoxCreationOrder())
    if (layout.initialFromSent)
      boxes_.at(layout.Info().boxId)->setText(QString::number(registers_.sent.Get(layout.registerNumber)));
}

void ParameterPanel::BoxChanged(int boxId, RegisterSet& registers) {
  auto number = RegisterForBox(boxId);
  auto* box = Box(boxId);
  if (!number || !box) return;
  registers.working.Set(*number, box->Value());
  box->SetAgreesWithSent(registers.working.Get(*number) == registers.sent.Get(*number));
  update();  // the voltage caption follows register 18
}

void ParameterPanel::TogglePressed(int toggleId, RegisterSet& registers) {
  auto bit = BitForToggle(toggleId);
  auto* toggle = Toggle(toggleId);
  if (!bit || !toggle) return;
  int flags = static_cast<std::uint8_t>(registers.working.Get(kFlagsRegister)) ^ (1 << *bit);
  registers.working.Set(kFlagsRegister, flags);
  bool set = (flags >> *bit) & 1;
  toggle->setChecked(set);
  toggle->setText(QString::fromLatin1(FlagCaption(Flags()[static_cast<std::size_t>(*bit)], set)));
  update();
}

void ParameterPanel::RefreshPanel() {
  const RegisterTable& working = registers_.working;
  for (int n = 1; n <= 15; ++n) Box(*BoxForRegister(n))->setText(QString::number(working.Get(n)));
  int flags = static_cast<std::uint8_t>(working.Get(kFlagsRegister));
  for (const auto& flag : Flags()) {
    bool set = (flags >> flag.bit) & 1;
    auto* toggle = Toggle(flag.toggleId);
    toggle->setChecked(set);
    toggle->setText(QString::fromLatin1(FlagCaption(flag, set)));
  }
  for (int n : {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}) Box(*BoxForRegister(n))->setText(QString::number(working.Get(n)));
  RecolourBoxes();
  update();
}

void ParameterPanel::RecolourBoxes() {
  for (auto* box : boxOrder_) {
    int n = *RegisterForBox(box->BoxId());
    box->SetAgreesWithSent(registers_.working.Get(n) == registers_.sent.Get(n));
  }
}

RegisterBox* ParameterPanel::Box(int boxId) const {
  auto it = boxes_.find(boxId);
  return it == boxes_.end() ? nullptr : it->second;
}

FlagToggle* ParameterPanel::Toggle(int toggleId) const {
  auto it = toggles_.find(toggleId);
  return it == toggles_.end() ? nullptr : it->second;
}

QPushButton* ParameterPanel::Button(int buttonId) const {
  auto it = buttons_.find(buttonId);
  return it == buttons_.end() ? nullptr : it->second;
}

}  // namespace vodaraded
