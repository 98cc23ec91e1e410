#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace vodaraded {
namespace {

// The artwork is compiled into a static library; it must still reach every
// program that links it, at the paths the main window loads.
TEST(Artwork, EveryPictureLoadsFromTheLinkedResources) {
  struct Case {
    const char* path;
    int width, height;
  };
  const Case cases[] = {
      {":/pictures/101.png", 32, 32},       {":/pictures/110.png", 226, 247},
      {":/pictures/119.png", 50, 45},       {":/pictures/120.png", 50, 45},
      {":/icons/vodaraded-16.png", 16, 16}, {":/icons/vodaraded-32.png", 32, 32},
      {":/icons/vodaraded-48.png", 48, 48}, {":/icons/vodaraded-64.png", 64, 64},
      {":/icons/vodaraded-128.png", 128, 128}, {":/icons/vodaraded-256.png", 256, 256},
  };
  for (const auto& c : cases) {
    QImage image(QString::fromLatin1(c.path));
    ASSERT_FALSE(image.isNull()) << c.path;
    EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.path;
  }
  // Reading and writing must not look the same.
  EXPECT_NE(QImage(":/pictures/119.png"), QImage(":/pictures/120.png"));
}

}  // namespace
}  // namespace vodaraded
