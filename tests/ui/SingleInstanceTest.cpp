#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"
#include "ui/SingleInstance.h"

namespace vodaraded {
namespace {

TEST(SingleInstance, SecondCopyHandsOverToTheFirst) {
  SingleInstance first(QStringLiteral("VodaradedTest"));
  QSignalSpy activated(&first, &SingleInstance::ActivationRequested);
  ASSERT_TRUE(first.Claim());
  // The socket lives in the user's private runtime folder.
  EXPECT_TRUE(first.SocketPath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
  // The desktop's activation token goes along; anything else that a
  // compositor would not have made is dropped, and the request stands.
  const QString token = QStringLiteral("compositor/vodaraded/4711-0-host_TIME2345");
  const struct {
    QString given, arrives;
  } cases[] = {
      {{}, {}},
      {token, token},
      {QStringLiteral("two words"), {}},
      {QStringLiteral("esc\x1b[2J"), {}},
      {QString(600, QLatin1Char('a')), {}},
  };
  for (const auto& c : cases) {
    {
      SingleInstance second(QStringLiteral("VodaradedTest"));
      EXPECT_FALSE(second.Claim(c.given)) << c.given.toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !activated.isEmpty(); }, 2000)) << c.given.toStdString();
    EXPECT_EQ(activated.takeFirst().at(0).toString(), c.arrives) << c.given.toStdString();
  }
}

// The request as it may come over the socket: in pieces, or as a line
// without end that is cut off.
TEST(SingleInstance, RequestsAreWholeLines) {
  SingleInstance first(QStringLiteral("VodaradedLines"));
  QSignalSpy activated(&first, &SingleInstance::ActivationRequested);
  ASSERT_TRUE(first.Claim());
  QLocalSocket pieces;
  pieces.connectToServer(first.SocketPath());
  ASSERT_TRUE(pieces.waitForConnected(2000));
  pieces.write("activate to");
  ASSERT_TRUE(pieces.waitForBytesWritten(2000));
  QTest::qWait(50);
  EXPECT_TRUE(activated.isEmpty());
  pieces.write("ken-1\nnoise\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !activated.isEmpty(); }, 2000));
  EXPECT_EQ(activated.takeFirst().at(0).toString(), QStringLiteral("token-1"));

  QLocalSocket endless;
  endless.connectToServer(first.SocketPath());
  ASSERT_TRUE(endless.waitForConnected(2000));
  endless.write(QByteArray("activate ") + QByteArray(4096, 'a'));
  EXPECT_TRUE(QTest::qWaitFor([&] { return endless.state() == QLocalSocket::UnconnectedState; }, 2000));
  EXPECT_TRUE(activated.isEmpty());
}

// In a folder someone else can write to, a planted link or socket could
// send the lock elsewhere or stand in for a running copy: run unguarded.
TEST(SingleInstance, OnlyAPrivateFolderHoldsTheLockAndSocket) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "shared");
  std::filesystem::permissions(dir / "shared", std::filesystem::perms(01777));
  std::filesystem::create_directory(dir / "private");
  std::filesystem::permissions(dir / "private", std::filesystem::perms::owner_all);
  std::filesystem::create_directory_symlink("private", dir / "link");
  for (const char* name : {"shared", "link", "missing"}) {
    SingleInstance copy(QStringLiteral("VodaradedTest"), QString::fromStdString((dir / name).string()));
    EXPECT_FALSE(copy.Guarded()) << name;
    EXPECT_TRUE(copy.Claim()) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir / "shared"));
  if (::geteuid() == 0) {
    // Another user's folder, even one only its owner may enter.
    ::chown((dir / "private").c_str(), 65534, 65534);
    SingleInstance copy(QStringLiteral("VodaradedTest"), QString::fromStdString((dir / "private").string()));
    EXPECT_FALSE(copy.Guarded());
    ::chown((dir / "private").c_str(), 0, 0);
  }

  // A link at the lock's name is not followed.
  SingleInstance copy(QStringLiteral("VodaradedTest"), QString::fromStdString((dir / "private").string()));
  ASSERT_TRUE(copy.Guarded());
  auto lock = std::filesystem::path(copy.SocketPath().toStdString() + ".lock");
  std::filesystem::create_symlink(dir / "elsewhere", lock);
  EXPECT_TRUE(copy.Claim());
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

TEST(SingleInstance, StaleSocketDoesNotBlockTheStart) {
  QString path;
  {
    SingleInstance gone(QStringLiteral("VodaradedStale"));
    ASSERT_TRUE(gone.Claim());
    path = gone.SocketPath();
  }
  // A socket file left behind by a crashed copy.
  QFile stale(path);
  if (!stale.exists()) {
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
  }
  SingleInstance next(QStringLiteral("VodaradedStale"));
  EXPECT_TRUE(next.Claim());
}

}  // namespace
}  // namespace vodaraded

#include <QProcess>

#include "TestSupport.h"

namespace vodaraded {
namespace {

// The real program: a second start ends at once with status 0 while the
// first runs on.
TEST(SingleInstance, SecondStartOfTheProgramEnds) {
  QProcess first;
  first.start(QStringLiteral(VODARADED_GUI), {QStringLiteral("--simulate")});
  ASSERT_TRUE(first.waitForStarted(5000));
  // Wait until the first copy listens.
  SingleInstance probe(QStringLiteral("Vodaraded"));
  QString socket = probe.SocketPath();
  for (int i = 0; i < 200 && !QFile::exists(socket); ++i) QTest::qWait(20);
  ASSERT_TRUE(QFile::exists(socket));

  // Were the second copy to open its port, it would fail on this held line
  // and wait on its message box instead of ending.
  test::PtyPeer line;
  line.HoldExclusively();
  QProcess second;
  second.start(QStringLiteral(VODARADED_GUI), {QStringLiteral("--port"), QString::fromStdString(line.DevicePath())});
  EXPECT_TRUE(second.waitForFinished(10000));
  if (second.state() != QProcess::NotRunning) second.kill();
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);
  first.terminate();
  if (!first.waitForFinished(5000)) first.kill();
}

}  // namespace
}  // namespace vodaraded

namespace vodaraded {
namespace {

TEST(SingleInstance, TwoCopiesStartedTogetherLeaveOne) {
  QProcess a, b;
  a.start(QStringLiteral(VODARADED_GUI), {QStringLiteral("--simulate")});
  b.start(QStringLiteral(VODARADED_GUI), {QStringLiteral("--simulate")});
  ASSERT_TRUE(a.waitForStarted(5000));
  ASSERT_TRUE(b.waitForStarted(5000));
  // One of them ends by itself; the other runs on.
  QProcess* ended = nullptr;
  for (int i = 0; i < 500 && !ended; ++i) {
    QTest::qWait(20);
    if (a.state() == QProcess::NotRunning) ended = &a;
    if (b.state() == QProcess::NotRunning) ended = &b;
  }
  ASSERT_NE(ended, nullptr);
  EXPECT_EQ(ended->exitCode(), 0);
  QProcess* running = ended == &a ? &b : &a;
  QTest::qWait(300);
  EXPECT_EQ(running->state(), QProcess::Running);
  running->terminate();
  if (!running->waitForFinished(5000)) running->kill();
}

}  // namespace
}  // namespace vodaraded
