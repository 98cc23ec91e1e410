/*
 * Exercises History through its calls and through the files it leaves on disk, so the stored
 * format is pinned as well as the behaviour. Record adds an entry's file and its line in
 * index.json, Entries lists them newest first, and Table loads one entry's registers. Errors go to
 * a recording sink, whose messages show what was reported and how often. The last test works on
 * the environment instead, and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "files/ChannelSetFile.h"
#include "files/History.h"
#include "files/HistoryStore.h"

namespace vodaraded {
namespace {

namespace fs = std::filesystem;
using Outcome = Verification::Outcome;

RegisterTable Table(int seed) { return test::SampleTable(seed); }

// Leaves out index.json and sorts, since directory iteration has no fixed order and the result is
// compared whole.
std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder))
    if (item.path().extension() == ".ivk") names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class HistoryTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return dir / "history"; }
  test::TempDir dir;
  test::RecordingSink errors;
};

TEST_F(HistoryTest, KeepsEachEntryAsAFileListedNewestFirst) {
  History window(Folder());
  const Verification differs{Outcome::kDiffers, {{12, 55, -2}}};
  ASSERT_TRUE(window.Record(HistoryKind::kRead, Table(3), {"/dev/ttyUSB0", 2, {}}, errors));
  ASSERT_TRUE(window.Record(HistoryKind::kBeforeWrite, Table(5), {"/dev/ttyUSB0", 2, {}}, errors));
  // The command-line tool keeps its entries in the same history.
  History cli(Folder());
  ASSERT_TRUE(cli.Record(HistoryKind::kWrite, Table(7), {"/dev/ttyACM1", 3, differs}, errors));

  // The newest entry was written by another object, so a list that window kept in memory from its
  // own Record calls would fail here.
  auto entries = window.Entries(errors);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, HistoryKind::kWrite);
  EXPECT_EQ(entries[0].details.port, "/dev/ttyACM1");
  EXPECT_EQ(entries[0].details.parameterSet, 3);
  EXPECT_EQ(entries[0].details.verification, differs);
  EXPECT_EQ(entries[1].kind, HistoryKind::kBeforeWrite);
  EXPECT_EQ(entries[2].kind, HistoryKind::kRead);
  EXPECT_EQ(entries[2].details.verification.outcome, Outcome::kNotChecked);
  for (int i = 0; i < 3; ++i) {
    // Newest first means seeds 7, 5, 3 for i = 0, 1, 2.
    const int seed = 7 - 2 * i;
    EXPECT_EQ(test::ReadFile(Folder() / entries[i].file), FormatChannelSet(Table(seed)));
    EXPECT_EQ(window.Table(entries[i], errors), Table(seed));
  }
  EXPECT_NE(entries[1].file.find("before-write"), std::string::npos);
  EXPECT_EQ(entries[0].ShownTime().size(), 19u);
  EXPECT_EQ(entries[0].ShownTime()[10], ' ');

  // The index is plain JSON that other tools can read.
  auto index = nlohmann::json::parse(test::ReadFile(Folder() / "index.json"));
  // The index runs the other way, oldest first: entries[0] above is index entry 2. The unchecked
  // read, index entry 0, has no "verify" key, and Entries gave it back as kNotChecked.
  ASSERT_EQ(index["entries"].size(), 3u);
  EXPECT_EQ(index["entries"][1]["kind"], "before write");
  EXPECT_EQ(index["entries"][2]["verify"]["outcome"], "differs");
  EXPECT_EQ(index["entries"][2]["verify"]["mismatches"][0]["read"], -2);
  EXPECT_FALSE(index["entries"][0].contains("verify"));
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(HistoryTest, KeepsOnlyTheNewestEntries) {
  History history(Folder(), 3);
  for (int seed = 1; seed <= 5; ++seed) ASSERT_TRUE(history.Record(HistoryKind::kRead, Table(seed), {}, errors));
  auto entries = history.Entries(errors);
  ASSERT_EQ(entries.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(history.Table(entries[i], errors), Table(5 - i));
  // Five records with a limit of 3 leave seeds 5, 4 and 3. Dropped entries must lose their files
  // too, or the folder would hold more names than the list.
  std::vector<std::string> listed{entries[2].file, entries[1].file, entries[0].file};
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(Files(Folder()), listed);
  EXPECT_EQ(kHistoryLimit, 1000u);
}

TEST_F(HistoryTest, AFailureIsReportedOnceAndADamagedIndexIsSetAside) {
  // A file where the data folder should be: no folder can be made there,
  // whoever runs the test.
  test::WriteFile(dir / "data", "a file\n");
  History blocked(dir / "data" / "vodaraded" / "history");
  EXPECT_FALSE(blocked.Record(HistoryKind::kRead, Table(1), {}, errors));
  EXPECT_FALSE(blocked.Record(HistoryKind::kWrite, Table(1), {}, errors));
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].text, "historique impossible a garder");
  EXPECT_NE(errors.messages[0].detail.find((dir / "data").string()), std::string::npos);

  // Each text must be refused: broken JSON, a file name that climbs out of the folder, and two
  // parameter sets too large for a 32-bit int. 4294967296 is 2^32, which cutting to 32 bits would
  // turn into 0.
  for (const char* damaged : {
           "{ not json",
           R"({"entries":[{"time":"t","kind":"read","port":"","parameterSet":1,"file":"../x.ivk"}]})",
           R"({"entries":[{"time":"t","kind":"read","port":"","parameterSet":6.6e59,"file":"x.ivk"}]})",
           R"({"entries":[{"time":"t","kind":"read","port":"","parameterSet":4294967296,"file":"x.ivk"}]})",
       }) {
    errors.messages.clear();
    fs::create_directories(Folder());
    test::WriteFile(Folder() / "index.json", damaged);
    // A new object for each case, because one object holds back repeats of a failure it has
    // already reported.
    History history(Folder());
    EXPECT_TRUE(history.Entries(errors).empty());
    EXPECT_TRUE(history.Record(HistoryKind::kRead, Table(2), {}, errors));
    EXPECT_EQ(test::ReadFile(Folder() / "index.json.damaged"), damaged);
    ASSERT_EQ(history.Entries(errors).size(), 1u);
    EXPECT_EQ(errors.messages.size(), 2u) << damaged;  // once listing, once recording
    // Removes index.json.damaged as well, so the next case starts without one.
    fs::remove_all(Folder());
  }
}

TEST(HistoryFolder, ComesFromTheEnvironment) {
  struct Case {
    const char* data;
    const char* home;
    fs::path expected;  // the store's; the folder of files is its "history"
  };
  // A relative XDG_DATA_HOME is passed over for HOME, as is an unset one; with neither usable the
  // result is an empty path.
  const Case cases[] = {
      {"/data", "/home/u", "/data/vodaraded"},
      {"relative", "/home/u", "/home/u/.local/share/vodaraded"},
      {nullptr, "/home/u", "/home/u/.local/share/vodaraded"},
      {"", "", {}},
      {nullptr, nullptr, {}},
  };
  const char* savedData = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied now because setenv may invalidate what getenv returned; afterwards the saved pointers
  // serve only to tell unset from empty.
  std::string data = savedData ? savedData : "", home = savedHome ? savedHome : "";
  for (const auto& c : cases) {
    c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(HistoryStore::DefaultFolder(), c.expected) << (c.data ? c.data : "-");
    EXPECT_EQ(History::DefaultFolder(), c.expected.empty() ? c.expected : c.expected / "history");
  }
  savedData ? setenv("XDG_DATA_HOME", data.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace vodaraded
