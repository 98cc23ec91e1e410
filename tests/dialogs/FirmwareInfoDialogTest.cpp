/*
 * Checks that the firmware dialog shows six lines of text in seven read-only boxes and leaves the
 * seventh empty. One test hands over awkward lines directly; the fixture's tests take them from
 * QueryFirmwareInfo on a link to a virtual board, which covers the way from the board's answer to
 * the boxes.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <vector>

#include "TestSupport.h"
#include "VirtualTime.h"
#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"
#include "dialogs/FirmwareInfoDialog.h"
#include "link/BoardCommands.h"
#include "link/SerialLink.h"

namespace vodaraded {
namespace {

// The first box has an id of its own, while the other six must keep consecutive ids from
// kFirmwareOtherBoxes on.
const int kBoxes[] = {ids::kFirmwareFirstBox,       ids::kFirmwareOtherBoxes,     ids::kFirmwareOtherBoxes + 1,
                      ids::kFirmwareOtherBoxes + 2, ids::kFirmwareOtherBoxes + 3, ids::kFirmwareOtherBoxes + 4,
                      ids::kFirmwareOtherBoxes + 5};

// The seven boxes' texts, top to bottom; every box must be read-only.
std::vector<QString> BoxTexts(const FirmwareInfoDialog& dialog) {
  std::vector<QString> texts;
  for (int id : kBoxes) {
    auto* box = FindControl<QLineEdit>(&dialog, id);
    if (!box) {
      ADD_FAILURE() << "no box " << id;
      continue;
    }
    EXPECT_TRUE(box->isReadOnly()) << id;
    texts.push_back(box->text());
  }
  return texts;
}

TEST(FirmwareInfoDialog, ShowsEachLineWholeInItsBoxAndLeavesTheLastEmpty) {
  const std::string longest(kMaxFirmwareLine, 'w');
  // The bytes e9 and e8 are Latin-1 and must appear as accented letters. The length 9 counts 3 + 1
  // + 5 and so keeps the null inside the string; the box shows what stands before it.
  const std::array<std::string, 6> lines = {"Ivokar PIC software", longest, "", "caf\xe9 cr\xe8me", std::string("cut\0after", 9),
                                            "last"};
  FirmwareInfoDialog dialog(lines, nullptr);
  dialog.show();
  const std::vector<QString> expected = {QStringLiteral("Ivokar PIC software"), QString::fromStdString(longest),
                                         QString(), QStringLiteral("caf\u00e9 cr\u00e8me"), QStringLiteral("cut"),
                                         QStringLiteral("last"), QString()};
  EXPECT_EQ(BoxTexts(dialog), expected);
  // The longest line fits its box, and the box fits the dialog.
  auto* box = FindControl<QLineEdit>(&dialog, ids::kFirmwareOtherBoxes);
  // QLineEdit puts the cursor at the end of a newly set text, which would scroll a long line to
  // its end; position 0 shows its beginning.
  EXPECT_EQ(box->cursorPosition(), 0);
  EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(QString::fromStdString(longest)));
  EXPECT_LE(box->geometry().right(), dialog.width());
}

// The dialog fed from a board's answer, in virtual time.
class FirmwareFromBoard : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(link.OpenPort("/dev/ttyVIRTUAL")); }
  test::RecordingSink errors;
  test::VirtualBoard board;
  // Built from errors and board, so it has to be declared after them.
  SerialLink link{errors, board.port, board.clock};
};

TEST_F(FirmwareFromBoard, ShowsLinesTwoToSevenOfTheAnswer) {
  // Of these eight lines the first is skipped and the eighth dropped.
  board.model.SetFirmwareLines({"banner", "PIC firmware 2.3", "second", "third", "fourth", "fifth", "sixth", "not shown"});
  FirmwareInfoDialog dialog(QueryFirmwareInfo(link).lines, nullptr);
  const std::vector<QString> expected = {"PIC firmware 2.3", "second", "third", "fourth", "fifth", "sixth", ""};
  EXPECT_EQ(BoxTexts(dialog), expected);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(FirmwareFromBoard, ASilentBoardGivesEmptyBoxes) {
  BoardBehaviour silent;
  silent.mode = BoardMode::kSilent;
  board.model.SetBehaviour(silent);
  FirmwareInfoDialog dialog(QueryFirmwareInfo(link).lines, nullptr);
  // Seven null strings, which QString treats as equal to empty ones.
  EXPECT_EQ(BoxTexts(dialog), std::vector<QString>(7));
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace vodaraded
