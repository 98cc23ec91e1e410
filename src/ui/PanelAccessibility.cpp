/*
 * Makes the parameter panel, its painted captions and its register boxes known to screen readers
 * through Qt's accessibility interfaces. InstallPanelAccessibility registers a factory, which Qt
 * calls with an object to get the matching interface. Captions are not widgets, so the panel's
 * interface creates a small QObject for each one, tied to the panel by its index in the painting
 * order. Their text and place are read from the panel at every query, and only the last announced
 * text is stored. After a repaint with new texts, AnnounceCaptionChanges compares against that
 * copy and sends a name change for each caption that differs.
 */
#include "ui/PanelAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QValidator>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "ui/ParameterPanel.h"
#include "ui/RegisterBox.h"

namespace vodaraded {

namespace {

// QLineEdit keeps this much blank inside its text margins.
constexpr int kLineEditInnerMargin = 2;

// A caption painted on the panel, as an object a screen reader can hold:
// its text is whatever the panel paints at that place.
class PaintedCaption final : public QObject {
  Q_OBJECT
 public:
  // The panel becomes the QObject parent, which keeps the reference valid for as long as the
  // caption lives and lets AnnounceCaptionChanges find it. The first text counts as announced, so
  // creation causes no event.
  PaintedCaption(std::size_t index, ParameterPanel& panel, QString text)
      : QObject(&panel), index_(index), panel_(panel), announced_(std::move(text)) {}

  // The index is fixed at creation, so the panel has to keep the number and order of its captions;
  // at() throws if the list gets shorter.
  ParameterPanel::CaptionPlace Place() const { return panel_.Captions().at(index_); }
  ParameterPanel& Panel() const { return panel_; }
  std::size_t Index() const { return index_; }
  // True once for every change of the painted text, `now`.
  bool Changed(const QString& now) {
    if (now == announced_) return false;
    announced_ = now;
    return true;
  }

 private:
  std::size_t index_;
  ParameterPanel& panel_;
  QString announced_;
};

// A read-only leaf in the accessibility tree, which keeps nothing of its own and asks the caption
// for each answer.
class CaptionAccessible final : public QAccessibleObject {
 public:
  explicit CaptionAccessible(PaintedCaption* caption) : QAccessibleObject(caption) {}

  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QString text(QAccessible::Text t) const override {
    // Only the name is answered; a description, value or help text comes back empty.
    return t == QAccessible::Name ? Caption()->Place().text : QString();
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    state.invisible = !Caption()->Panel().isVisible();
    return state;
  }
  QRect rect() const override {
    const auto place = Caption()->Place();
    // The width is that of the text and the height that of the whole area. Accessibility
    // rectangles are in screen coordinates, hence the mapping.
    return QRect(Caption()->Panel().mapToGlobal(place.area.topLeft()), QSize(place.textWidth, place.area.height()));
  }
  QWindow* window() const override { return Caption()->Panel().window()->windowHandle(); }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(&Caption()->Panel());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

 private:
  PaintedCaption* Caption() const { return static_cast<PaintedCaption*>(object()); }
};

// The panel's children: its captions first, in painting order, which is
// also reading order, then its controls.
class PanelAccessible final : public QAccessibleWidget {
 public:
  explicit PanelAccessible(ParameterPanel* panel) : QAccessibleWidget(panel) {
    const auto places = panel->Captions();
    // Caption objects come into being with this interface, so before Qt has asked for it
    // AnnounceCaptionChanges finds none to compare.
    for (std::size_t i = 0; i < places.size(); ++i) captions_.push_back(new PaintedCaption(i, *panel, places[i].text));
  }

  // The base class counts child widgets only, so the caption objects are not counted twice
  // although they are children of the panel too.
  int childCount() const override { return Captions() + QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0) return nullptr;
    if (index < Captions()) return QAccessible::queryAccessibleInterface(captions_[static_cast<std::size_t>(index)]);
    // Indexes past the captions are shifted down for the base class: with 10 captions, child 12 is
    // its child 2.
    return QAccessibleWidget::child(index - Captions());
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    auto caption = std::find(captions_.begin(), captions_.end(), child->object());
    if (caption != captions_.end()) return static_cast<int>(caption - captions_.begin());
    int index = QAccessibleWidget::indexOfChild(child);
    // A miss has to stay negative. Shifted like the rest, -1 with 10 captions would become 9 and
    // point at the last caption.
    return index < 0 ? index : index + Captions();
  }

