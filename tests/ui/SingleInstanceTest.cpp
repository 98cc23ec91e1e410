#include <gtest/gtest.h>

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
  {
    SingleInstance second(QStringLiteral("VodaradedTest"));
    EXPECT_FALSE(second.Claim());
  }
  EXPECT_TRUE(activated.wait(2000));
  // The socket lives in the user's private runtime folder.
  EXPECT_TRUE(first.SocketPath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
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
