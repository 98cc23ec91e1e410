#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// Real widgets on the offscreen platform, one application for all tests.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
