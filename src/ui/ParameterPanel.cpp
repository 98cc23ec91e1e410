#include "ui/ParameterPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "dialogs/Controls.h"
#include "ui/PanelAccessibility.h"
#include "ui/PanelGeometry.h"

namespace vodaraded {

namespace {

using namespace geometry;

QString CaptionText(const CaptionPlace& caption, const RegisterSet& registers) {
  switch (caption.kind) {
    case CaptionKind::kParameterSet: return QStringLiteral("parameter set: %1").arg(registers.parameterSet);
    case CaptionKind::kVoltage:
      return QString::fromStdString(VoltageCaption(registers.working.Get(kBatteryRegister)));
    case CaptionKind::kFixed: break;
  }
  return QString::fromLatin1(caption.text);
}

// What a screen reader calls a box: its column and row captions, as the
// metadata's label has them ("ROLL / Proportional" is "ROLL Proportional").
QString AccessibleName(const RegisterInfo& info) {
  return QString::fromLatin1(info.label).replace(QStringLiteral(" / "), QStringLiteral(" "));
}

}  // namespace

FlagToggle::FlagToggle(int toggleId, const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  setObjectName(ControlName(toggleId));
}

ParameterPanel::ParameterPanel(const RegisterSet& registers, QWidget* parent)
    : QWidget(parent), registers_(registers) {
  InstallPanelAccessibility();
  setObjectName(QStringLiteral("ParameterPanel"));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);

  for (const auto& layout : geometry::Boxes()) {
    const RegisterInfo& info = layout.Info();
    auto* box = new RegisterBox(info.boxId, info.low, info.high, this);
    box->setAccessibleName(AccessibleName(info));
    boxes_[info.boxId] = box;
    boxOrder_.push_back(box);
    connect(box, &QLineEdit::textChanged, this, [this, id = info.boxId] {
      if (!showing_) emit Command(id);
    });
  }
  for (const auto& flag : Flags()) {
    auto* toggle = new FlagToggle(flag.toggleId, QString::fromLatin1(flag.captionAtCreation), this);
    toggles_[flag.toggleId] = toggle;
    connect(toggle, &QCheckBox::clicked, this, [this, id = flag.toggleId] { emit Command(id); });
  }
  for (const auto& place : geometry::Buttons()) {
    auto* button = new QPushButton(QString::fromLatin1(place.caption), this);
    button->setObjectName(ControlName(place.id));
    button->setAutoDefault(false);
    buttons_[place.id] = button;
    connect(button, &QPushButton::clicked, this, [this, id = place.id] { emit Command(id); });
  }
  Layout();
}

int ParameterPanel::X(int reference) const { return static_cast<int>(std::lround(reference * scaleX_)); }
int ParameterPanel::Y(int reference) const { return static_cast<int>(std::lround(reference * scaleY_)); }

int ParameterPanel::Left(int x) const { return X(kMargin + x); }
int ParameterPanel::Top(int y) const { return Y(kMargin + y + LeadingAbove(y)); }

void ParameterPanel::Layout() {
  QFontMetrics metrics(font());
  scaleY_ = static_cast<double>(metrics.height()) / kReferenceFontHeight;
  // Widen the grid where a caption, toggle or button would not fit its room
  // in this font, so every text stays whole and a letter's width clear of
  // the box beside it.
  double needed = scaleY_;
  const double gap = metrics.averageCharWidth();
  for (const auto& caption : geometry::Captions()) {
    const char* widest = caption.kind == CaptionKind::kParameterSet ? kWidestParameterSet
                         : caption.kind == CaptionKind::kVoltage    ? kWidestVoltage
                                                                    : caption.text;
    needed = std::max(needed, (metrics.horizontalAdvance(QString::fromLatin1(widest)) + gap) / caption.room);
  }
  for (const auto& flag : Flags())
    needed = std::max(needed, static_cast<double>(toggles_.at(flag.toggleId)->sizeHint().width()) /
                                  geometry::TogglePlaces()[static_cast<std::size_t>(flag.bit)].width);
  for (const auto& place : geometry::Buttons())
    needed = std::max(needed, static_cast<double>(buttons_.at(place.id)->sizeHint().width()) / place.rect.width);
  // Room for "-128" beside the spinner, in bold: no write sends it, so it
  // always differs from the value last written.
  QFont bold = font();
  bold.setBold(true);
  needed = std::max(needed, (QFontMetrics(bold).horizontalAdvance(QStringLiteral("-128")) + 6.0) /
                                (kBoxWidth - kSpinnerWidth));
  scaleX_ = needed;

  for (const auto& layout : geometry::Boxes()) {
    auto* box = boxes_.at(layout.Info().boxId);
    box->setGeometry(Left(layout.x), Top(layout.y), X(kBoxWidth), Y(kBoxHeight));
    box->SetSpinnerWidth(X(kSpinnerWidth));
  }
  int right = Left(kPanelWidth), bottom = Top(kPanelHeight);
  for (const auto& flag : Flags()) {
    const geometry::Rect& place = geometry::TogglePlaces()[static_cast<std::size_t>(flag.bit)];
    QRect area(Left(place.x), Top(place.y), X(place.width), Y(place.height));
    toggles_.at(flag.toggleId)->setGeometry(area);
    right = std::max(right, area.right() + 1);
  }
  for (const auto& caption : Captions()) right = std::max(right, caption.area.right() + 1);
  for (const auto& place : geometry::Buttons()) {
    auto* button = buttons_.at(place.id);
    QRect area(Left(place.rect.x), Top(place.rect.y), X(place.rect.width),
               std::max(Y(place.rect.height), button->sizeHint().height()));
    button->setGeometry(area);
    bottom = std::max(bottom, area.bottom() + 1);
  }
  setFixedSize(right + X(kMargin), bottom + Y(kMargin));
}

void ParameterPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) Layout();
  QWidget::changeEvent(event);
}

std::vector<ParameterPanel::CaptionPlace> ParameterPanel::Captions() const {
  QFontMetrics metrics(font());
  std::vector<CaptionPlace> places;
  for (const auto& caption : geometry::Captions()) {
    QString text = CaptionText(caption, registers_);
    places.push_back({text, QRect(Left(caption.x), Top(caption.y), X(caption.room), metrics.height()),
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
  AnnounceCaptionChanges(*this);
  if (painted_) painted_();
}

void ParameterPanel::SetInitialTexts() {
  // The working table starts as the sent table, so these texts hold its
  // values already: they need not come back as edits.
  showing_ = true;
  for (const auto& layout : geometry::Boxes())
    if (layout.initialFromSent)
      boxes_.at(layout.Info().boxId)->setText(QString::number(registers_.sent.Get(layout.registerNumber)));
  showing_ = false;
  RecolourBoxes();
}

std::optional<RegisterTable> ParameterPanel::EditedByBox(int boxId) const {
  auto number = RegisterForBox(boxId);
  auto* box = Box(boxId);
  if (!number || !box) return std::nullopt;
  RegisterTable edited = registers_.working;
  edited.Set(*number, box->Value());
  return edited;
}

std::optional<RegisterTable> ParameterPanel::EditedByToggle(int toggleId) const {
  auto bit = BitForToggle(toggleId);
  if (!bit) return std::nullopt;
  RegisterTable edited = registers_.working;
  edited.Set(kFlagsRegister, static_cast<std::uint8_t>(edited.Get(kFlagsRegister)) ^ (1 << *bit));
  return edited;
}

void ParameterPanel::ShowWorking(bool everyBox) {
  const RegisterTable& working = registers_.working;
  showing_ = true;
  for (const auto& place : geometry::Boxes()) {
    auto* box = boxes_.at(place.Info().boxId);
    const int value = working.Get(place.registerNumber);
    const QString text = QString::number(value);
    const bool shown = everyBox ? box->text() == text : LowEightBits(box->Value()) == value;
    if (!shown) box->setText(text);
  }
  showing_ = false;
  int flags = static_cast<std::uint8_t>(working.Get(kFlagsRegister));
  for (const auto& flag : Flags()) {
    bool set = (flags >> flag.bit) & 1;
    auto* toggle = Toggle(flag.toggleId);
    // A toggle whose bit stays as it was keeps its caption, which may still
    // be the one it was made with.
    if (!everyBox && toggle->isChecked() == set) continue;
    toggle->setChecked(set);
    toggle->setText(QString::fromLatin1(FlagCaption(flag, set)));
  }
  RecolourBoxes();
  update();  // the voltage caption follows register 18
}

void ParameterPanel::RecolourBoxes() {
  for (auto* box : boxOrder_) Recolour(*box, *RegisterForBox(box->BoxId()));
}

void ParameterPanel::Recolour(RegisterBox& box, int registerNumber) {
  const int sent = registers_.sent.Get(registerNumber);
  // A typed number that took its low eight bits is not what the box says:
  // it never shows as written.
  const bool wrapped = box.Value() != LowEightBits(box.Value());
  box.SetAgreesWithSent(!wrapped && registers_.working.Get(registerNumber) == sent, sent);
}

EnteredValues ParameterPanel::Entered() const {
  EnteredValues values = EnteredValuesOf(registers_.working);
  for (int n = 1; n <= kRegisterCount; ++n)
    if (auto boxId = BoxForRegister(n)) values[static_cast<std::size_t>(n)] = Box(*boxId)->Value();
  return values;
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
