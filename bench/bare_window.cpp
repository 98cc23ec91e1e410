// A bare Qt Widgets window with what the main window holds (26 boxes with
// spinners, 5 check boxes, 2 buttons, a menu bar), and nothing else: the
// start-up benchmark's yardstick. Like vodaraded --exit-at-first-frame it
// says "first frame" on stdout once it has painted, and ends: from the event
// loop, once the paint has returned, as the window says it, so that both are
// timed to the same moment.
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <cstdio>

namespace {

class Panel final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (reported_) return;
    reported_ = true;
    QMetaObject::invokeMethod(qApp, [] {
      std::fputs("first frame\n", stdout);
      std::fflush(stdout);
      QCoreApplication::quit();
    }, Qt::QueuedConnection);
  }

 private:
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  for (const char* menu : {"Files", "Edit", "Tools"}) window.menuBar()->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("Item"));
  auto* panel = new Panel(&window);
  auto* grid = new QGridLayout(panel);
  for (int i = 0; i < 26; ++i) grid->addWidget(new QSpinBox(panel), i / 3, i % 3);
  for (int i = 0; i < 5; ++i) grid->addWidget(new QCheckBox(QStringLiteral("Option"), panel), 9 + i / 3, i % 3);
  for (int i = 0; i < 2; ++i) grid->addWidget(new QPushButton(QStringLiteral("Button"), panel), 11, i);
  window.setCentralWidget(panel);
  window.show();
  return QApplication::exec();
}
