// vodaraded: the settings panel of a multi-rotor flight-control board.
#include <CLI/CLI.hpp>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cli/CliDocs.h"
#include "files/StandardStreams.h"
#include "programs/InterruptStop.h"
#include "programs/Process.h"
#include "link/PortListing.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxSink.h"
#include "ui/SingleInstance.h"

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Without a display Qt aborts with pages of plugin text; one line says more.
bool HaveDisplay(const std::vector<std::string>& qtArguments) {
  bool platformArgument = std::any_of(qtArguments.begin(), qtArguments.end(),
                                      [](const std::string& a) { return a == "-platform" || a == "--platform"; });
  return platformArgument || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
  vodaraded::PrepareProcess();
  using namespace vodaraded;
  constexpr int kExitNoDisplay = 1;

  // Parsed before Qt starts, so --help and --version need no display. The
  // arguments left over are Qt's own (-platform, -style, ...).
  CLI::App options{"Reads, edits and writes the settings of a flight-control board.", "vodaraded"};
  options.set_version_flag("--version", "vodaraded " VODARADED_VERSION);
  options.allow_extras();
  std::string device;
  bool simulated = false;
  options.add_option("--port", device, "serial device of the board (default: the first USB serial adapter, else /dev/ttyS0)")
      ->option_text("DEVICE")
      ->excludes(options.add_flag("--simulate", simulated, "talk to a simulated board inside the program"));
  AddDocumentOptions(options, {.description = {
      "vodaraded shows the 27 settings registers of a flight-control board in one window, reads them from "
      "the board over its serial line, lets you edit them, writes them back and keeps them in channel-set files.",
      "A second start brings the running window to the front. Qt's own options, such as -platform, are "
      "passed on to Qt. On a terminal without a display, use vodaraded-cli(1)."},
      .exitStatus = {"the window was closed, or a running copy was brought to the front",
                     "there is no display", "usage error"},
      .seeAlso = {"vodaraded-cli(1)", "vodaraded-board(1)"}});
  if (auto status = ParseCommandLine(options, argc, argv)) return *status;
  if (!HaveDisplay(options.remaining())) {
    std::fprintf(stderr, "vodaraded: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                         "on a terminal use vodaraded-cli, e.g. vodaraded-cli --simulate read\n");
    return kExitNoDisplay;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vodaraded"));
  QApplication::setApplicationVersion(QStringLiteral(VODARADED_VERSION));
  // Qt has taken its own options out of argv; anything else unknown is a
  // mistake.
  options.allow_extras(false);
  if (auto status = ParseCommandLine(options, argc, argv)) return *status;

  // A second start brings the running window to the front and ends before
  // it touches the port.
  SingleInstance instance(QString::fromLatin1(kWindowClass));
  if (!instance.Claim()) return 0;

  MessageBoxSink boxes;
  Messages messages(boxes);
  SerialLink link(messages);
  History history(History::DefaultFolder());
  BoardSession session(history);
  ScreenSaverIdleTimer idle;
  QtFileChooser files;
  // Without a udev monitor the window still lists the ports; it only misses
  // adapters coming and going.
  UdevDevices devices;
  std::error_code monitorFailure;
  auto monitor = StartUdevMonitor(monitorFailure);
  if (!monitor)
    std::fprintf(stderr, "vodaraded: adapters plugged in or out are not followed: no udev monitor: %s\n",
                 monitorFailure.message().c_str());
  MainWindow window({session, link, messages, idle, files});
  window.WatchPorts(devices, monitor.get());
  QObject::connect(&instance, &SingleInstance::ActivationRequested, &window, [&window] {
    window.showNormal();
    window.raise();
    window.activateWindow();
  });
  window.show();
  // Closing the terminal, logging out or a kill ends the window as closing
  // it does: a running sequence stops at its next safe point first, and
  // what the panel holds is asked about. A second such signal ends the
  // program once the register going out has gone out whole.
  InterruptStop stopOnSignal([&window] { QMetaObject::invokeMethod(&window, [&window] { window.close(); }, Qt::QueuedConnection); });

  // The port opens once the window is on screen, so a failure message
  // appears over the painted window; the program runs on either way.
  QTimer::singleShot(0, &window, [&window, device, simulated] {
    window.repaint();
    if (simulated) {
      window.OpenSimulatedBoard();
    } else {
      window.OpenStartPort(device);
    }
  });
  return QApplication::exec();
}
