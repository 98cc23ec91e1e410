#include "ui/ParameterPanel.h"

#include <QCoreApplication>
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

QString Translated(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

QString CaptionText(const CaptionPlace& caption, const RegisterSet& registers) {
  switch (caption.kind) {
    case CaptionKind::kParameterSet: return Translated("Panel", caption.text).arg(registers.parameterSet);
    case CaptionKind::kVoltage:
      return QString::fromStdString(VoltageCaption(registers.working.Get(kBatteryRegister)));
    case CaptionKind::kFixed: break;
  }
  return Translated("Panel", caption.text);
}

// The widest text a caption can show.
QString WidestText(const CaptionPlace& caption) {
  switch (caption.kind) {
    case CaptionKind::kParameterSet: return Translated("Panel", caption.text).arg(kHighestParameterSet);
    case CaptionKind::kVoltage: return QString::fromLatin1(kWidestVoltage);
    case CaptionKind::kFixed: break;
  }
  return Translated("Panel", caption.text);
}

// What a screen reader calls a box: its column and row captions, as the
// metadata's label has them ("ROLL / Proportional" is "ROLL Proportional").
QString AccessibleName(const RegisterInfo& info) {
  return Translated("Register", info.label).replace(QStringLiteral(" / "), QStringLiteral(" "));
}

// A thing on the panel that needs `pixels` across its place on the grid.
struct Need {
  int x, width;
  double pixels;
};

// Where the reference grid's columns land: each stretch between two edges
// of things on the panel keeps the font's scale, and the stretches under a
// thing that needs more widen in proportion, moving what lies after it
// along. Widening never narrows anything, so each need met stays met.
std::vector<std::pair<int, double>> Columns(const std::vector<Need>& needs, double scale) {
  std::vector<int> edges{0, kPanelWidth};
  for (const auto& need : needs) edges.insert(edges.end(), {need.x, need.x + need.width});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<std::pair<int, double>> columns;
  for (int edge : edges) columns.emplace_back(edge, edge * scale);
  auto at = [&columns](int edge) {
    return std::lower_bound(columns.begin(), columns.end(), edge, [](const auto& c, int e) { return c.first < e; });
  };
  for (const auto& need : needs) {
    const auto left = at(need.x), right = at(need.x + need.width);
    const double start = left->second, has = right->second - start, missing = need.pixels - has;
    if (missing <= 0 || has <= 0) continue;
    for (auto it = std::next(left); it != columns.end(); ++it)
      it->second += it > right ? missing : missing * (it->second - start) / has;
  }
  return columns;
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
    connect(box, &RegisterBox::HistoryAsked, this, [this, number = info.number] { emit ValueHistoryAsked(number); });
  }
  for (const auto& flag : Flags()) {
    auto* toggle = new FlagToggle(flag.toggleId, Translated("Flag", flag.captionAtCreation), this);
    toggles_[flag.toggleId] = toggle;
    connect(toggle, &QCheckBox::clicked, this, [this, id = flag.toggleId] { emit Command(id); });
  }
  for (const auto& place : geometry::Buttons()) {
    auto* button = new QPushButton(Translated("Panel", place.caption), this);
    button->setObjectName(ControlName(place.id));
    button->setAutoDefault(false);
    buttons_[place.id] = button;
    connect(button, &QPushButton::clicked, this, [this, id = place.id] { emit Command(id); });
  }
  Layout();
}

int ParameterPanel::Y(int reference) const { return static_cast<int>(std::lround(reference * scale_)); }

int ParameterPanel::ColumnX(int reference) const {
  // Between two edges in proportion; past the last one (a thing that ends
  // its row) at the font's scale.
  auto next = std::lower_bound(columns_.begin(), columns_.end(), reference,
                               [](const auto& c, int e) { return c.first < e; });
  double x;
  if (next == columns_.end()) {
    x = columns_.back().second + (reference - columns_.back().first) * scale_;
  } else if (next->first == reference || next == columns_.begin()) {
    x = next->second;
  } else {
    auto before = std::prev(next);
    x = before->second + (next->second - before->second) * (reference - before->first) / (next->first - before->first);
  }
  return static_cast<int>(std::lround(x));
}

int ParameterPanel::Left(int x) const { return Y(kMargin) + ColumnX(x); }
int ParameterPanel::Width(int x, int width) const { return ColumnX(x + width) - ColumnX(x); }
int ParameterPanel::Top(int y) const { return Y(kMargin + y + LeadingAbove(y)); }

