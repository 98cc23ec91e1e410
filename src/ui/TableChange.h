#pragma once

#include <QUndoCommand>
#include <functional>

#include "registers/RegisterTable.h"

namespace vodaraded {

// One undoable change of the working table: the table before and after,
// and the one function that makes a table the working table and brings the
// panel to it. Edits of one box merge while that box keeps the focus.
class TableChange : public QUndoCommand {
 public:
  // Makes the table the working table; `everyBox` asks for every box to be
  // written, as a read or a load does.
  using Apply = std::function<void(const RegisterTable& table, bool everyBox)>;

  // Never merges.
  static constexpr int kAlone = -1;

  // `mergeKey` (a box id, or kAlone) and `focusTurn` (which turn of the
  // focus the edit came in) decide which edits merge.
  TableChange(const QString& text, const RegisterTable& before, const RegisterTable& after, Apply apply,
              bool everyBox = false, int mergeKey = kAlone, int focusTurn = 0);

  void undo() override;
  void redo() override;
  int id() const override { return mergeKey_; }
  bool mergeWith(const QUndoCommand* other) override;

 private:
  RegisterTable before_, after_;
  Apply apply_;
  bool everyBox_;
  int mergeKey_;
  int focusTurn_;
};

}  // namespace vodaraded
