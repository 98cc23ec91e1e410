#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ui/MessageBoxSink.h"

namespace vodaraded {
namespace {

TEST(MessageBoxSink, ShowsAnOwnerlessApplicationModalBoxWithOk) {
  MessageBoxSink sink;
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = true;
    EXPECT_EQ(box->windowTitle(), "Erreur");
    EXPECT_EQ(box->text(), "incapable d'ouvrir le port serie Com1");
    EXPECT_EQ(box->informativeText(), "/dev/ttyUSB9: No such file or directory");
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    box->button(QMessageBox::Ok)->click();
  });
  poll.start(10);
  sink.Show(QStringLiteral("Erreur"), QStringLiteral("incapable d'ouvrir le port serie Com1"),
            QStringLiteral("/dev/ttyUSB9: No such file or directory"));
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace vodaraded
