// vodaraded: the settings panel of a multi-rotor flight-control board.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

#include "files/StandardStreams.h"
#include "link/PortListing.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxSink.h"
#include "ui/SingleInstance.h"

int main(int argc, char** argv) {
  vodaraded::OpenStandardStreams();
  using namespace vodaraded;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vodaraded"));
  QApplication::setApplicationVersion(QStringLiteral(VODARADED_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Reads, edits and writes the settings of a flight-control board."));
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption port(QStringLiteral("port"),
                          QStringLiteral("Serial device of the board (default: the first USB serial adapter, else /dev/ttyS0)."),
                          QStringLiteral("DEVICE"));
  QCommandLineOption simulate(QStringLiteral("simulate"), QStringLiteral("Talk to a simulated board inside the program."));
  parser.addOption(port);
  parser.addOption(simulate);
  parser.process(app);
  if (parser.isSet(port) && parser.isSet(simulate)) {
    std::fprintf(stderr, "vodaraded: --port and --simulate exclude each other\n");
    return 2;
  }

  // A second start brings the running window to the front and ends before
  // it touches the port.
  SingleInstance instance(QString::fromLatin1(kWindowClass));
  if (!instance.Claim()) return 0;

  RegisterSet registers;
  MessageBoxSink errors;
  SerialLink link(errors);
  ScreenSaverIdleTimer idle;
  QtFileChooser files;
  MainWindow window({registers, link, errors, idle, files});
  QObject::connect(&instance, &SingleInstance::ActivationRequested, &window, [&window] {
    window.showNormal();
    window.raise();
    window.activateWindow();
  });
  window.show();

  // The port opens once the window is on screen, so a failure message
  // appears over the painted window; the program runs on either way.
  std::string device = parser.value(port).toStdString();
  bool simulated = parser.isSet(simulate);
  QTimer::singleShot(0, &window, [&window, device, simulated] {
    window.repaint();
    if (simulated) {
      window.OpenSimulatedBoard();
    } else {
      window.OpenPort(device.empty() ? DefaultPortDevice() : device);
    }
  });
  return QApplication::exec();
}
