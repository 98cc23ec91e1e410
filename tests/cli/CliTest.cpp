#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

#include "TestSupport.h"
#include "files/ChannelSetFile.h"
#include "simulator/SimulatedBoard.h"

namespace vodaraded {
namespace {

using Mode = SimulatedBoard::Mode;

struct Run {
  int status;
  std::string out, err;
};

// Spawned rather than forked: the board's thread runs in this process, and
// a forked child may only call async-signal-safe functions.
Run RunCli(const std::vector<std::string>& args) {
  test::TempDir dir;
  auto outPath = dir / "out", errPath = dir / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(VODARADED_CLI)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, VODARADED_CLI, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-2, "", std::strerror(spawned)};
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFile(outPath), test::ReadFile(errPath)};
}

RegisterTable BoardTable(const SimulatedBoard& board) {
  RegisterTable table;
  auto registers = board.Registers();
  for (int n = 1; n <= kRegisterCount; ++n) table.Set(n, registers[n]);
  return table;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= kRegisterCount; ++n) board.SetRegister(n, static_cast<std::int8_t>(n - 14));
    // The history of every run goes to this test's folder.
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  }
  std::string Load(const std::filesystem::path& path) { return test::ReadFile(path); }
  SimulatedBoard board;
  test::TempDir dir;
  test::RecordingSink errors;
};