 private:
  int Captions() const { return static_cast<int>(captions_.size()); }
  // Guarded pointers, since the panel owns the captions; one that is deleted reads as null here.
  std::vector<QPointer<PaintedCaption>> captions_;
};

// A register box is a spin button: the value and range come from the box,
// the increase and decrease actions are its spinner, and the text
// interfaces are those of the line edit beneath.
class RegisterBoxAccessible final : public QAccessibleWidget,
                                    public QAccessibleValueInterface,
                                    public QAccessibleTextInterface,
                                    public QAccessibleEditableTextInterface {
 public:
  explicit RegisterBoxAccessible(RegisterBox* box) : QAccessibleWidget(box, QAccessible::SpinBox) {}

  // Each base sits at its own address within the object, so the cast has to be made before the
  // pointer turns into void*. Returning plain this would hand the caller the wrong part.
  void* interface_cast(QAccessible::InterfaceType type) override {
    switch (type) {
      case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface*>(this);
      case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface*>(this);
      case QAccessible::EditableTextInterface: return static_cast<QAccessibleEditableTextInterface*>(this);
      default: return QAccessibleWidget::interface_cast(type);
    }
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      // The text as it stands in the box, which during editing need not match currentValue.
      case QAccessible::Value: return Box()->text();
      case QAccessible::Description: {
        QString range = RegisterBox::tr("range %1 to %2").arg(Box()->Low()).arg(Box()->High());
        // The tool tip follows the range when there is one: limits of -5 and 5 with the tip T give
        // "range -5 to 5; T".
        return Box()->toolTip().isEmpty() ? range : range + QStringLiteral("; ") + Box()->toolTip();
      }
      default: return QAccessibleWidget::text(t);
    }
  }
  void setText(QAccessible::Text t, const QString& text) override {
    // Replaces the whole text by way of replaceText, so its length and validator checks hold here
    // too. Other kinds of text are ignored.
    if (t == QAccessible::Value) replaceText(0, characterCount(), text);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Box()->isReadOnly();
    state.readOnly = Box()->isReadOnly();
    state.selectableText = true;
    return state;
  }

