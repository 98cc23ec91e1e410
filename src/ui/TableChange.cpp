/*
 * Undo and redo hand a whole table to the same stored function; merging moves only the after
 * table, so one undo reverts every merged edit.
 */
#include "ui/TableChange.h"

namespace vodaraded {

TableChange::TableChange(const QString& text, const RegisterTable& before, const RegisterTable& after, Apply apply,
                         bool everyBox, int mergeKey, int focusTurn)
    : QUndoCommand(text),
      before_(before),
      after_(after),
      apply_(std::move(apply)),
      everyBox_(everyBox),
      mergeKey_(mergeKey),
      focusTurn_(focusTurn) {}

void TableChange::undo() { apply_(before_, false); }

void TableChange::redo() { apply_(after_, everyBox_); }

bool TableChange::mergeWith(const QUndoCommand* other) {
  // QUndoStack calls this only when both ids are equal and not -1, which is how kAlone keeps out.
  const auto* next = static_cast<const TableChange*>(other);
  if (next->focusTurn_ != focusTurn_) return false;
  after_ = next->after_;
  // Typed back to where it started: nothing is left to undo.
  setObsolete(after_ == before_);
  return true;
}

}  // namespace vodaraded