TEST_F(CliTest, ReadToFileAndStdout) {
  auto file = dir / "board.ivk";
  auto run = RunCli({"--port", board.DevicePath(), "read", file.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Load(file), FormatChannelSet(BoardTable(board)));

  run = RunCli({"--port", board.DevicePath(), "read"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, FormatChannelSet(BoardTable(board)));
}

TEST_F(CliTest, WriteReadsBeforeAndAfterAndKeepsBothInTheHistory) {
  RegisterTable wanted;
  for (int n = 1; n <= kRegisterCount; ++n) wanted.Set(n, (n * 13) % 199 - 99);
  ASSERT_TRUE(SaveChannelSet(dir / "new.ivk", wanted, errors));
  const RegisterTable before = BoardTable(board);
  auto run = RunCli({"--port", board.DevicePath(), "write", (dir / "new.ivk").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(BoardTable(board), wanted);
  EXPECT_EQ(run.out, "");
  auto received = board.Received();
  EXPECT_EQ(std::string(received.begin(), received.end()), "L" + test::WriteStream(wanted) + "L");

  // Newest first; entry 2 is the board as it was before the write.
  run = RunCli({"history"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(run.out.substr(at, end - at));
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(lines[0].rfind("1\t", 0), 0u);
  EXPECT_NE(lines[0].find("\twrite\t" + board.DevicePath() + "\tparameter set 1\tverified"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\tbefore write\t"), std::string::npos) << lines[1];
  run = RunCli({"history", "show", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, FormatChannelSet(before));
  EXPECT_EQ(RunCli({"history", "show", "1"}).out, FormatChannelSet(wanted));
  run = RunCli({"history", "show", "3"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("there is no entry 3; the history holds 2"), std::string::npos) << run.err;
  EXPECT_EQ(RunCli({"history", "show", "0"}).status, 2);

  // The checks can be left out; --verify is still taken.
  auto plain = RunCli({"--port", board.DevicePath(), "write", (dir / "new.ivk").string(), "--no-backup", "--no-verify"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  received = board.Received();
  EXPECT_EQ(std::string(received.begin(), received.end()),
            "L" + test::WriteStream(wanted) + "L" + test::WriteStream(wanted));
  EXPECT_EQ(RunCli({"--port", board.DevicePath(), "write", (dir / "new.ivk").string(), "--verify"}).status, 0);
  EXPECT_EQ(RunCli({"--port", board.DevicePath(), "write", (dir / "new.ivk").string(), "--verify", "--no-verify"}).status, 2);
}

TEST_F(CliTest, WriteRefusesIncompleteOrUnwritableFilesBeforeSending) {
  test::WriteFile(dir / "half.ivk", "[ChannelSet]\nRegister 1=5\nRegister 2=6\n");
  RegisterTable big;
  big.Set(3, 100);
  big.Set(9, -100);
  ASSERT_TRUE(SaveChannelSet(dir / "big.ivk", big, errors));
  test::WriteFile(dir / "other.ivk", "hello\n");
  struct Case {
    std::string file, message;
  };
  const Case cases[] = {
      {"half.ivk", "registers missing from the file: 3, 4, 5"},
      {"big.ivk", "registers 3, 9"},
      {"other.ivk", "not a channel-set file"},
      {"absent.ivk", "absent.ivk: No such file or directory"},
  };
  auto before = BoardTable(board);
  for (const auto& c : cases) {
    auto run = RunCli({"--port", board.DevicePath(), "write", (dir / c.file).string()});
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_TRUE(board.Received().empty());
  EXPECT_EQ(BoardTable(board), before);
}

TEST_F(CliTest, VerifyListsRegistersTheBoardDidNotTake) {
  RegisterTable wanted = BoardTable(board);
  wanted.Set(12, 55);
  wanted.Set(13, -7);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted, errors));
  SimulatedBoard::Behaviour stubborn;
  stubborn.ignoredRegisters = {12};
  board.SetBehaviour(stubborn);
  auto run = RunCli({"--port", board.DevicePath(), "write", (dir / "w.ivk").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Register 12 (YAW / Integral): wrote 55, board holds -2\n");
  EXPECT_NE(run.err.find("differs from the file in 1 registers"), std::string::npos) << run.err;
  EXPECT_EQ(board.Registers()[13], -7);
  run = RunCli({"history"});
  EXPECT_NE(run.out.find("\tdiffers: registers 12\n"), std::string::npos) << run.out;
}

// vodaraded-board, told to ignore two registers, as a board of one's own.
TEST_F(CliTest, TheBoardProgramIgnoresTheRegistersItIsTold) {
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv{const_cast<char*>(VODARADED_BOARD), const_cast<char*>("--ignore"), const_cast<char*>("12,13"),
                          nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, VODARADED_BOARD, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string device;
  for (char c; read(out[0], &c, 1) == 1 && c != '\n';) device += c;
  close(out[0]);

  RegisterTable wanted;
  for (int n = 1; n <= kRegisterCount; ++n) wanted.Set(n, n);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted, errors));
  auto run = RunCli({"--port", device, "write", (dir / "w.ivk").string()});
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out,
            "Register 12 (YAW / Integral): wrote 12, board holds 0\nRegister 13 (YAW / Differential): wrote 13, board holds 0\n");
}

TEST_F(CliTest, DiffNamesTheRegistersThatDiffer) {
  RegisterTable a = BoardTable(board), b = a;
  b.Set(12, 55);
  b.Set(19, -1);
  ASSERT_TRUE(SaveChannelSet(dir / "a.ivk", a, errors));
  ASSERT_TRUE(SaveChannelSet(dir / "b.ivk", b, errors));
  auto run = RunCli({"diff", (dir / "a.ivk").string(), (dir / "b.ivk").string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Register 12 (YAW / Integral): -2 -> 55\nRegister 19 (ACC-mix / left/right): 5 -> -1\n");
  EXPECT_EQ(RunCli({"diff", (dir / "a.ivk").string(), (dir / "a.ivk").string()}).out, "");
  EXPECT_EQ(RunCli({"diff", (dir / "a.ivk").string(), (dir / "none.ivk").string()}).status, 1);
}

TEST_F(CliTest, InfoPrintsTheFirmwareLines) {
  board.SetFirmwareLines({"banner", "a", "b", "c", "d", "e", "f"});
  auto run = RunCli({"--port", board.DevicePath(), "info"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "a\nb\nc\nd\ne\nf\n");
}

TEST_F(CliTest, FaultModesFailAndLeaveFilesAlone) {
  const Mode modes[] = {Mode::kSilent, Mode::kCutAfterLines, Mode::kMalformedLine, Mode::kOverLongLine,
                        Mode::kHangUp};
  test::WriteFile(dir / "keep.ivk", "old contents\n");
  for (Mode mode : modes) {
    SimulatedBoard::Behaviour behaviour;
    behaviour.mode = mode;
    behaviour.lines = 9;
    SimulatedBoard faulty(behaviour);
    auto run = RunCli({"--port", faulty.DevicePath(), "read", (dir / "keep.ivk").string()});
    EXPECT_EQ(run.status, 1) << static_cast<int>(mode);
    EXPECT_NE(run.err.find("no complete answer"), std::string::npos) << run.err;
    EXPECT_EQ(Load(dir / "keep.ivk"), "old contents\n");
  }
  for (Mode mode : {Mode::kNoise, Mode::kPromptInLine}) {
    SimulatedBoard::Behaviour behaviour;
    behaviour.mode = mode;
    SimulatedBoard noisy(behaviour);
    EXPECT_EQ(RunCli({"--port", noisy.DevicePath(), "read"}).status, 0) << static_cast<int>(mode);
  }
}

TEST_F(CliTest, WriteThatLosesTheLineFails) {
  RegisterTable table = BoardTable(board);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", table, errors));
  test::PtyPeer line;
  // Drop the line as soon as the first byte arrives.
  std::thread dropper([&line] {
    for (int i = 0; i < 1000 && line.Drain().empty(); ++i) {
    }
    line.HangUp();
  });
  auto run = RunCli({"--port", line.DevicePath(), "write", (dir / "w.ivk").string()});
  dropper.join();
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("ecriture impossible sur le port serie"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the write stopped after "), std::string::npos) << run.err;
}

TEST_F(CliTest, SimulateAndUsageAndMissingPort) {
  auto run = RunCli({"--simulate", "read"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("[ChannelSet]\nRegister 1=0\n", 0), 0u);

  for (auto args : std::vector<std::vector<std::string>>{
           {}, {"frobnicate"}, {"write"}, {"--simulate", "--port", "/dev/null", "read"}, {"--simulate", "diff", "a", "b"}})
    EXPECT_EQ(RunCli(args).status, 2);
  EXPECT_EQ(RunCli({"--help"}).status, 0);
  EXPECT_NE(RunCli({"--version"}).out.find("vodaraded-cli"), std::string::npos);

  run = RunCli({"--port", (dir / "ttyNONE").string(), "read"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("incapable d'ouvrir le port serie Com1: " + (dir / "ttyNONE").string()), std::string::npos)
      << run.err;
  EXPECT_EQ(RunCli({"ports"}).status, 0);
}

}  // namespace
}  // namespace vodaraded