  // The spinner.
  QStringList actionNames() const override {
    return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
  }
  void doAction(const QString& action) override {
    if (action == increaseAction() || action == decreaseAction())
      Box()->Step(action == increaseAction() ? 1 : -1);
    else
      QAccessibleWidget::doAction(action);
  }
  // Only tells a screen reader which keys to name; nothing here handles them.
  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == increaseAction()) return {QStringLiteral("Up")};
    if (action == decreaseAction()) return {QStringLiteral("Down")};
    return QAccessibleWidget::keyBindingsForAction(action);
  }

  // Value: what the spinner would give, within the range.
  QVariant currentValue() const override { return Box()->Value(); }
  void setCurrentValue(const QVariant& value) override {
    // Clamping brings a value beyond the range to the nearest limit, so 150 with a high limit of
    // 99 becomes 99. A value that does not convert counts as 0 and is then clamped as well.
    Box()->setText(QString::number(std::clamp(value.toInt(), Box()->Low(), Box()->High())));
  }
  QVariant maximumValue() const override { return Box()->High(); }
  QVariant minimumValue() const override { return Box()->Low(); }
  QVariant minimumStepSize() const override { return 1; }

  // Text.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, with index 0. Both offsets are already zero at this
    // point, so the caller gets defined values on every path.
    if (selectionIndex != 0 || !Box()->hasSelectedText()) return;
    *startOffset = Box()->selectionStart();
    *endOffset = Box()->selectionEnd();
  }
  int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
  // With room for a single selection, adding one replaces the one before.
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Box()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    // The interface gives an end offset where the line edit wants a length: 2 to 5 becomes start
    // 2, length 3.
    if (selectionIndex == 0) Box()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return Box()->cursorPosition(); }
  void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
  QString text(int startOffset, int endOffset) const override {
    // Without this test an end just one before the start would give the length -1, which mid takes
    // as the rest of the text.
    if (startOffset > endOffset) return {};
    return Box()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Box()->text().size()); }
  QRect characterRect(int offset) const override {
    const QString text = Box()->text();
    // The place after the last character has no rectangle, so an offset equal to the length gives
    // an empty one.
    if (offset < 0 || offset >= text.size()) return {};
    const QFontMetrics metrics(Box()->font());
    const QRect area = Box()->contentsRect().marginsRemoved(Box()->textMargins());
    // The left edge is the width of all the text before the character, added to the margins, and
    // the height is centred in the area. This repeats the line edit's own layout, so it has to
    // follow a change of alignment or margins.
    const QRect character(area.left() + kLineEditInnerMargin + metrics.horizontalAdvance(text.left(offset)),
                          area.top() + (area.height() - metrics.height()) / 2,
                          metrics.horizontalAdvance(text.at(offset)), metrics.height());
    return QRect(Box()->mapToGlobal(character.topLeft()), character.size());
  }
  int offsetAtPoint(const QPoint& point) const override { return Box()->cursorPositionAt(Box()->mapFromGlobal(point)); }
  void scrollToSubstring(int, int) override {}  // the box never scrolls
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

  // Editable text: as if typed, so the box's own checks apply.
  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
  // An insertion is a replacement of no characters, which brings it under the same checks.
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    // Works on a copy, so a rejected change leaves the box as it was. Replacing 0 to 1 of "12"
    // with "-3" gives "-32", with the position at 2, behind the new text.
    QString changed = Box()->text().replace(startOffset, endOffset - startOffset, text);
    int position = startOffset + static_cast<int>(text.size());
    const QValidator* validator = Box()->validator();
    // The validator takes both arguments by reference and may alter them, which is why they are
    // local variables. Text it does not find fully acceptable is dropped without notice.
    if (changed.size() <= Box()->maxLength() &&
        (!validator || validator->validate(changed, position) == QValidator::Acceptable))
      Box()->setText(changed);
  }

 private:
  RegisterBox* Box() const { return static_cast<RegisterBox*>(widget()); }
};

// Qt passes a class name as the key and tries the base classes' names in turn. The names come from
// the meta-objects, so namespaces need no spelling out here. Qt keeps the returned interface and
// deletes it.
QAccessibleInterface* PanelFactory(const QString& key, QObject* object) {
  if (key == QLatin1String(RegisterBox::staticMetaObject.className()))
    if (auto* box = qobject_cast<RegisterBox*>(object)) return new RegisterBoxAccessible(box);
  if (key == QLatin1String(ParameterPanel::staticMetaObject.className()))
    if (auto* panel = qobject_cast<ParameterPanel*>(object)) return new PanelAccessible(panel);
  if (key == QLatin1String(PaintedCaption::staticMetaObject.className()))
    if (auto* caption = qobject_cast<PaintedCaption*>(object)) return new CaptionAccessible(caption);
  // Null tells Qt to go on looking, so other widgets keep their usual interfaces.
  return nullptr;
}

}  // namespace

void InstallPanelAccessibility() {
  // A local static is initialised once, so repeated calls install the factory a single time. The
  // comma expression supplies a value, as installFactory returns none.
  static const bool installed = (QAccessible::installFactory(&PanelFactory), true);
  (void)installed;
}

void AnnounceCaptionChanges(const ParameterPanel& panel) {
  // Nobody listens without a screen reader; with one, the captions are laid
  // out once for all of them.
  if (!QAccessible::isActive()) return;
  const auto places = panel.Captions();
  // Direct children suffice, because each caption is created with the panel as its parent.
  for (auto* caption : panel.findChildren<PaintedCaption*>(Qt::FindDirectChildrenOnly)) {
    // Changed also stores the new text, so a second call without a repaint in between sends
    // nothing.
    if (!caption->Changed(places.at(caption->Index()).text)) continue;
    QAccessibleEvent renamed(caption, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
  }
}

}  // namespace vodaraded

#include "PanelAccessibility.moc"
