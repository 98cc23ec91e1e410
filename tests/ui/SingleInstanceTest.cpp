#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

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
