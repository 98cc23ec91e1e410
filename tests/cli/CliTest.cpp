#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "TestSupport.h"
#include "files/ChannelSetFile.h"
#include "link/PortListing.h"
#include "simulator/SimulatedBoard.h"

namespace vodaraded {
namespace {

using Mode = SimulatedBoard::Mode;

struct Run {
  int status;
  std::string out, err;
};

// How the program's standard streams are set up; by default stdin is
// /dev/null and stdout a file.
struct Streams {
  std::optional<std::string> input;  // text on stdin
  std::string output;                // a device for stdout, e.g. /dev/full
  bool closeInput = false, closeOutput = false;
};

Streams Input(std::optional<std::string> text) {
  Streams streams;
  streams.input = std::move(text);
  return streams;
}
Streams Output(std::string device) {
  Streams streams;
  streams.output = std::move(device);
  return streams;
}
Streams Closed(bool input, bool output) {
  Streams streams;
  streams.closeInput = input;
  streams.closeOutput = output;
  return streams;
}

constexpr auto kRunLimit = std::chrono::seconds(30);

// Spawned rather than forked: the board's thread runs in this process, and
// a forked child may only call async-signal-safe functions. A program that
// hangs is killed and reported. `whileRunning` gets the program's process id
// before it is waited for.
Run RunProgram(const char* program, const std::vector<std::string>& args, const Streams& streams = {},
               const std::function<void(pid_t)>& whileRunning = {}) {
  test::TempDir dir;
  auto inPath = dir / "in", outPath = dir / "out", errPath = dir / "err";
  if (streams.input) test::WriteFile(inPath, *streams.input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (streams.closeInput)
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.input ? inPath.c_str() : "/dev/null", O_RDONLY, 0);
  if (streams.closeOutput)
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  else if (!streams.output.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.output.c_str(), O_WRONLY, 0);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-2, "", std::strerror(spawned)};
  if (whileRunning) whileRunning(pid);
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) usleep(1000);
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return {-3, test::ReadFile(outPath), "still running after 30 s: " + test::ReadFile(errPath)};
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFile(outPath), test::ReadFile(errPath)};
}

Run RunCli(const std::vector<std::string>& args, const Streams& streams = {}) {
  return RunProgram(VODARADED_CLI, args, streams);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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
  // 200 would wrap to -56, a value nobody wrote.
  std::string wrapped = FormatChannelSet(RegisterTable{});
  wrapped.replace(wrapped.find("Register 5=0"), 12, "Register 5=200");
  test::WriteFile(dir / "wrapped.ivk", wrapped);
  test::WriteFile(dir / "other.ivk", "hello\n");
  ASSERT_EQ(::mkfifo((dir / "fifo.ivk").c_str(), 0600), 0);
  struct Case {
    std::string file, message;
    std::optional<std::string> input;
  };
  const Case cases[] = {
      {"half.ivk", "registers missing from the file: 3, 4, 5", {}},
      {"big.ivk", "values outside -99..99 in registers 3 (100), 9 (-100); nothing was sent", {}},
      {"wrapped.ivk", "wrapped.ivk: values outside -99..99 in registers 5 (200)", {}},
      {"-", "standard input: values outside -99..99 in registers 5 (200)", wrapped},
      {"-", "standard input: not a channel-set file", ""},
      {"other.ivk", "not a channel-set file", {}},
      {"absent.ivk", "absent.ivk: No such file or directory", {}},
      {"fifo.ivk", "fifo.ivk: not a regular file", {}},
  };
  auto before = BoardTable(board);
  for (const auto& c : cases) {
    std::string file = c.file == "-" ? c.file : (dir / c.file).string();
    auto run = RunCli({"--port", board.DevicePath(), "write", file}, Input(c.input));
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_TRUE(Has(run.err, c.message)) << run.err;
  }
  EXPECT_TRUE(board.Received().empty());
  EXPECT_EQ(BoardTable(board), before);
}

