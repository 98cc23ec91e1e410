/*
 * Checks how channel sets are written to and read from disk. The tests save a register table and
 * compare the bytes, permissions and neighbours of the file, then load hand-written text to pin
 * down what the reader accepts, drops or refuses. Tests that touch the disk work in a temporary
 * folder of their own, while ParseChannelSet is fed its text directly. The tests of odd and
 * unreadable files fill the table with known values first, so that comparing it afterwards shows
 * which registers a load touched.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "TestSupport.h"
#include "files/ChannelSetFile.h"

namespace vodaraded {
namespace {

using test::TempDir;

RegisterTable Defaults() {
  RegisterSet set;
  set.ApplyDefaults();
  return set.working;
}

TEST(ChannelSetFile, SavesTheExactFormat) {
  TempDir dir;
  RegisterTable table = Defaults();
  table.Set(1, 12);
  table.Set(27, -3);
  // 0x95 is 149, too large for a signed byte. The table keeps its low eight bits, 149 - 256 =
  // -107, and that is what the file must show.
  table.Set(16, 0x95);
  ASSERT_TRUE(SaveChannelSet(dir / "a.ivk", table));
  std::string expected = "[ChannelSet]\nRegister 1=12\n";
  // Registers 2 to 26 are taken from the table itself, so this loop alone would agree with a wrong
  // Get; the two find checks below hold fixed values against it.
  for (int n = 2; n <= 26; ++n) expected += "Register " + std::to_string(n) + "=" + std::to_string(table.Get(n)) + "\n";
  expected += "Register 27=-3\n";
  EXPECT_EQ(test::ReadFile(dir / "a.ivk"), expected);
  EXPECT_NE(expected.find("Register 16=-107\n"), std::string::npos);
  EXPECT_NE(expected.find("Register 23=5\n"), std::string::npos);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(ChannelSetFile, SaveThroughALinkReplacesItsTarget) {
  TempDir dir;
  test::WriteFile(dir / "real.ivk", "old\n");
  std::filesystem::create_symlink("real.ivk", dir / "link.ivk");
  // The link's target is relative and so resolves in the link's own folder. Renaming a new file
  // over the link would destroy the link, hence the save has to land on real.ivk.
  ASSERT_TRUE(SaveChannelSet(dir / "link.ivk", Defaults()));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ivk"));
  EXPECT_EQ(test::ReadFile(dir / "real.ivk"), FormatChannelSet(Defaults()));
}

TEST(ChannelSetFile, RoundTripKeepsEveryRegister) {
  TempDir dir;
  RegisterTable table;
  // The factor is odd, so the 27 values stay distinct in their low eight bits, from -463 (kept as
  // 49) to 499 (kept as -13). Two registers swapped on the way would make the tables differ.
  for (int n = 1; n <= kRegisterCount; ++n) table.Set(n, n * 37 - 500);
  ASSERT_TRUE(SaveChannelSet(dir / "b.ivk", table));
  RegisterTable loaded;
  auto result = LoadChannelSet(dir / "b.ivk", loaded);
  EXPECT_TRUE(result.Loaded());
  EXPECT_TRUE(result.Missing().empty());
  EXPECT_EQ(loaded, table);
}

// Each case loads text into a table whose registers all hold 50.
TEST(ChannelSetFile, LoadsOddFilesAsTheFormatSays) {
  struct Case {
    const char* name;
    std::string text;
    LoadResult::Status status;
    std::vector<std::pair<int, int>> changed;  // every other register stays 50
  };
  using S = LoadResult::Status;
  const Case cases[] = {
      {"CR LF lines", "[ChannelSet]\r\nRegister 1=12\r\nRegister 2=-3\r\n", S::kLoaded, {{1, 12}, {2, -3}}},
      {"other order", "[ChannelSet]\nRegister 5=1\nRegister 3=2\n", S::kLoaded, {{5, 1}, {3, 2}}},
      {"low eight bits", "[ChannelSet]\nRegister 4=200\n", S::kLoaded, {{4, -56}}},
      {"no final line feed", "[ChannelSet]\nRegister 1=1\nRegister 27=7", S::kLoaded, {{1, 1}, {27, 7}}},
      {"any separator", "[ChannelSet]\nRegister 6:9\n", S::kLoaded, {{6, 9}}},
      {"plus sign", "[ChannelSet]\nRegister 6=+9\n", S::kLoaded, {{6, 9}}},
      {"other word ends the load", "[ChannelSet]\nRegister 1=4\nComment 2=5\nRegister 3=6\n", S::kLoaded, {{1, 4}}},
      {"blank before = ends the load", "[ChannelSet]\nRegister 1 =4\nRegister 3=6\n", S::kLoaded, {}},
      {"numbers outside 1..27 dropped", "[ChannelSet]\nRegister 0=1\nRegister 28=2\nRegister 31=3\nRegister -1=4\nRegister 2=5\n",
       S::kLoaded, {{2, 5}}},
      {"missing number", "[ChannelSet]\nRegister =5\nRegister 2=6\n", S::kLoaded, {{2, 6}}},
      {"huge numbers", "[ChannelSet]\nRegister 99999999999999999999=1\nRegister 2=99999999999999999999\nRegister 3=7\n",
       S::kLoaded, {{3, 7}}},
      {"long word", "[ChannelSet]\n" + std::string(100000, 'W') + " 1=2\n", S::kLoaded, {}},
      {"header only", "[ChannelSet]\n", S::kLoaded, {}},
      {"empty file", "", S::kNotChannelSet, {}},
      {"other header", "[Other]\nRegister 1=1\n", S::kNotChannelSet, {}},
      {"header not alone", "[ChannelSet]x\nRegister 1=1\n", S::kNotChannelSet, {}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    test::WriteFile(dir / "f.ivk", c.text);
    RegisterTable table;
    // Slot 0 is filled too, though no register has that number: a line such as Register 0=1 must
    // leave the table equal to the expected one.
    for (int n = 0; n < kSlotCount; ++n) table.Set(n, 50);
    RegisterTable expected = table;
    for (auto [n, v] : c.changed) expected.Set(n, v);
    auto result = LoadChannelSet(dir / "f.ivk", table);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(table, expected) << c.name;
    for (auto [n, v] : c.changed) EXPECT_TRUE(result.set[n]) << c.name << " " << n;
    // A register counts as missing unless a line gave it a usable value: two changed registers
    // leave 25 missing, a refused header leaves 27.
    EXPECT_EQ(result.Missing().size(), 27 - c.changed.size()) << c.name;
  }
}

TEST(ChannelSetFile, UnreadableFilesChangeNothingAndSayWhy) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder.ivk");
  ASSERT_EQ(::mkfifo((dir / "fifo.ivk").c_str(), 0600), 0);
  // The 13 bytes of the header line come on top of kMaxFileSize line feeds, so the file is just
  // past the bound.
  test::WriteFile(dir / "huge.ivk", "[ChannelSet]\n" + std::string(kMaxFileSize, '\n'));
  struct Case {
    std::filesystem::path path;
    std::error_code error;
    bool opened;  // it failed while being read, not while being opened
  };
  // A FIFO must be refused, not waited on for a writer.
  const Case cases[] = {
      {dir / "missing.ivk", std::error_code(ENOENT, std::system_category()), false},
      {dir / "folder.ivk", FileError::kNotRegularFile, false},
      {dir / "fifo.ivk", FileError::kNotRegularFile, false},
      {"/dev/null", FileError::kNotRegularFile, false},
      {dir / "huge.ivk", FileError::kTooLarge, true},
  };
  for (const auto& c : cases) {
    // The table starts with the defaults, so a load that cleared or partly filled it before
    // failing would show.
    RegisterTable table = Defaults();
    auto result = LoadChannelSet(c.path, table);
    EXPECT_EQ(result.status, LoadResult::Status::kFailed) << c.path;
    EXPECT_EQ(result.error, c.error) << c.path << ": " << result.error.message();
    EXPECT_EQ(result.opened, c.opened) << c.path;
    EXPECT_EQ(table, Defaults());
  }
}

TEST(ChannelSetFile, KeepsTheValuesAsWritten) {
  RegisterTable table;
  // 200 becomes -56 and -129 becomes 127, so both wrap. 300 would wrap as well, but the second
  // line for register 9 replaces it with 1.
  auto result = ParseChannelSet("[ChannelSet]\nRegister 4=200\nRegister 5=-129\nRegister 6=99\nRegister 7=100\n"
                                "Register 8=-128\nRegister 9=300\nRegister 9=1\n",
                                table);
  ASSERT_TRUE(result.Loaded());
  EXPECT_EQ(table.Get(4), -56);
  EXPECT_EQ(result.written[4], 200);
  EXPECT_EQ(result.written[9], 1);  // the last line for a register counts
  EXPECT_EQ(result.Wrapped(), (std::vector<int>{4, 5}));
  // The range is tested on the written numbers, not the stored ones: 99 is inside, while 100 and
  // -128 are outside though both fit a signed byte.
  EXPECT_EQ(result.WrittenOutside(kLowestWritable, kHighestWritable), (std::vector<int>{4, 5, 7, 8}));
}

// Renaming over any of these would leave a plain file where the device, the
// FIFO or the folder was, or a file where a link pointed at nothing.
TEST(ChannelSetFile, SaveReplacesOnlyRegularFiles) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink("gone.ivk", dir / "dangling");
  std::filesystem::create_symlink("fifo", dir / "to-fifo");
  struct Case {
    const char* name;
    std::error_code error;
  };
  std::vector<Case> cases = {{"fifo", FileError::kNotRegularFile},
                             {"folder", FileError::kNotRegularFile},
                             {"dangling", FileError::kDanglingLink},
                             {"to-fifo", FileError::kNotRegularFile}};
  // Device nodes can only be made by root; /dev/null itself is not put at risk.
  if (::geteuid() == 0 && ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    cases.push_back({"null", FileError::kNotRegularFile});
  for (const auto& c : cases) {
    // lstat looks at the name itself, so for the two links the inode and mode compared are the
    // link's own, not those of what it points to. A changed inode would mean the name had been
    // replaced.
    struct stat before {}, after {};
    ::lstat((dir / c.name).c_str(), &before);
    auto saved = SaveChannelSet(dir / c.name, Defaults());
    EXPECT_FALSE(saved) << c.name;
    EXPECT_EQ(saved.error, c.error) << c.name << ": " << saved.error.message();
    ::lstat((dir / c.name).c_str(), &after);
    EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "gone.ivk"));
  // Nothing was left behind beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}),
            static_cast<std::ptrdiff_t>(cases.size()));
}

TEST(ChannelSetFile, FailedSaveLeavesTheOldFile) {
  TempDir dir;
  ASSERT_TRUE(SaveChannelSet(dir / "keep.ivk", Defaults()));
  const std::string old = test::ReadFile(dir / "keep.ivk");
  ::chmod((dir / "keep.ivk").c_str(), 0640);
  RegisterTable changed = Defaults();
  changed.Set(1, 9);

  // Into a missing folder, and into a folder that takes no new files.
  EXPECT_EQ(SaveChannelSet(dir / "no-such-folder/x.ivk", changed).error, std::errc::no_such_file_or_directory);
  // Root is not held back by folder permissions, so this part is left out for it. With mode 0500
  // the folder takes no new file, and the save has to give up before it touches keep.ivk.
  if (::geteuid() != 0) {
    ::chmod(dir.Path().c_str(), 0500);
    EXPECT_FALSE(SaveChannelSet(dir / "keep.ivk", changed));
    ::chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(test::ReadFile(dir / "keep.ivk"), old);
  }

  // A successful save over it keeps its permissions.
  ASSERT_TRUE(SaveChannelSet(dir / "keep.ivk", changed));
  struct stat info {};
  ::stat((dir / "keep.ivk").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_NE(test::ReadFile(dir / "keep.ivk"), old);

  // A new file gets what the umask leaves, as any program's would.
  const mode_t mask = ::umask(027);
  ASSERT_TRUE(SaveChannelSet(dir / "new.ivk", changed));
  ::umask(mask);
  ::stat((dir / "new.ivk").c_str(), &info);
  // The usual 0666 for a new file less the mask 027 gives 0640.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace vodaraded
