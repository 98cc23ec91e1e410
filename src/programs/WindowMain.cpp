// vodaraded: the settings panel of a multi-rotor flight-control board.
#include <CLI/CLI.hpp>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "commandline/CommandLine.h"
#include "files/StandardStreams.h"
#include "programs/InterruptStop.h"
#include "programs/Process.h"
#include "link/PortListing.h"
#include "ui/DesktopIdentity.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxSink.h"
#include "ui/SingleInstance.h"
#include "ui/WindowLanguage.h"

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
  bool exitAtFirstFrame = false;
  options.add_option("--port", device, "serial device of the board (default: the first USB serial adapter, else /dev/ttyS0)")
      ->option_text("DEVICE")
      ->excludes(options.add_flag("--simulate", simulated, "talk to a simulated board inside the program"));
  // For the start-up benchmark: says "first frame" once the window has
  // painted, and ends.
  options.add_flag("--exit-at-first-frame", exitAtFirstFrame)->group("");
  AddDocumentOptions(options, {.description = {
      "vodaraded shows the 27 settings registers of a flight-control board in one window, reads them from "
      "the board over its serial line, lets you edit them, writes them back and keeps them in channel-set files.",
      "A second start brings the running window to the front. Qt's own options, such as -platform, are "
      "passed on to Qt. On a terminal without a display, use vodaraded-cli(1)."},
      .exitStatus = {"the window was closed, or a running copy was brought to the front",
                     "there is no display", "usage error"},
      .environment = {
          {"DISPLAY, WAYLAND_DISPLAY", "The X11 or Wayland display the window opens on. With neither set, nor "
                                       "QT_QPA_PLATFORM or -platform, vodaraded says there is no display and exits 1."},
          {"QT_QPA_PLATFORM", "Qt's platform: wayland or xcb (X11) to choose where both are there."},
          {"XDG_ACTIVATION_TOKEN", "Given by a Wayland desktop to a program it starts. A second start hands it to "
                                   "the running window, which may then come to the front; without it the desktop "
                                   "may only mark that window as wanting attention."},
          {"XDG_DATA_HOME", "The history is kept in $XDG_DATA_HOME/vodaraded/; where it is unset or not an absolute "
                            "path, in ~/.local/share/vodaraded/."},
          {"XDG_CONFIG_HOME", "The settings file is $XDG_CONFIG_HOME/vodaraded/vodaraded.conf; where it is unset, "
                              "~/.config/vodaraded/vodaraded.conf."},
          {"XDG_RUNTIME_DIR", "The folder of the lock and the socket by which a second start finds the running "
                              "window. It must be the user's own and closed to others (mode 0700); where it is "
                              "unset, Qt makes /tmp/runtime-USER so. In a folder open to others every start opens "
                              "a window of its own."},
          {"LANGUAGE, LC_ALL, LC_MESSAGES, LANG", "The language of the window's texts, English or French: "
                                                  "LANGUAGE (languages separated by colons) first, then the first "
                                                  "of LC_ALL, LC_MESSAGES and LANG that is set; where that is C, "
                                                  "or unset, LANGUAGE does not count. Any other language shows the "
                                                  "texts as built in, partly French."},
          {"HOME", "The home folder, for the default places above."}},
      .files = {
          {"~/.local/share/vodaraded/", "The history: every complete read, the read before each write and every "
                                        "write; vodaraded-cli(1) keeps the same one."},
          {"~/.config/vodaraded/vodaraded.conf", "The settings of Tools, Options: \"Backup before write\" and "
                                                 "\"Verify after write\"."},
          {"$XDG_RUNTIME_DIR/Vodaraded-UID.instance", "The socket through which a second start asks the running "
                                                       "window to come to the front; UID is the user's number. "
                                                       "Beside it Vodaraded-UID.instance.lock, held by the running "
                                                       "copy, decides which of two starts is first."},
          {"/dev/serial/by-id/", "The names of the USB serial adapters, which stay the same when an adapter is "
                                 "plugged into another socket; without --port the first of them is used, else "
                                 "/dev/ttyS0."}},
      .seeAlso = {"vodaraded-cli(1)", "vodaraded-board(1)"}});
  if (auto status = ParseCommandLine(options, argc, argv)) return *status;
  if (!HaveDisplay(options.remaining())) {
    std::fprintf(stderr, "vodaraded: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                         "on a terminal use vodaraded-cli, e.g. vodaraded-cli --simulate read\n");
    return kExitNoDisplay;
  }

  AnnounceToDesktop();
  QApplication app(argc, argv);
  // Qt has taken its own options out of argv; anything else unknown is a
  // mistake.
  options.allow_extras(false);
  if (auto status = ParseCommandLine(options, argc, argv)) return *status;

  // The window speaks the user's language where it has a catalog for it.
  WindowLanguage language;
  const QString spoken = language.Use(WindowLanguage::FromEnvironment());
  if (language.QtCatalogMissing())
    std::fprintf(stderr, "vodaraded: Qt's own %s texts are not installed (Debian: qt6-translations-l10n); "
                         "its standard buttons stay in English\n", spoken.toLocal8Bit().constData());

  // A second start brings the running window to the front and ends before
  // it touches the port. The token the desktop gave this start is what lets
  // the other window come forward under Wayland.
  SingleInstance instance(QString::fromLatin1(kWindowClass));
  if (!instance.Claim(ActivationToken())) return 0;

  MessageBoxSink boxes;
  Messages messages(boxes);
  SerialLink link(messages);
  HistoryStore history(HistoryStore::DefaultFolder());
  BoardSession session(history);
  ScreenSaverIdleTimer idle;
  QtFileChooser files;
  UdevDevices devices;
  std::unique_ptr<PortMonitor> monitor;
  MainWindow window({session, link, messages, idle, files});
  QObject::connect(&instance, &SingleInstance::ActivationRequested, &window,
                   [&window](const QString& token) { BringToFront(window, token); });
  window.show();
  // Closing the terminal, logging out or a kill ends the window as closing
  // it does: a running sequence stops at its next safe point first, and
  // what the panel holds is asked about. A second such signal ends the
  // program once the register going out has gone out whole.
  InterruptStop stopOnSignal([&window] { QMetaObject::invokeMethod(&window, [&window] { window.close(); }, Qt::QueuedConnection); });

  // The ports are listed, and the port opened, once the window has painted:
  // the device manager takes a while to list them, and a failure message
  // then appears over the painted window; the program runs on either way.
  QObject::connect(&window, &MainWindow::FirstFrame, &window, [&] {
    if (exitAtFirstFrame) {
      std::fputs("first frame\n", stdout);
      std::fflush(stdout);
      QCoreApplication::exit(0);
      return;
    }
    // Without a udev monitor the window still lists the ports; it only
    // misses adapters coming and going.
    std::error_code monitorFailure;
    monitor = StartUdevMonitor(monitorFailure);
    if (!monitor)
      std::fprintf(stderr, "vodaraded: adapters plugged in or out are not followed: no udev monitor: %s\n",
                   monitorFailure.message().c_str());
    window.WatchPorts(devices, monitor.get());
    if (simulated) {
      window.OpenSimulatedBoard();
    } else {
      window.OpenStartPort(device);
    }
  }, Qt::QueuedConnection);
  return QApplication::exec();
}