TEST_F(CliTest, WriteTakesStandardInput) {
  RegisterTable wanted = BoardTable(board);
  wanted.Set(7, 42);
  auto run = RunCli({"--port", board.DevicePath(), "write", "-"}, Input(FormatChannelSet(wanted)));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(BoardTable(board), wanted);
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

TEST_F(CliTest, DiffNamesTheRegistersThatDifferAndExitsAsDiffDoes) {
  RegisterTable a = BoardTable(board), b = a;
  b.Set(12, 55);
  b.Set(19, -1);
  ASSERT_TRUE(SaveChannelSet(dir / "a.ivk", a, errors));
  ASSERT_TRUE(SaveChannelSet(dir / "b.ivk", b, errors));
  ASSERT_EQ(::mkfifo((dir / "fifo.ivk").c_str(), 0600), 0);
  const std::string differences =
      "Register 12 (YAW / Integral): -2 -> 55\nRegister 19 (ACC-mix / left/right): 5 -> -1\n";
  const auto A = (dir / "a.ivk").string(), B = (dir / "b.ivk").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
    std::optional<std::string> input;
  };
  const Case cases[] = {
      {{A, B}, 1, differences, "", {}},
      {{A, A}, 0, "", "", {}},
      {{A, "-"}, 1, differences, "", FormatChannelSet(b)},
      {{"-", A}, 0, "", "", FormatChannelSet(a)},
      {{A, (dir / "none.ivk").string()}, 2, "", "none.ivk: No such file or directory", {}},
      {{(dir / "fifo.ivk").string(), A}, 2, "", "fifo.ivk: not a regular file", {}},
      {{A, (dir / "fifo.ivk").string()}, 2, "", "fifo.ivk: not a regular file", {}},
      {{"-", "-"}, 2, "", "only one of the files can be standard input", {}},
      {{A}, 2, "", "", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"diff"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = RunCli(args, Input(c.input));
    EXPECT_EQ(run.status, c.status) << args.back() << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << args.back();
    EXPECT_TRUE(Has(run.err, c.err)) << run.err;
  }
}

TEST_F(CliTest, InfoShowsTheFirmwareLinesWithoutObeyingThem) {
  // A title change, a screen clear and a backslash that poses as an escape.
  board.SetFirmwareLines({"banner", "a", "\x1b]0;owned\x07", "\x1b[2J", "C:\\x1b", "e", "f\tg"});
  auto run = RunCli({"--port", board.DevicePath(), "info"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "a\n\\x1b]0;owned\\x07\n\\x1b[2J\nC:\\\\x1b\ne\nf\\x09g\n");

  run = RunCli({"--port", board.DevicePath(), "info", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  auto lines = nlohmann::json::parse(run.out).at("lines");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[1], "\\x1b]0;owned\\x07");
}

TEST_F(CliTest, JsonDocumentsCarryTheResults) {
  board.SetParameterSet(3);
  auto run = RunCli({"read", "--json", "--port", board.DevicePath()});
  ASSERT_EQ(run.status, 0) << run.err;
  auto read = nlohmann::json::parse(run.out);
  EXPECT_EQ(read.at("parameterSet"), 3);
  ASSERT_EQ(read.at("registers").size(), static_cast<std::size_t>(kRegisterCount));
  for (int n = 1; n <= kRegisterCount; ++n) {
    const auto& entry = read["registers"][static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(entry.at("number"), n);
    EXPECT_EQ(entry.at("label"), InfoForRegister(n).label);
    EXPECT_EQ(entry.at("value"), n - 14);
  }

  RegisterTable a = BoardTable(board), b = a;
  b.Set(12, 55);
  ASSERT_TRUE(SaveChannelSet(dir / "a.ivk", a, errors));
  ASSERT_TRUE(SaveChannelSet(dir / "b.ivk", b, errors));
  run = RunCli({"diff", "--json", (dir / "a.ivk").string(), (dir / "b.ivk").string()});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out).at("differences"),
            nlohmann::json::parse(R"([{"number": 12, "label": "YAW / Integral", "a": -2, "b": 55}])"));

  // The ports as this process lists them: one row each in the text, every
  // field in the document.
  const auto ports = ListSerialPorts();
  run = RunCli({"ports", "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto listed = nlohmann::json::parse(run.out).at("ports");
  ASSERT_EQ(listed.size(), ports.size());
  std::string rows = ports.empty() ? "no serial ports found\n" : "";
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const auto& port = ports[i];
    EXPECT_EQ(listed[i], nlohmann::json({{"device", port.device}, {"description", port.description},
                                         {"node", port.node}, {"byIdPath", port.byIdPath},
                                         {"vendorId", port.vendorId}, {"productId", port.productId},
                                         {"maker", port.maker}, {"product", port.product}, {"serial", port.serial}}));
    rows += port.RowText() + "\n";
  }
  EXPECT_EQ(RunCli({"ports"}).out, rows);
}

TEST_F(CliTest, FaultModesFailAndLeaveFilesAlone) {
  const Mode modes[] = {Mode::kSilent, Mode::kCutAfterLines, Mode::kMalformedLine, Mode::kOverLongLine,
                        Mode::kHangUp};
  // Each run spends the board's poll budgets in real time; they run side by
  // side, each on a board and a file of its own.
  std::vector<std::unique_ptr<SimulatedBoard>> boards;
  std::vector<std::future<vodaraded::Run>> runs;
  for (Mode mode : modes) {
    SimulatedBoard::Behaviour behaviour;
    behaviour.mode = mode;
    behaviour.lines = 9;
    boards.push_back(std::make_unique<SimulatedBoard>(behaviour));
    auto file = dir / ("keep" + std::to_string(static_cast<int>(mode)) + ".ivk");
    test::WriteFile(file, "old contents\n");
    runs.push_back(std::async(std::launch::async, [device = boards.back()->DevicePath(), file] {
      return RunCli({"--port", device, "read", file.string()});
    }));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    vodaraded::Run run = runs[i].get();
    EXPECT_EQ(run.status, 1) << static_cast<int>(modes[i]);
    EXPECT_NE(run.err.find("no complete answer"), std::string::npos) << run.err;
    EXPECT_EQ(Load(dir / ("keep" + std::to_string(static_cast<int>(modes[i])) + ".ivk")), "old contents\n");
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

// Waits until the board has received `count` bytes, then sends the signal.
std::function<void(pid_t)> SignalAfter(const SimulatedBoard& board, std::size_t count, int signal) {
  return [&board, count, signal](pid_t pid) {
    for (int i = 0; i < 5000 && board.Received().size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(pid, signal);
  };
}

TEST_F(CliTest, InterruptedWriteStopsBetweenRegistersAndSaysHowFar) {
  RegisterTable wanted;
  for (int n = 1; n <= kRegisterCount; ++n) wanted.Set(n, 40 + n);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted, errors));
  for (int signal : {SIGINT, SIGTERM}) {
    SimulatedBoard fresh;
    auto before = BoardTable(fresh);
    // A write takes a second; the signal comes in its third register.
    auto run = RunProgram(VODARADED_CLI, {"--port", fresh.DevicePath(), "write", (dir / "w.ivk").string()}, {},
                          SignalAfter(fresh, 12, signal));
    ASSERT_EQ(run.status, 1) << signal << run.err;
    const std::string said = "interrupted; the write stopped after ";
    auto at = run.err.find(said);
    ASSERT_NE(at, std::string::npos) << run.err;
    int written = std::atoi(run.err.c_str() + at + said.size());
    EXPECT_NE(run.err.find(std::to_string(written) + " of 27 registers"), std::string::npos) << run.err;
    EXPECT_GE(written, 2);
    EXPECT_LT(written, kRegisterCount);
    // After the read before the write, the board got whole registers only,
    // and exactly those.
    const std::string expected = "L" + test::WriteStream(wanted, written);
    for (int i = 0; i < 200 && fresh.Received().size() < expected.size(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto received = fresh.Received();
    EXPECT_EQ(std::string(received.begin(), received.end()), expected);
    auto now = BoardTable(fresh);
    for (int n = 1; n <= kRegisterCount; ++n) EXPECT_EQ(now.Get(n), (n <= written ? wanted : before).Get(n)) << n;
  }
}

TEST_F(CliTest, InterruptedReadWritesNothing) {
  SimulatedBoard::Behaviour behaviour;
  behaviour.mode = Mode::kSilent;
  SimulatedBoard silent(behaviour);
  test::WriteFile(dir / "keep.ivk", "old contents\n");
  auto run = RunProgram(VODARADED_CLI, {"--port", silent.DevicePath(), "read", (dir / "keep.ivk").string()}, {},
                        SignalAfter(silent, 1, SIGINT));
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("interrupted; nothing was read"), std::string::npos) << run.err;
  EXPECT_EQ(Load(dir / "keep.ivk"), "old contents\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(CliTest, SimulateAndUsageAndMissingPort) {
  for (auto args : std::vector<std::vector<std::string>>{{"--simulate", "read"}, {"read", "--simulate"}}) {
    auto run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("[ChannelSet]\nRegister 1=0\n", 0), 0u);
  }
  auto run = RunCli({"read", "--port", board.DevicePath()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, FormatChannelSet(BoardTable(board)));

  for (auto args : std::vector<std::vector<std::string>>{{},
                                                         {"write"},
                                                         {"--simulate", "--port", "/dev/null", "read"},
                                                         {"read", "--simulate", "--port", "/dev/null"},
                                                         {"--simulate", "diff", "a", "b"},
                                                         {"ports", "--simulate"},
                                                         {"write", "x.ivk", "--json"},
                                                         {"read", "-", "--json"}})
    EXPECT_EQ(RunCli(args).status, 2) << args.size();
  run = RunCli({"frobnicate"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.err, "unknown command 'frobnicate'")) << run.err;
  EXPECT_EQ(RunCli({"--help"}).status, 0);
  EXPECT_NE(RunCli({"--version"}).out.find("vodaraded-cli"), std::string::npos);

  run = RunCli({"--port", (dir / "ttyNONE").string(), "read"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("incapable d'ouvrir le port serie Com1: " + (dir / "ttyNONE").string()), std::string::npos)
      << run.err;
  EXPECT_EQ(RunCli({"ports"}).status, 0);
}

// With stdout closed, the port would be opened as descriptor 1 and get the
// channel-set text meant for the terminal.
TEST_F(CliTest, ClosedStdoutIsNeitherThePortNorASilentSuccess) {
  ASSERT_TRUE(SaveChannelSet(dir / "a.ivk", BoardTable(board), errors));
  const std::string port = board.DevicePath(), a = (dir / "a.ivk").string();
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case refused[] = {
      {{"--port", port, "read"}, 1},         {{"--port", port, "read", "-"}, 1},
      {{"--port", port, "read", "--json"}, 1}, {{"--port", port, "info"}, 1},
      {{"diff", a, a}, 2},                   {{"ports"}, 1},
  };
  for (const auto& c : refused) {
    auto run = RunCli(c.args, Closed(false, true));
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_TRUE(Has(run.err, "standard output: was closed when the program started")) << run.err;
  }
  EXPECT_TRUE(board.Received().empty());

  // A result that goes to a file needs no stdout; the board hears only "L".
  auto run = RunCli({"--port", port, "read", (dir / "saved.ivk").string()}, Closed(false, true));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Load(dir / "saved.ivk"), FormatChannelSet(BoardTable(board)));
  auto received = board.Received();
  EXPECT_EQ(std::string(received.begin(), received.end()), "L");

  run = RunCli({"--port", port, "write", "-"}, Closed(true, false));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "standard input: was closed when the program started")) << run.err;
}

TEST_F(CliTest, FailedWritesOnStdoutSayWhy) {
  RegisterTable b = BoardTable(board);
  b.Set(1, 1);
  ASSERT_TRUE(SaveChannelSet(dir / "a.ivk", BoardTable(board), errors));
  ASSERT_TRUE(SaveChannelSet(dir / "b.ivk", b, errors));
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"--port", board.DevicePath(), "read"}, 1},
      {{"--port", board.DevicePath(), "info", "--json"}, 1},
      {{"diff", (dir / "a.ivk").string(), (dir / "b.ivk").string()}, 2},
  };
  for (const auto& [args, status] : cases) {
    auto run = RunCli(args, Output("/dev/full"));
    EXPECT_EQ(run.status, status) << args.back();
    EXPECT_TRUE(Has(run.err, "standard output: No space left on device")) << run.err;
  }
}

TEST_F(CliTest, ReadSavesOnlyOverRegularFiles) {
  ASSERT_EQ(::mkfifo((dir / "fifo.ivk").c_str(), 0600), 0);
  std::filesystem::create_symlink("gone.ivk", dir / "dangling.ivk");
  const std::pair<const char*, const char*> cases[] = {
      {"fifo.ivk", "fifo.ivk: not a regular file"},
      {"dangling.ivk", "dangling.ivk: a symbolic link to a file that does not exist"},
  };
  for (const auto& [name, message] : cases) {
    auto run = RunCli({"--port", board.DevicePath(), "read", (dir / name).string()});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_TRUE(Has(run.err, std::string("ecriture impossible dans le fichier: ") + (dir / message).string()))
        << run.err;
  }
  EXPECT_EQ(std::filesystem::status(dir / "fifo.ivk").type(), std::filesystem::file_type::fifo);
  EXPECT_FALSE(std::filesystem::exists(dir / "gone.ivk"));
}

TEST(BoardProgram, ExitsLikeTheCli) {
  auto run = RunProgram(VODARADED_BOARD, {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.out, "vodaraded-board")) << run.out;
  EXPECT_EQ(RunProgram(VODARADED_BOARD, {"--bogus"}).status, 2);
  EXPECT_EQ(RunProgram(VODARADED_BOARD, {"--mode", "nonsense"}).status, 2);
  // Without stdout nobody learns the device: the board says so and ends.
  run = RunProgram(VODARADED_BOARD, {}, Closed(false, true));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "standard output: was closed when the program started")) << run.err;
}

}  // namespace
}  // namespace vodaraded
