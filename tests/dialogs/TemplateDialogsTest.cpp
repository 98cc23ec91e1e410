/*
 * Opens the program's small dialogs as real widgets and checks what they show, how they are left
 * and which result they give. One test runs five dialogs through common rules: modal, owned,
 * smaller than the screen, items within the margins, and a result equal to the id of the button
 * that closed them. The other tests look into single dialogs and read drawn pixels where
 * properties do not tell what the user sees.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/AboutDialog.h"
#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"
#include "dialogs/FirmwareInfoDialog.h"
#include "dialogs/NeutralValuesDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/RadioReceiverDialog.h"

namespace vodaraded {
namespace {

// Follows the order of the child lists, normally the order of creation, and tests index into the
// result. Labels without text, such as the one holding the about picture, are left out.
QStringList Texts(const QWidget& dialog) {
  QStringList texts;
  for (const auto* label : dialog.findChildren<QLabel*>())
    if (!label->text().isEmpty()) texts << label->text();
  return texts;
}

// Runs the dialog modally and acts on it once it is up; the action is to
// close it.
int ExecWhile(QDialog& dialog, std::function<void()> action) {
  // exec() does not return until the dialog closes, so the action is queued beforehand and runs
  // from the dialog's own event loop. Passing the dialog as context cancels the call should the
  // dialog be gone first.
  QTimer::singleShot(0, &dialog, [&dialog, action = std::move(action)] {
    action();
    // An action that fails to close the dialog would leave exec() waiting for good; this turns it
    // into a failure and ends the loop.
    if (dialog.isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      dialog.done(-1);
    }
  });
  return dialog.exec();
}

TEST(TemplateDialogs, AreModalOwnedNormallySizedAndHoldTheirItems) {
  QMainWindow owner;
  struct Case {
    const char* caption;
    std::function<std::unique_ptr<QDialog>()> make;
    int exitId;  // the button that leaves it
  };
  // Neutral values is left by Cancel, because its Write PIC button keeps it open.
  const Case cases[] = {
      {"A propos d'Vodaraded", [&] { return std::make_unique<AboutDialog>(&owner); }, ids::kOk},
      {"Dialog", [&] { return std::make_unique<OptionsDialog>(OptionChoices{}, &owner); }, ids::kOk},
      {"RECEIVER", [&] { return std::make_unique<RadioReceiverDialog>(&owner); }, ids::kOk},
      {"Neutral values", [&] { return std::make_unique<NeutralValuesDialog>(&owner); }, ids::kCancel},
      {"Ivokar software PIC version",
       [&] { return std::make_unique<FirmwareInfoDialog>(std::array<std::string, 6>{}, &owner); }, ids::kOk},
  };
  const QSize screen = QGuiApplication::primaryScreen()->availableSize();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    auto dialog = c.make();
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_LT(dialog->width(), screen.width());
    EXPECT_LT(dialog->height(), screen.height());
    // Everything inside, and no text meeting the window's edge.
    const int margin = dialog->fontMetrics().averageCharWidth();
    // Direct children only: their geometry is in the dialog's coordinates, while that of deeper
    // widgets is relative to their own parents.
    for (const auto* item : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      EXPECT_TRUE(dialog->rect().contains(item->geometry())) << item->metaObject()->className() << " "
                                                             << item->objectName().toStdString();
      const auto* label = qobject_cast<const QLabel*>(item);
      // Buttons and labels with text keep the width of an average character from the edge; other
      // items, such as a picture, may touch it.
      if ((label && !label->text().isEmpty()) || qobject_cast<const QAbstractButton*>(item)) {
        EXPECT_TRUE(dialog->rect().marginsRemoved(QMargins(margin, margin, margin, margin)).contains(item->geometry()))
            << item->metaObject()->className() << " " << (label ? label->text().toStdString() : "");
      }
    }
    auto* exit = FindControl<QPushButton>(dialog.get(), c.exitId);
    ASSERT_NE(exit, nullptr);
    exit->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), c.exitId);
  }
}

TEST(AboutDialog, ShowsThePictureAndTheCreditsOnly) {
  AboutDialog about(nullptr);
  auto* picture = FindControl<QLabel>(&about, ids::kAboutPicture);
  ASSERT_NE(picture, nullptr);
  ASSERT_FALSE(picture->pixmap().isNull());

  const QStringList texts = Texts(about);
  // Stops the test on a wrong count, since the texts are indexed below.
  ASSERT_EQ(texts.size(), 3) << texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(texts[0], QStringLiteral("Vodaraded " VODARADED_VERSION));
  // The second line is a year in four digits. toInt gives 0 for a text that is no number, so such
  // a text fails the next check.
  EXPECT_EQ(texts[1].size(), 4);
  EXPECT_GE(texts[1].toInt(), 2024);
  EXPECT_EQ(texts[2], QStringLiteral(VODARADED_HOMEPAGE));
  // The credit lines lie on the picture, each whole.
  std::vector<QRect> lines;
  for (const auto* label : about.findChildren<QLabel*>()) {
    if (label == picture) continue;
    EXPECT_TRUE(picture->geometry().contains(label->geometry())) << label->text().toStdString();
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    lines.push_back(label->geometry());
  }
  // They stand evenly, apart, and all on the pale band: nothing of the
  // saturated sky or grass around it shows in a line.
  ASSERT_EQ(lines.size(), 3u);
  // The child order says nothing about position, and the gaps below are taken between neighbours
  // from top to bottom.
  std::sort(lines.begin(), lines.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
  // bottom() is the last pixel row of a line, hence the - 1: a line ending at 19 and one starting
  // at 25 leave the 5 rows 20 to 24 free.
  const int firstGap = lines[1].top() - lines[0].bottom() - 1, secondGap = lines[2].top() - lines[1].bottom() - 1;
  EXPECT_GE(firstGap, 0);
  EXPECT_NEAR(firstGap, secondGap, 1);
  about.show();
  // The labels' rectangles serve as pixel coordinates in this image, which holds at a device pixel
  // ratio of 1.
  const QImage shown = about.grab().toImage();
  for (const QRect& line : lines) {
    // Counts the pixels whose saturation is over 100 on a scale to 255; each comparison adds 0 or
    // 1.
    int outside = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
      for (int x = line.left(); x <= line.right(); ++x) outside += shown.pixelColor(x, y).hsvSaturation() > 100;
    EXPECT_EQ(outside, 0) << line.top();
  }
}

TEST(OptionsDialog, TheCheckBoxShowsTheOption) {
  for (bool option : {true, false}) {
    OptionsDialog options(OptionChoices{option}, nullptr);
    auto* box = FindControl<QCheckBox>(&options, ids::kPowerOffCheck);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Extinction du PPC"));
    EXPECT_EQ(box->isChecked(), option);
    EXPECT_EQ(options.Chosen().allowPowerOff, option);
  }
}

// Each click flips the option and says so at once; there is no cancel, so
// OK and Escape both leave it as last toggled.
TEST(OptionsDialog, EachClickFlipsTheOptionAtOnce) {
  for (int exitKey : {Qt::Key_Return, Qt::Key_Escape}) {
    OptionsDialog options(OptionChoices{}, nullptr);
    auto* box = FindControl<QCheckBox>(&options, ids::kPowerOffCheck);
    std::vector<bool> seen;
    // Reads the option while the signal is being delivered, so the dialog has to store the new
    // value before it emits Changed.
    QObject::connect(&options, &OptionsDialog::Changed, [&] { seen.push_back(options.Chosen().allowPowerOff); });
    ExecWhile(options, [&] {
      QTest::mouseClick(box, Qt::LeftButton);
      QTest::keyClick(box, Qt::Key_Space);
      QTest::mouseClick(box, Qt::LeftButton);
      QTest::keyClick(&options, static_cast<Qt::Key>(exitKey));
    });
    // The option is on by default, so three toggles give off, on, off. The space key counts as a
    // toggle like a click, and the key that leaves the dialog adds no further signal.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false})) << exitKey;
    EXPECT_FALSE(options.Chosen().allowPowerOff) << exitKey;
  }
}

TEST(RadioReceiverDialog, ShowsSevenEmptyBarsEveryTime) {
  for (int opening = 0; opening < 2; ++opening) {
    RadioReceiverDialog receiver(nullptr);
    receiver.show();
    const auto bars = receiver.findChildren<QProgressBar*>();
    ASSERT_EQ(bars.size(), 7);
    // The seven bars have consecutive ids, which the channel arithmetic below relies on too.
    for (int id = ids::kFirstReceiverBar; id <= ids::kLastReceiverBar; ++id) {
      auto* bar = FindControl<QProgressBar>(&receiver, id);
      ASSERT_NE(bar, nullptr) << id;
      EXPECT_EQ(bar->orientation(), Qt::Vertical);
      EXPECT_EQ(bar->minimum(), 256);
      EXPECT_EQ(bar->maximum(), 512);
      // QProgressBar treats a value below its minimum as not started: it draws no chunk and its
      // text is empty. At the minimum itself, 256, the text would already be a percentage.
      EXPECT_LT(bar->value(), bar->minimum()) << id;
      EXPECT_TRUE(bar->text().isEmpty());
      // Drawn empty: only the grey groove, no coloured chunk.
      const QImage image = bar->grab().toImage();
      int coloured = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) coloured += image.pixelColor(x, y).hsvSaturation() > 80;
      EXPECT_EQ(coloured, 0) << id;
    }
    const QStringList texts = Texts(receiver);
    // The digits come first and in channel order, which lets the loop below find a channel's label
    // by its index.
    EXPECT_EQ(texts, (QStringList{"1", "2", "3", "4", "5", "6", "7", "PPM period :"}));
    // Labels stand under their bars.
    const auto labels = receiver.findChildren<QLabel*>();
    for (int channel = 1; channel <= 7; ++channel) {
      // Channels count from 1, ids and labels from their first: channel 3 has the bar
      // kFirstReceiverBar + 2 and the label labels[2].
      const QRect bar = FindControl<QProgressBar>(&receiver, ids::kFirstReceiverBar + channel - 1)->geometry();
      const QRect label = labels[channel - 1]->geometry();
      EXPECT_GT(label.top(), bar.bottom());
      // Holds just the label's left edge to the bar's width; its right edge may reach further.
      EXPECT_TRUE(label.left() >= bar.left() && label.left() <= bar.right()) << channel;
    }
  }
}

// Runs the actions in turn on one dialog that is shown without exec(), so each has to leave it
// open for the next.
TEST(NeutralValuesDialog, StaysOpenOnWritePicEnterAndDone) {
  NeutralValuesDialog neutral(nullptr);
  neutral.show();
  EXPECT_EQ(Texts(neutral), QStringList{"Neutrals values read from the PIC"});
  auto* write = FindControl<QPushButton>(&neutral, ids::kNeutralWrite);
  auto* cancel = FindControl<QPushButton>(&neutral, ids::kCancel);
  ASSERT_NE(write, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(write->text(), QStringLiteral("Write PIC"));
  EXPECT_TRUE(write->isDefault());

  // Key_Return is the main key and goes to the dialog, where the default button would take it;
  // Key_Enter is the one on the keypad and goes to Cancel while that button is there to receive
  // it. The last entry calls accept() directly, as code would.
  const std::pair<const char*, std::function<void()>> actions[] = {
      {"Write PIC", [&] { QTest::mouseClick(write, Qt::LeftButton); }},
      {"Enter", [&] { QTest::keyClick(&neutral, Qt::Key_Return); }},
      {"Enter on Cancel", [&] { QTest::keyClick(cancel, Qt::Key_Enter); }},
      {"Done", [&] { neutral.accept(); }},
  };
  for (const auto& [name, act] : actions) {
    act();
    EXPECT_TRUE(neutral.isVisible()) << name;
  }
}

// A plain QDialog answers Escape and close() with the result Rejected. Here both must give the
// same id as the Cancel button, so a caller of exec() needs one comparison for all three ways out.
TEST(NeutralValuesDialog, CancelEscapeAndCloseAllEndWithCancel) {
  const std::pair<const char*, std::function<void(NeutralValuesDialog&)>> actions[] = {
      {"Cancel", [](NeutralValuesDialog& d) { QTest::mouseClick(FindControl<QPushButton>(&d, ids::kCancel), Qt::LeftButton); }},
      {"Escape", [](NeutralValuesDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"close button", [](NeutralValuesDialog& d) { d.close(); }},
  };
  for (const auto& [name, act] : actions) {
    NeutralValuesDialog neutral(nullptr);
    // act = act makes a copy under the same name, because a C++17 lambda cannot capture a
    // structured binding itself. Capturing neutral by reference is enough, as ExecWhile returns
    // before it goes out of scope.
    EXPECT_EQ(ExecWhile(neutral, [&, act = act] { act(neutral); }), ids::kCancel) << name;
    EXPECT_FALSE(neutral.isVisible()) << name;
  }
}

}  // namespace
}  // namespace vodaraded