void ParameterPanel::Layout() {
  QFontMetrics metrics(font());
  scale_ = static_cast<double>(metrics.height()) / kReferenceFontHeight;
  // Each caption, toggle and button needs its text whole and a letter's
  // width clear of the thing beside it, in this font and language; one that
  // ends its row reaches past its place instead of widening the columns.
  std::vector<Need> needs;
  const double gap = metrics.averageCharWidth();
  auto need = [&needs](const geometry::Rect& place, double pixels) {
    if (!EndsItsRow(place)) needs.push_back({place.x, place.width, pixels});
  };
  widest_.clear();
  shown_.clear();
  for (const auto& caption : geometry::Captions()) {
    const QString widest = WidestText(caption);
    widest_.push_back({widest, metrics.horizontalAdvance(widest)});
    need(caption.Place(), widest_.back().width + gap);
    // A letter's width after the thing before it, too.
    if (auto edge = EdgeBefore(caption.Place())) needs.push_back({*edge, caption.x - *edge, gap});
  }
  for (const auto& flag : Flags())
    need(geometry::TogglePlaces()[static_cast<std::size_t>(flag.bit)], toggles_.at(flag.toggleId)->sizeHint().width());
  for (const auto& place : geometry::Buttons()) need(place.rect, buttons_.at(place.id)->sizeHint().width());
  // Room for "-128" beside the spinner, in bold: no write sends it, so it
  // always differs from the value last written.
  QFont bold = font();
  bold.setBold(true);
  const int spinner = Y(kSpinnerWidth);
  for (const auto& box : geometry::Boxes())
    needs.push_back({box.x, kBoxWidth, QFontMetrics(bold).horizontalAdvance(QStringLiteral("-128")) + 6.0 + spinner});
  columns_ = Columns(needs, scale_);

  for (const auto& layout : geometry::Boxes()) {
    auto* box = boxes_.at(layout.Info().boxId);
    box->setGeometry(Left(layout.x), Top(layout.y), Width(layout.x, kBoxWidth), Y(kBoxHeight));
    box->SetSpinnerWidth(spinner);
  }
  int right = Left(kPanelWidth), bottom = Top(kPanelHeight);
  // A thing that ends its row is as wide as it needs.
  auto width = [this](const geometry::Rect& place, int needed) {
    return std::max(Width(place.x, place.width), EndsItsRow(place) ? needed : 0);
  };
  for (const auto& flag : Flags()) {
    const geometry::Rect& place = geometry::TogglePlaces()[static_cast<std::size_t>(flag.bit)];
    auto* toggle = toggles_.at(flag.toggleId);
    QRect area(Left(place.x), Top(place.y), width(place, toggle->sizeHint().width()), Y(place.height));
    toggle->setGeometry(area);
    right = std::max(right, area.right() + 1);
  }
  for (const auto& caption : Captions()) right = std::max(right, caption.area.right() + 1);
  for (const auto& place : geometry::Buttons()) {
    auto* button = buttons_.at(place.id);
    QRect area(Left(place.rect.x), Top(place.rect.y), width(place.rect, button->sizeHint().width()),
               std::max(Y(place.rect.height), button->sizeHint().height()));
    button->setGeometry(area);
    right = std::max(right, area.right() + 1);
    bottom = std::max(bottom, area.bottom() + 1);
  }
  setFixedSize(right + Y(kMargin), bottom + Y(kMargin));
}

void ParameterPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) Layout();
  QWidget::changeEvent(event);
}

std::vector<ParameterPanel::CaptionPlace> ParameterPanel::Captions() const {
  QFontMetrics metrics(font());
  const auto captions = geometry::Captions();
  shown_.resize(captions.size());
  std::vector<CaptionPlace> places;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const auto& caption = captions[i];
    Shown& shown = shown_[i];
    if (QString text = CaptionText(caption, registers_); text != shown.measured.text) {
      const int textWidth = text == widest_[i].text ? widest_[i].width : metrics.horizontalAdvance(text);
      shown.layout.setText(text);
      shown.layout.setTextFormat(Qt::PlainText);
      shown.measured = {std::move(text), textWidth};
    }
    int width = Width(caption.x, caption.room);
    // The last on its row takes the room its widest text needs.
    if (EndsItsRow(caption.Place())) width = std::max(width, widest_[i].width + metrics.averageCharWidth());
    places.push_back({shown.measured.text, QRect(Left(caption.x), Top(caption.y), width, metrics.height()),
                      shown.measured.width});
  }
  return places;
}

void ParameterPanel::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  {
    QPainter painter(this);
    painter.setPen(Qt::black);
    const auto places = Captions();
    for (std::size_t i = 0; i < places.size(); ++i) {
      // Clearing the whole cell first leaves no trace of a longer old text.
      painter.fillRect(places[i].area, Qt::white);
      painter.drawStaticText(places[i].area.topLeft(), shown_[i].layout);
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
    toggle->setText(Translated("Flag", FlagCaption(flag, set)));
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
