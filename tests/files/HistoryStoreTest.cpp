/*
 * Checks the SQLite history of reads and writes: what it keeps, how it lists, prunes and tells one
 * register's story, and what it does when files are damaged, locked, linked, read-only or too
 * large. A store does nothing until it is first used; that use opens or creates the database, sets
 * a damaged one aside and brings over an older index of files, and TakeNotices then hands out what
 * happened, once. Tests therefore often open a second store on the same folder to see what really
 * reached the disk. Child processes stand in for other programs, for sudden death and for users
 * with fewer rights. Query looks at the database without going through the store.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <thread>

#include "TestSupport.h"
#include "files/ChannelSetFile.h"
#include "OldHistory.h"
#include "files/HistoryStore.h"

namespace vodaraded {
namespace {

namespace fs = std::filesystem;
using Outcome = Verification::Outcome;
using What = HistoryNotice::What;

// The tests call this again with the same seed to get the values they expect, even across
// processes, so the table must depend on nothing but the seed.
RegisterTable Table(int seed) { return test::SampleTable(seed); }

// Builds an entry that has not been recorded yet. The parameter set runs through 1 to 5, so seed 9
// gives 5. A write comes out as a complete, verified one of all registers; tests of stopped or
// differing writes overwrite those members afterwards.
HistoryRecord Entry(HistoryKind kind, int seed, std::string port = "/dev/ttyUSB0", std::string note = {}) {
  HistoryRecord entry;
  entry.kind = kind;
  entry.port = std::move(port);
  entry.parameterSet = seed % 5 + 1;
  entry.registers = Table(seed);
  entry.note = std::move(note);
  if (kind == HistoryKind::kWrite) {
    entry.verification.outcome = Outcome::kVerified;
    entry.commandsSent = kRegisterCount;
    entry.sent = AllRegisters();
  }
  return entry;
}

// Runs `work` in a child process and gives its exit status: SQLite
// connections and file limits of its own, as a separate program has.
int InChild(const std::function<int()>& work) {
  const pid_t pid = ::fork();
  // _exit leaves without running the exit handlers and stream flushes inherited from the parent,
  // which would otherwise happen twice. A failed EXPECT in the child is not seen by the parent;
  // the exit status is the one thing that comes back.
  if (pid == 0) ::_exit(work());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal gives 128 plus its number, as a shell reports it: SIGKILL, 9, gives
  // 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Permissions bind root too only once it is someone else.
constexpr uid_t kNobody = 65534;
// The order matters: groups and group id go first, because after setuid the process no longer has
// the right to change them. A process that is not root stays as it is and gets true, since
// permissions bind it already.
bool BecomeNobody() {
  return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}
// Does nothing unless run as root. Items inside the folder are changed with lchown, so a link is
// handed over itself and its target keeps its owner.
void GiveToNobody(const fs::path& path) {
  if (::geteuid() != 0) return;
  ::chown(path.c_str(), kNobody, kNobody);
  if (fs::is_directory(path))
    for (const auto& item : fs::recursive_directory_iterator(path)) ::lchown(item.path().c_str(), kNobody, kNobody);
}

// A statement on a connection of the test's own, beside the store's.
std::string Query(const fs::path& database, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string answer;
  // Without SQLITE_OPEN_CREATE a missing database stays missing. A statement that fails gives an
  // empty answer here, not an error.
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(
      db, sql.c_str(),
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) += values[0] ? values[0] : "NULL";
        // Zero lets sqlite3_exec go on to the next row; the first columns of the rows are joined
        // into one string with nothing between them.
        return 0;
      },
      &answer, nullptr);
  sqlite3_close(db);
  return answer;
}

// The defaults leave nothing out: no kind, no limit, no offset and the highest id there can be as
// the upper bound. The last member of the filter is left unset.
HistoryFilter Filter(std::string text, std::optional<HistoryKind> kind = std::nullopt, std::size_t limit = SIZE_MAX,
                     std::size_t offset = 0, std::int64_t upTo = INT64_MAX) {
  return {std::move(text), kind, limit, offset, upTo, std::nullopt};
}

// GoogleTest makes a new fixture object for each test, so each gets an empty temporary folder. The
// data folder in it is not created here; the store has to do that, or the test itself where it
// plants files first.
class HistoryStoreTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return dir / "data"; }
  fs::path Database() const { return Folder() / "history.sqlite"; }
  // Counts through a new store, so the number comes from the files and not from the state of the
  // store under test.
  std::size_t Count() { return HistoryStore(Folder()).Count().count; }
  test::TempDir dir;
};

TEST_F(HistoryStoreTest, KeepsEveryPartOfAnEntry) {
  HistoryStore store(dir / "data" / "vodaraded");
  // Nothing is made until the history is used.
  EXPECT_TRUE(store.TakeNotices().empty());
  EXPECT_FALSE(fs::exists(dir / "data"));

  // The note holds two-byte and four-byte UTF-8 characters, which must come back unchanged.
  HistoryRecord read =
      Entry(HistoryKind::kRead, 3, "/dev/ttyUSB0", "gusty, props \xC3\xA9quilibr\xC3\xA9 \xF0\x9F\x9A\x81");
  HistoryRecord before = Entry(HistoryKind::kBeforeWrite, 5);
  // A write stopped after register 6, with no read before it: only what
  // went out is known; the values it had for the others are not kept.
  HistoryRecord stopped = Entry(HistoryKind::kWrite, 7, "/dev/ttyACM1");
  stopped.verification = {Outcome::kInterrupted, {}};
  stopped.commandsSent = 6;
  stopped.sent = MaskOf({1, 2, 3, 4, 5, 6});
  stopped.known = stopped.sent;
  // A write of three registers, one of which did not take.
  HistoryRecord differs = Entry(HistoryKind::kWrite, 9);
  // The numbers of a difference are the register, the value sent and the value the board held:
  // register 12 was sent 55 and held -2.
  differs.verification = {Outcome::kDiffers, {{12, 55, -2}, {27, -99, 99}}};
  differs.commandsSent = 3;
  differs.sent = MaskOf({3, 12, 27});
  // Pointers, because Record fills in the id and time of the entry it is given, and the checks
  // below compare with them.
  for (auto* entry : {&read, &before, &stopped, &differs}) ASSERT_TRUE(store.Record(*entry)) << entry->port;

  EXPECT_LT(read.id, before.id);
  EXPECT_LT(before.id, stopped.id);
  EXPECT_LT(stopped.id, differs.id);
  // Local time to the millisecond with its offset from UTC, such as 2024-05-01T14:03:07.250+02:00.
  const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");
  EXPECT_TRUE(std::regex_match(read.time, time)) << read.time;

  // A register that is not known is read back as 0, so the expected entry gets zeros for 7 to 27
  // before it is compared.
  for (int n = 7; n <= kRegisterCount; ++n) stopped.registers.Set(n, 0);
  // Another program's store: the window's and the command line's are one.
  HistoryStore other(dir / "data" / "vodaraded");
  const auto list = other.List();
  ASSERT_TRUE(list);
  ASSERT_EQ(list.entries.size(), 4u);
  EXPECT_EQ(list.entries[0], differs);
  EXPECT_EQ(list.entries[1], stopped);
  EXPECT_FALSE(list.entries[1].Complete());
  EXPECT_EQ(list.entries[2], before);
  EXPECT_EQ(list.entries[3], read);
  EXPECT_EQ(other.Find(stopped.id).entry, stopped);
  EXPECT_EQ(other.Find(differs.id + 1).error, HistoryError::kNoSuchEntry);

  struct stat info {};
  ASSERT_EQ(::stat((dir / "data" / "vodaraded").c_str(), &info), 0);
  // The folder is made by the store and is open to its owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const fs::path database = dir / "data" / "vodaraded" / "history.sqlite";
  EXPECT_EQ(Query(database, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(Query(database, "PRAGMA user_version"), "1");
}

TEST_F(HistoryStoreTest, ListsWhatTheFilterMatchesAPageAtATime) {
  HistoryStore store(Folder());
  std::vector<HistoryRecord> entries = {Entry(HistoryKind::kRead, 1, "/dev/ttyUSB0", "Gusty day"),
                                        Entry(HistoryKind::kBeforeWrite, 2, "/dev/ttyACM0"),
                                        Entry(HistoryKind::kWrite, 3, "/dev/ttyACM0", "100% yaw_rate"),
                                        Entry(HistoryKind::kRead, 4, "/dev/ttyS0", "calm")};
  // One call records the four in order. The check below turns an id back into an index by
  // subtracting the first id, so the ids have to follow one another without gaps.
  ASSERT_TRUE(store.RecordAll(entries));
  struct Case {
    HistoryFilter filter;
    std::vector<int> expected;  // indexes into entries, newest first
  };
  // As an upper bound on ids it keeps pages steady: an entry recorded later would otherwise push
  // the older ones along by one place.
  const std::int64_t third = entries[2].id;  // a list begun before the fourth came
  const Case cases[] = {
      {Filter(""), {3, 2, 1, 0}},
      {Filter("usb"), {0}},     // the port, whatever the case
      {Filter("GUSTY"), {0}},   // the note
      {Filter("before"), {1}},  // the kind's name
      {Filter("write"), {2, 1}},
      {Filter("100%"), {2}},  // % and _ are the user's characters, not patterns
      {Filter("y_w"), {}},
      {Filter("0%"), {2}},
      {Filter("acm", HistoryKind::kWrite), {2}},
      {Filter("", HistoryKind::kRead), {3, 0}},
      {Filter("", std::nullopt, 2), {3, 2}},
      {Filter("", std::nullopt, 2, 1), {2, 1}},
      {Filter("", std::nullopt, 5, 3), {0}},
      {Filter("", std::nullopt, 5, 9), {}},
      // An offset past what SQL counts in leaves out everything, not nothing.
      {Filter("", std::nullopt, 5, SIZE_MAX), {}},
      {Filter("", std::nullopt, SIZE_MAX, std::size_t{INT64_MAX} + 1), {}},
      {Filter("", std::nullopt, SIZE_MAX, 0, third), {2, 1, 0}},
      {Filter("", std::nullopt, 1, 1, third), {1}},
      {Filter("acm", std::nullopt, SIZE_MAX, 0, third - 1), {1}},
  };
  for (const auto& c : cases) {
    const std::string name =
        c.filter.text + "/" + std::to_string(c.filter.limit) + "/" + std::to_string(c.filter.offset);
    const auto list = store.List(c.filter);
    ASSERT_TRUE(list) << name;
    std::vector<int> found;
    for (const auto& entry : list.entries) found.push_back(static_cast<int>(entry.id - entries[0].id));
    EXPECT_EQ(found, c.expected) << name;
    // Count takes the text, kind and upper bound of the filter but not its paging. With limit 2
    // and offset 1 the list has two entries while the count is still 4.
    HistoryFilter all = c.filter;
    all.limit = SIZE_MAX;
    all.offset = 0;
    EXPECT_EQ(store.Count(c.filter).count, store.List(all).entries.size()) << name;
  }
}

TEST_F(HistoryStoreTest, NotesAreCheckedNeverCut) {
  HistoryStore store(Folder());
  HistoryRecord entry = Entry(HistoryKind::kWrite, 1, "/dev/ttyUSB0", "first");
  ASSERT_TRUE(store.Record(entry));
  struct Case {
    std::string note;
    std::error_code expected;
  };
  // Three notes are accepted and six refused. The one with a NUL in it gives its length, 17,
  // because a string built from the bare literal would end at that NUL.
  const Case cases[] = {
      {"", {}},
      {std::string(kMaxNoteBytes - 4, 'a') + "\xF0\x9F\x9A\x81", {}},  // the bound, ending in a 4-byte character
      {std::string("tab\tnew line\n\0nul", 17), {}},
      {std::string(kMaxNoteBytes + 1, 'a'), HistoryError::kNoteTooLong},
      {"\xC0\xAF", HistoryError::kNoteNotUtf8},          // an overlong '/'
      {"\xED\xA0\x80", HistoryError::kNoteNotUtf8},      // a surrogate
      {"\xF4\x90\x80\x80", HistoryError::kNoteNotUtf8},  // past U+10FFFF
      {"cut \xE2\x82", HistoryError::kNoteNotUtf8},
      {"\xFF", HistoryError::kNoteNotUtf8},
  };
  // Follows the last note that was accepted: after a refused one, the entry must still hold this
  // and not a shortened or empty text.
  std::string kept = entry.note;
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.note.size()) + " bytes";
    EXPECT_EQ(store.SetNote(entry.id, c.note).error, c.expected) << name;
    if (!c.expected) kept = c.note;
    EXPECT_EQ(store.Find(entry.id).entry->note, kept) << name;
    // A new entry with that note is kept whole or not at all.
    HistoryRecord fresh = Entry(HistoryKind::kRead, 2, "x", c.note);
    EXPECT_EQ(store.Record(fresh).error, c.expected) << name;
    // The id stays 0 when nothing was recorded, which is how a caller can tell from the entry
    // itself.
    EXPECT_EQ(fresh.id != 0, !c.expected) << name;
  }
  // The first entry and one for each of the three accepted notes.
  EXPECT_EQ(store.Count().count, 1 + 3u);
  EXPECT_EQ(store.SetNote(entry.id + 100, "x").error, HistoryError::kNoSuchEntry);
}

TEST_F(HistoryStoreTest, PruneKeepsTheNewestAndIdsAreNeverUsedTwice) {
  HistoryStore store(Folder());
  std::vector<HistoryRecord> entries;
  for (int i = 0; i < 10; ++i) {
    entries.push_back(Entry(HistoryKind::kWrite, i));
    // One mismatch per entry, so that the number of rows in the mismatch table can be compared
    // with the number of entries left.
    entries.back().verification = {Outcome::kDiffers, {{1, 2, 3}}};
  }
  ASSERT_TRUE(store.RecordAll(entries));
  // As many or more than there are keeps them all, however many more: a
  // number past what SQL counts in does not wrap to keeping one.
  for (std::size_t keep : {std::size_t{10}, std::size_t{20}, std::size_t{INT64_MAX}, std::size_t{INT64_MAX} + 1,
                           std::size_t{INT64_MAX} + 2, SIZE_MAX}) {
    const auto pruned = store.Prune(keep);
    EXPECT_TRUE(pruned) << keep;
    EXPECT_EQ(pruned.removed, 0u) << keep;
    EXPECT_EQ(store.Count().count, 10u) << keep;
  }
  EXPECT_EQ(store.Prune(3).removed, 7u);
  const auto list = store.List();
  ASSERT_EQ(list.entries.size(), 3u);
  // The newest of the ten come first: entries 9, 8 and 7.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(list.entries[static_cast<std::size_t>(i)], entries[9 - static_cast<std::size_t>(i)]);
  // Pruning has to take the mismatches of the removed entries along; seven rows left over would
  // belong to no entry.
  EXPECT_EQ(Query(Database(), "SELECT count(*) FROM mismatch"), "3");
  EXPECT_EQ(store.Prune(0).removed, 3u);
  HistoryRecord next = Entry(HistoryKind::kRead, 1);
  ASSERT_TRUE(store.Record(next));
  // The table is empty at this point, and SQLite would by default start again at 1. An id handed
  // out earlier must not come to mean another entry, so the next one has to lie above the last one
  // pruned.
  EXPECT_GT(next.id, entries.back().id);
}

TEST_F(HistoryStoreTest, TellsOneRegistersStory) {
  HistoryStore store(Folder());
  HistoryRecord read = Entry(HistoryKind::kRead, 1, "p", "before the flight");
  HistoryRecord partial = Entry(HistoryKind::kWrite, 2);  // never reached register 12
  partial.known = partial.sent = MaskOf({1, 2, 3});
  HistoryRecord differs = Entry(HistoryKind::kWrite, 3);
  // The mismatch of register 11 is there to show that register 12 gets its own board value and not
  // the first one listed.
  differs.verification = {Outcome::kDiffers, {{11, 1, 2}, {12, Table(3).Get(12), -2}}};
  HistoryRecord took = Entry(HistoryKind::kWrite, 4, "p", "calmer");
  for (auto* entry : {&read, &partial, &differs, &took}) ASSERT_TRUE(store.Record(*entry));

  // A story runs from oldest to newest, the other way round from List, and leaves out entries that
  // do not know the register. Here the partial write drops out, so three of the four remain.
  const auto story = store.StoryOf(12);
  ASSERT_TRUE(story);
  ASSERT_EQ(story.points.size(), 3u);
  const HistoryRecord* expected[] = {&read, &differs, &took};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(story.points[i].id, expected[i]->id);
    EXPECT_EQ(story.points[i].time, expected[i]->time);
    EXPECT_EQ(story.points[i].kind, expected[i]->kind);
    // The value is what the entry holds, for a write the value sent. What the board held instead
    // is told apart from it, in boardHeld.
    EXPECT_EQ(story.points[i].value, expected[i]->registers.Get(12));
    EXPECT_EQ(story.points[i].note, expected[i]->note);
  }
  // A read has nothing to compare with, so its outcome is kNotChecked.
  EXPECT_EQ(story.points[0].outcome, Outcome::kNotChecked);
  EXPECT_EQ(story.points[1].outcome, Outcome::kDiffers);
  EXPECT_EQ(story.points[1].boardHeld, -2);
  EXPECT_EQ(story.points[2].outcome, Outcome::kVerified);
  EXPECT_EQ(story.points[2].boardHeld, std::nullopt);
  // Register 11 is not known to the partial write either, so point 1 is again the differing write,
  // now with the 2 from its own mismatch.
  EXPECT_EQ(store.StoryOf(11).points[1].boardHeld, 2);
  for (int number : {0, 28}) EXPECT_EQ(store.StoryOf(number).error, HistoryError::kNoSuchRegister);

  // Several at once, each as it is alone.
  const auto stories = store.StoriesOf({11, 12, 1, 12});
  ASSERT_EQ(stories.size(), 4u);
  for (std::size_t i = 0; i < stories.size(); ++i) {
    const auto alone = store.StoryOf(std::vector<int>{11, 12, 1, 12}[i]);
    ASSERT_TRUE(stories[i]);
    ASSERT_EQ(stories[i].points.size(), alone.points.size()) << i;
    for (std::size_t p = 0; p < alone.points.size(); ++p) {
      EXPECT_EQ(stories[i].points[p].id, alone.points[p].id);
      EXPECT_EQ(stories[i].points[p].value, alone.points[p].value);
      EXPECT_EQ(stories[i].points[p].boardHeld, alone.points[p].boardHeld);
    }
  }
  EXPECT_EQ(stories[2].points.size(), 4u);  // register 1: the partial write knows it
  // One number outside 1 to 27 fails the whole request: the answer looked at here is that for
  // register 12, a valid one.
  EXPECT_EQ(store.StoriesOf({12, 28})[0].error, HistoryError::kNoSuchRegister);
}

TEST_F(HistoryStoreTest, TwentyProgramsAndTheWindowsTwoThreadsRecordAtOnceAndLoseNothing) {
  constexpr int kPrograms = 20, kThreads = 2, kEach = 10;
  // Forked before this process has threads of its own or a connection.
  std::vector<pid_t> programs;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t pid = ::fork();
    // The child opens its own store after the fork, since an SQLite connection must not be carried
    // across one. It leaves with status 1 at the first entry that could not be recorded.
    if (pid == 0) {
      HistoryStore store(Folder());
      for (int i = 0; i < kEach; ++i) {
        HistoryRecord entry = Entry(HistoryKind::kRead, i, "cli-" + std::to_string(p), std::to_string(i));
        if (!store.Record(entry)) ::_exit(1);
      }
      ::_exit(0);
    }
    programs.push_back(pid);
  }
  // One store shared by both threads, as opposed to the programs, which have one each. Listing
  // between the records mixes reads with the writes of the other thread and the children.
  HistoryStore window(Folder());
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        HistoryRecord entry = Entry(HistoryKind::kWrite, i, "window-" + std::to_string(t), std::to_string(i));
        EXPECT_TRUE(window.Record(entry));
        EXPECT_TRUE(window.List(Filter("", std::nullopt, 5)));
      }
    });
  for (auto& thread : threads) thread.join();
  // Each child has to be waited for before the list is read, or entries could still be on their
  // way.
  for (pid_t pid : programs) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const auto list = window.List();
  // 20 programs and 2 threads with 10 entries each make 220.
  ASSERT_EQ(list.entries.size(), static_cast<std::size_t>((kPrograms + kThreads) * kEach));
  // Port and note together name the writer and its turn, such as cli-7/3, so as many different
  // pairs as entries means none was kept twice in place of another.
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    seen.insert(list.entries[i].port + "/" + list.entries[i].note);
    if (i > 0) {
      EXPECT_LT(list.entries[i].id, list.entries[i - 1].id);
    }
  }
  EXPECT_EQ(seen.size(), list.entries.size());
}

TEST_F(HistoryStoreTest, AnEntryIsKeptOnceRecordReturns) {
  // Killed the moment Record returns, before any checkpoint or close.
  EXPECT_EQ(InChild([&] {
              HistoryStore store(Folder());
              HistoryRecord entry = Entry(HistoryKind::kBeforeWrite, 4, "/dev/ttyUSB0", "the board as it was");
              // No destructor runs after SIGKILL, so nothing can be written late. If Record fails,
              // the child returns 1 and the comparison with 128 + SIGKILL fails.
              if (store.Record(entry)) ::kill(::getpid(), SIGKILL);
              return 1;
            }),
            128 + SIGKILL);
  // A new store in the parent has to find the entry in the files the killed child left.
  const auto list = HistoryStore(Folder()).List();
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].note, "the board as it was");
  EXPECT_EQ(list.entries[0].registers, Table(4));
}

TEST_F(HistoryStoreTest, NeverOpensAFileThroughAPlantedLink) {
  for (const char* planted : {"history.sqlite", "history.sqlite-wal", "history.sqlite-shm"}) {
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    // For the log and its index a real database has to exist first. The store that makes it is a
    // temporary, closed before the link is planted.
    if (std::string_view(planted) != "history.sqlite") {
      HistoryRecord first = Entry(HistoryKind::kRead, 1);
      ASSERT_TRUE(HistoryStore(Folder()).Record(first));
    }
    const std::string victim = "victim\n";
    test::WriteFile(dir / "victim", victim);
    fs::remove(Folder() / planted);  // the log and its index are kept between runs
    fs::create_symlink(dir / "victim", Folder() / planted);

    HistoryStore store(Folder());
    HistoryRecord entry = Entry(HistoryKind::kRead, 2);
    const auto result = store.Record(entry);
    EXPECT_EQ(result.error, HistoryError::kPlantedLink) << planted;
    // The error names the file that is the link, which need not be the database itself.
    EXPECT_EQ(result.subject, Folder() / planted);
    EXPECT_EQ(store.List().error, HistoryError::kPlantedLink) << planted;
    // Neither recording nor listing may have written through the link, and the link itself is left
    // for the user to see.
    EXPECT_EQ(test::ReadFile(dir / "victim"), victim) << planted;
    EXPECT_TRUE(fs::is_symlink(Folder() / planted)) << planted;
  }

  // A FIFO in a file's place does not hold the store up.
  fs::remove(Folder() / "history.sqlite-shm");
  fs::remove(Folder() / "history.sqlite-wal");
  // The last round left a real database in the folder, so the FIFO in place of its log is what the
  // store meets. Opening a FIFO can wait for its other end, and a store that did so would hang
  // this test.
  ASSERT_EQ(::mkfifo((Folder() / "history.sqlite-wal").c_str(), 0600), 0);
  HistoryRecord entry = Entry(HistoryKind::kRead, 2);
  EXPECT_EQ(HistoryStore(Folder()).Record(entry).error, FileError::kNotRegularFile);

  // A folder that is itself a link, one the user made, is fine.
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "linked");
  HistoryStore linked(dir / "linked");
  EXPECT_TRUE(linked.Record(entry));
  EXPECT_TRUE(fs::is_regular_file(dir / "real" / "history.sqlite"));
}

TEST_F(HistoryStoreTest, ADamagedDatabaseIsSetAsideAndTheEntryKeptInANewOne) {
  // Not even the header is that of a database, so the first use of the store can tell.
  auto damageWholly = [&] { test::WriteFile(Database(), std::string(8192, 'x')); };
  // A database whose header holds but whose pages do not.
  auto damagePages = [&] {
    {
      HistoryStore store(Folder());
      // The ports alone come to 60000 bytes, which spreads the entries over many pages; the size
      // check below makes sure of it.
      std::vector<HistoryRecord> entries(300, Entry(HistoryKind::kRead, 1, std::string(200, 'p')));
      ASSERT_TRUE(store.RecordAll(entries));
    }
    // Closed, its log is all in the file: without it, the pages are read there.
    fs::remove(Database().string() + "-wal");
    fs::remove(Database().string() + "-shm");
    std::string bytes = test::ReadFile(Database());
    ASSERT_GT(bytes.size(), 16384u);
    // The first 4196 bytes, with the file header, stay as they were; after that, one byte in seven
    // is overwritten.
    for (std::size_t i = 4096 + 100; i < bytes.size(); i += 7) bytes[i] = '\x5a';
    test::WriteFile(Database(), bytes);
  };
  fs::create_directories(Folder());
  int round = 0;
  for (const auto& damage : {std::function<void()>(damageWholly), std::function<void()>(damagePages)}) {
    ++round;
    damage();
    // Taken before the store sees the file, to compare with the copy that is set aside.
    const std::string damaged = test::ReadFile(Database());
    HistoryStore store(Folder());
    // In the second round the header still reads well and the damage shows when the pages are
    // read. The list then comes back empty from the new database, and the Record below goes into
    // that one.
    if (round == 2) {
      EXPECT_EQ(store.List().entries.size(), 0u);  // found damaged while listing
    }
    HistoryRecord entry = Entry(HistoryKind::kBeforeWrite, round);
    ASSERT_TRUE(store.Record(entry)) << round;
    EXPECT_EQ(store.List().entries.size(), 1u);

    // The first damaged file is not overwritten by the second.
    const fs::path keptAs = Database().string() + (round == 1 ? ".damaged" : ".damaged-2");
    const auto notices = store.TakeNotices();
    ASSERT_EQ(notices.size(), 1u) << round;
    EXPECT_EQ(notices[0].what, What::kDatabaseSetAside);
    EXPECT_EQ(notices[0].subject, Database());
    EXPECT_EQ(notices[0].keptAs, keptAs);
    EXPECT_EQ(test::ReadFile(keptAs), damaged);
    // Notices are handed out once; a second call gives none.
    EXPECT_TRUE(store.TakeNotices().empty());
  }
  EXPECT_EQ(test::ReadFile(Database().string() + ".damaged"), std::string(8192, 'x'));
}

TEST_F(HistoryStoreTest, AnOlderDatabaseIsMigratedANewerOrLockedOneLeftAsItIs) {
  // An empty file is a database of version 0.
  fs::create_directories(Folder());
  test::WriteFile(Database(), "");
  HistoryRecord entry = Entry(HistoryKind::kRead, 1);
  ASSERT_TRUE(HistoryStore(Folder()).Record(entry));
  EXPECT_EQ(Query(Database(), "PRAGMA user_version"), "1");
  EXPECT_EQ(Query(Database(), "PRAGMA journal_mode"), "wal");
  // Stands in for a database made by a later program. The store must refuse it and change nothing,
  // so the one entry is still counted afterwards.
  Query(Database(), "PRAGMA user_version = 99");
  EXPECT_EQ(HistoryStore(Folder()).Record(entry).error, HistoryError::kNewerVersion);
  EXPECT_EQ(Query(Database(), "SELECT count(*) FROM entry"), "1");
  Query(Database(), "PRAGMA user_version = 1");

  // Another program holds the write lock past the time-out.
  sqlite3* holder = nullptr;
  sqlite3_open_v2(Database().c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first change.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // A short time-out keeps the test quick; the lock is held until the COMMIT below, so waiting
  // longer would not help.
  HistoryStore store(Folder(), std::chrono::milliseconds(50));
  EXPECT_EQ(store.Record(entry).error, HistoryError::kBusy);
  EXPECT_TRUE(store.List());  // readers never wait for the writer
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_TRUE(store.Record(entry));
  // The first entry and the last: the two refused in between, for the version and for the lock,
  // left nothing behind.
  EXPECT_EQ(store.Count().count, 2u);
}

TEST_F(HistoryStoreTest, AReadOnlyFolderOrDatabaseIsAnErrorNotAHalt) {
  ::chmod(dir.Path().c_str(), 0755);
  fs::create_directories(dir / "empty");
  {
    // The block ends before the permissions change, so no store is open on the files when they do.
    std::vector<HistoryRecord> entries(3, Entry(HistoryKind::kRead, 1));
    ASSERT_TRUE(HistoryStore(Folder()).RecordAll(entries));
  }
  // Ownership goes to the child's user first, so the modes set below apply to it as owner. Other
  // users' rights would decide otherwise.
  GiveToNobody(Folder());
  GiveToNobody(dir / "empty");
  ::chmod((dir / "empty").c_str(), 0555);
  for (const char* file : {"history.sqlite", "history.sqlite-wal", "history.sqlite-shm"})
    ::chmod((Folder() / file).c_str(), 0444);
  struct Case {
    fs::path folder;
    std::error_code error;
    std::size_t listed;  // what can still be read
  };
  // The empty folder takes no new file, so creating the database fails with EACCES. In the other
  // one the three files can be read but not written: recording fails and the three entries are
  // still listed.
  for (const Case& c : {Case{dir / "empty", std::error_code(EACCES, std::system_category()), 0},
                        Case{Folder(), HistoryError::kReadOnly, 3}}) {
    EXPECT_EQ(InChild([&] {
                // The exit status tells what went wrong: 1 for another error, subject or id than
                // expected, 2 if the user could not be changed, 3 for a wrong number listed.
                if (!BecomeNobody()) return 2;
                HistoryStore store(c.folder);
                HistoryRecord entry = Entry(HistoryKind::kRead, 2);
                const auto result = store.Record(entry);
                if (result.error != c.error || result.subject != c.folder / "history.sqlite" || entry.id != 0) return 1;
                return store.List().entries.size() == c.listed ? 0 : 3;
              }),
              0)
        << c.folder;
  }
  for (const char* file : {"history.sqlite", "history.sqlite-wal", "history.sqlite-shm"})
    ::chmod((Folder() / file).c_str(), 0644);
  // Writable again, the database holds the three entries from before and not the one refused.
  EXPECT_EQ(Count(), 3u);
  EXPECT_TRUE(fs::is_empty(dir / "empty"));
}

TEST_F(HistoryStoreTest, AFullDiskFailsTheRecordAndKeepsWhatWasKept) {
  int kept = InChild([&] {
    // A file-size limit stands in for a full disk: writes past it fail
    // with EFBIG, as past the end of a disk with ENOSPC.
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit is 98304 bytes per file. With ports of 1000 bytes, 200 entries need more than
    // that, so the loop has to meet it.
    const rlimit limit{96 << 10, 96 << 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    HistoryStore store(Folder());
    int recorded = 0;
    for (; recorded < 200; ++recorded) {
      HistoryRecord entry = Entry(HistoryKind::kRead, recorded, std::string(1000, 'p'));
      const auto result = store.Record(entry);
      if (result) continue;
      // Statuses from 200 up are failures and cannot be mistaken for a count, as the loop ends
      // below 200. Recording the same entry again must fail in the same way, and the count must
      // match what Record had reported as kept.
      if (result.error != std::errc::file_too_large || result.subject != Database()) return 201;
      if (store.Record(entry).error != std::errc::file_too_large) return 202;
      return store.Count().count == static_cast<std::size_t>(recorded) ? recorded : 203;
    }
    return 200;
  });
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 200);
  // Read by the parent, which has no such limit: the entries that were reported as kept are there,
  // and no part of the failed ones.
  EXPECT_EQ(Count(), static_cast<std::size_t>(kept));
}

// The history as the program kept it before, made by that code itself.
class OldHistoryTest : public HistoryStoreTest {
 protected:
  // The older history lies inside the store's own folder, where the store looks for it.
  fs::path Old() const { return Folder() / "history"; }
  fs::path Index() const { return Old() / "index.json"; }
  // The tables start at seed 100, so the oldest entry is Table(100) and the newest Table(100 +
  // entries - 1).
  void KeepOld(int entries) {
    test::OldHistory old(Old());
    for (int i = 0; i < entries; ++i) ASSERT_TRUE(old.Record(HistoryKind::kRead, Table(100 + i), {"old", 1, {}}));
  }
  // Bringing the index over is part of the first use, so Count is called for that effect; without
  // it there would be no notices to take yet.
  std::vector<HistoryNotice> Open(HistoryStore& store) {
    EXPECT_TRUE(store.Count());
    return store.TakeNotices();
  }
};

TEST_F(OldHistoryTest, IsBroughtOverOnceInOrderWithNothingLost) {
  test::OldHistory old(Old());
  RegisterTable before = Table(5), sent = Table(7);
  ASSERT_TRUE(old.Record(HistoryKind::kRead, Table(3), {"/dev/ttyUSB0", 2, {}}));
  // A write stopped after register 15 with no read before it: its file
  // lists values for registers never sent.
  old.RecordWrite({std::nullopt, sent, 15, 3, {Outcome::kInterrupted, {}}, "/dev/ttyACM0"});
  // With the values before it given, one write makes two entries, the values before and the write
  // itself. With the read and the stopped write that makes four.
  old.RecordWrite({before, sent, 27, 3, {Outcome::kDiffers, {{12, 55, -2}}}, "/dev/ttyACM0"});
  auto listed = old.Entries();
  std::reverse(listed.begin(), listed.end());  // newest first, as the store lists
  ASSERT_EQ(listed.size(), 4u);
  // Beside the entries: a file the index does not list, and a temporary
  // file left by a run that was killed.
  test::WriteFile(Old() / "20200101-000000-000-read.ivk", FormatChannelSet(Table(9)));
  test::WriteFile(Old() / ".20200101-000000-000-read.ivk.a1b2c3", FormatChannelSet(Table(9)));

  HistoryStore store(Folder());
  auto notices = Open(store);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].what, What::kImported);
  EXPECT_EQ(notices[0].entries, 4u);
  EXPECT_EQ(notices[0].skipped, 0u);
  // The index is renamed once its entries are in the database, and the new name keeps it from
  // being read at the next start.
  EXPECT_EQ(notices[0].keptAs, Old() / "index.json.imported");
  EXPECT_FALSE(fs::exists(Index()));
  EXPECT_TRUE(fs::exists(Old() / listed[0].file));  // left where it is

  const auto entries = store.List().entries;
  ASSERT_EQ(entries.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(entries[i].time, listed[i].time);
    EXPECT_EQ(entries[i].kind, listed[i].kind);
    EXPECT_EQ(entries[i].port, listed[i].details.port);
    EXPECT_EQ(entries[i].parameterSet, listed[i].details.parameterSet);
    EXPECT_EQ(entries[i].note, "");
  }
  // From newest to oldest the entries are the differing write, the values before it, the stopped
  // write and the read.
  EXPECT_EQ(entries[0].verification, (Verification{Outcome::kDiffers, {{12, 55, -2}}}));
  EXPECT_EQ(entries[0].registers, sent);
  EXPECT_TRUE(entries[0].Complete());
  EXPECT_EQ(entries[1].registers, before);
  EXPECT_EQ(entries[2].verification.outcome, Outcome::kInterrupted);
  EXPECT_EQ(entries[2].commandsSent, 15);
  // 15 commands went out, so registers 1 to 15 are known. The file's value for register 16 is not
  // taken over and reads as 0.
  EXPECT_EQ(entries[2].known, MaskOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(entries[2].sent, entries[2].known);
  EXPECT_EQ(entries[2].registers.Get(15), sent.Get(15));
  EXPECT_EQ(entries[2].registers.Get(16), 0);
  EXPECT_EQ(entries[3].registers, Table(3));

  // A run killed between bringing it over and renaming it: the index is
  // known by its file, not taken twice.
  fs::rename(Old() / "index.json.imported", Index());
  HistoryStore again(Folder());
  EXPECT_TRUE(Open(again).empty());
  EXPECT_EQ(again.Count().count, 4u);
  // Recognised as already brought over, the index still gets renamed, which finishes what the
  // killed run had left undone.
  EXPECT_FALSE(fs::exists(Index()));

  // An older version of the program keeps a new index meanwhile: its
  // entries come over too, and the first index kept is not replaced.
  KeepOld(2);
  HistoryStore later(Folder());
  notices = Open(later);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].keptAs, Old() / "index.json.imported-2");
  // The four from before and two new ones.
  EXPECT_EQ(later.Count().count, 6u);
  EXPECT_TRUE(fs::exists(Old() / "index.json.imported"));
}

TEST_F(OldHistoryTest, TakesOnlyEntryFilesOfItsOwnFolder) {
  KeepOld(3);
  auto listed = test::OldHistory(Old()).Entries();
  std::reverse(listed.begin(), listed.end());
  // A listed file replaced by a link to a channel set elsewhere, and one
  // gone: skipped, the others come over.
  test::WriteFile(dir / "elsewhere.ivk", FormatChannelSet(Table(50)));
  // Newest first, listed[0] is Table(102) and listed[1] is Table(101). One becomes a link and the
  // other is gone, which leaves Table(100).
  fs::remove(Old() / listed[0].file);
  fs::create_symlink(dir / "elsewhere.ivk", Old() / listed[0].file);
  fs::remove(Old() / listed[1].file);
  HistoryStore store(Folder());
  auto notices = Open(store);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].entries, 1u);
  EXPECT_EQ(notices[0].skipped, 2u);
  ASSERT_EQ(store.List().entries.size(), 1u);
  EXPECT_EQ(store.List().entries[0].registers, Table(100));

  // An index naming anything but an entry file is damaged: set aside once
  // each, never over an earlier one, and nothing of it taken.
  fs::remove_all(Folder());
  const char* names[] = {"index.json",       ".lock",
                         "../elsewhere.ivk", "20240501-120307-250-read.ivk/../x",
                         "notes.ivk",        "20240501-120307-250-read.ivk.a1b2c3"};
  int round = 0;
  for (const char* name : names) {
    fs::create_directories(Old());
    // The JSON is well formed and its other members are plain, so the file name decides the
    // outcome.
    const std::string index =
        std::string(R"({"entries":[{"time":"t","kind":"read","port":"","parameterSet":1,"file":")") + name + R"("}]})";
    test::WriteFile(Index(), index);
    HistoryStore damaged(Folder());
    notices = Open(damaged);
    ASSERT_EQ(notices.size(), 1u) << name;
    EXPECT_EQ(notices[0].what, What::kIndexDamaged) << name;
    // The folder stays between rounds, so the copies add up: index.json.damaged, then
    // index.json.damaged-2 and on to -6.
    const fs::path keptAs =
        Old() / (++round == 1 ? "index.json.damaged" : "index.json.damaged-" + std::to_string(round));
    EXPECT_EQ(notices[0].keptAs, keptAs) << name;
    EXPECT_EQ(test::ReadFile(keptAs), index) << name;
    EXPECT_EQ(damaged.Count().count, 0u) << name;
    EXPECT_TRUE(Open(damaged).empty());
  }
}

TEST_F(OldHistoryTest, AnIndexThatIsALinkOrCannotBeReadIsLeftAlone) {
  KeepOld(2);
  // The index behind the link is a good one with two entries, so a refusal can come from nothing
  // but the link.
  fs::rename(Index(), Folder() / "outside.json");
  fs::create_symlink(Folder() / "outside.json", Index());
  HistoryStore store(Folder());
  auto notices = Open(store);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].what, What::kIndexRefused);
  EXPECT_EQ(notices[0].error, HistoryError::kPlantedLink);
  EXPECT_TRUE(fs::is_symlink(Index()));
  EXPECT_EQ(store.Count().count, 0u);

  // Unreadable: told, left, and brought over once it can be read.
  fs::remove(Index());
  fs::rename(Folder() / "outside.json", Index());
  ::chmod(dir.Path().c_str(), 0755);
  GiveToNobody(Folder());
  ::chmod(Index().c_str(), 0);
  // Run as root, the index goes back to root, so the child can neither read it nor give itself the
  // right to. Otherwise mode 0 is enough to keep its owner from reading it.
  if (::geteuid() == 0) ::chown(Index().c_str(), 0, 0);
  EXPECT_EQ(InChild([&] {
              if (!BecomeNobody()) return 2;
              HistoryStore unreadable(Folder());
              auto told = Open(unreadable);
              return told.size() == 1 && told[0].what == What::kIndexUnreadable &&
                             told[0].error == std::errc::permission_denied && told[0].subject == Index() &&
                             unreadable.Count().count == 0
                         ? 0
                         : 1;
            }),
            0);
  EXPECT_TRUE(fs::exists(Index()));
  ::chmod(Index().c_str(), 0644);
  // An index that could not be read earlier is tried again by the next store, although the child
  // has used the history in the meantime.
  HistoryStore readable(Folder());
  notices = Open(readable);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].what, What::kImported);
  EXPECT_EQ(readable.Count().count, 2u);
}

// The moment a kept time names, whatever the zone it was kept in; any
// other text names none.
TEST(HistoryTime, NamesTheMomentItWasKeptAt) {
  using namespace std::chrono;
  // The kept text has three decimals, so the time is cut to milliseconds first; a finer one would
  // not come back equal.
  const auto now = floor<milliseconds>(system_clock::now());
  EXPECT_EQ(HistoryTimePoint(HistoryTime(now)), now);
  // Both texts name 12:03:07.250 UTC: 14:03 less two hours, and 08:33 plus three and a half.
  const auto mayDay = sys_days{2024y / May / 1} + 12h + 3min + 7s + 250ms;
  EXPECT_EQ(HistoryTimePoint("2024-05-01T14:03:07.250+02:00"), mayDay);
  EXPECT_EQ(HistoryTimePoint("2024-05-01T08:33:07.250-03:30"), mayDay);
  // Beside texts of the wrong shape there are some of the right shape that name no moment, 30
  // February and hour 24. A blank at the end or an offset without its colon is enough to be
  // refused.
  for (const char* wrong : {"", "2024-05-01 14:03:07", "2024-05-01T14:03:07.250Z", "2024-02-30T14:03:07.250+02:00",
                            "2024-05-01T24:03:07.250+02:00", "2024-05-01T14:03:07.250+02:00 ",
                            "2024-05-01T14:0x:07.250+02:00", "2024-05-01T14:03:07.250+0200"})
    EXPECT_EQ(HistoryTimePoint(wrong), std::nullopt) << wrong;
}

TEST(HistoryFolder, ComesFromTheEnvironment) {
  struct Case {
    const char* data;
    const char* home;
    fs::path expected;  // the store's; the folder of files is its "history"
  };
  // A relative XDG_DATA_HOME is passed over in favour of HOME, just like one that is not set. With
  // neither usable the folder is empty.
  const Case cases[] = {
      {"/data", "/home/u", "/data/vodaraded"},
      {"relative", "/home/u", "/home/u/.local/share/vodaraded"},
      {nullptr, "/home/u", "/home/u/.local/share/vodaraded"},
      {"", "", {}},
      {nullptr, nullptr, {}},
  };
  const char* savedData = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied before the loop, as setenv may change or release what getenv pointed to. Afterwards the
  // saved pointers are used just to tell whether a variable was set.
  std::string data = savedData ? savedData : "", home = savedHome ? savedHome : "";
  for (const auto& c : cases) {
    c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(HistoryStore::DefaultFolder(), c.expected) << (c.data ? c.data : "-");
  }
  // A variable that was not set is removed again, not left empty, so that later tests in this
  // process see the environment they started with.
  savedData ? setenv("XDG_DATA_HOME", data.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace vodaraded
