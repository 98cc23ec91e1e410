// vodaraded-cli and vodaraded-board as programs: spawned with real standard
// streams, against a simulated board on a pseudo-terminal at the line's own
// speed. The commands' behaviour in detail is in CliTest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "files/ChannelSetFile.h"
#include "files/HistoryStore.h"
#include "simulator/SimulatedBoard.h"

namespace vodaraded {
namespace {

struct RunResult {
  int status;  // -1 when a signal ended the program
  std::string out, err;
  int signal = 0;  // the signal that ended it
};

// How the program's standard streams are set up; by default stdin is
// /dev/null and stdout a file.
struct Streams {
  std::optional<std::string> input;  // text on stdin
  std::string output;                // a device for stdout, e.g. /dev/full
  bool closeInput = false, closeOutput = false;
};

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
RunResult RunProgram(const char* program, const std::vector<std::string>& args, const Streams& streams = {},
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
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFile(outPath), test::ReadFile(errPath),
          WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

RunResult RunCli(const std::vector<std::string>& args, const Streams& streams = {}) {
  return RunProgram(VODARADED_CLI, args, streams);
}

// Whether `signal` sent to the process waits still undelivered: on a busy
// machine a second one sent now would merge with it. A process that has
// ended takes no signal, though its status may show one pending (a zombie
// killed by SIGKILL shows it until it is waited for).
bool SignalPending(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("State:")) {
      const auto state = line.find_first_not_of(" \t", 6);
      if (state == std::string::npos || line[state] == 'Z' || line[state] == 'X') return false;
    }
    if (line.starts_with("ShdPnd:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

RegisterTable BoardTable(const SimulatedBoard& board) {
  RegisterTable table;
  auto registers = board.Registers();
  for (int n = 1; n <= kRegisterCount; ++n) table.Set(n, registers[n]);
  return table;
}

std::string Received(const SimulatedBoard& board) {
  auto received = board.Received();
  return {received.begin(), received.end()};
}

class CliPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= kRegisterCount; ++n) board.SetRegister(n, static_cast<std::int8_t>(n - 14));
    // The history of every run goes to this test's folder.
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  }
  std::string Load(const std::filesystem::path& path) { return test::ReadFile(path); }
  SimulatedBoard board;
  test::TempDir dir;
};

TEST_F(CliPtyTest, ReadToFileAndStdout) {
  auto file = dir / "board.ivk";
  auto run = RunCli({"--port", board.DevicePath(), "read", file.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Load(file), FormatChannelSet(BoardTable(board)));

  run = RunCli({"--port", board.DevicePath(), "read"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, FormatChannelSet(BoardTable(board)));
  EXPECT_EQ(Received(board), "LL");
  // Both reads were kept where XDG_DATA_HOME says.
  EXPECT_EQ(HistoryStore(dir / "data" / "vodaraded").Count().count, 2u);
}

// A read that gives up on a slow board leaves the rest of its answer
// coming; the next run's firmware query waits it out and shows the
// firmware's lines, not the last register lines.
TEST_F(CliPtyTest, AnAnswerLeftComingIsNotTakenForTheNextRunsAnswer) {
  SimulatedBoard::Behaviour slow;
  slow.mode = SimulatedBoard::Mode::kSlow;
  board.SetBehaviour(slow);
  auto run = RunCli({"--port", board.DevicePath(), "read"});
  ASSERT_EQ(run.status, 1) << run.err;
  run = RunCli({"--port", board.DevicePath(), "info"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "Quadrocopter flight control\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "ready\n")) << run.out;
  EXPECT_FALSE(Has(run.out, "Register")) << run.out;
}

// vodaraded-board, told to ignore two registers, as a board of one's own;
// the one write on a real line.
TEST_F(CliPtyTest, TheBoardProgramIgnoresTheRegistersItIsTold) {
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
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted));
  auto run = RunCli({"--port", device, "write", (dir / "w.ivk").string()});
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out,
            "Register 12 (YAW / Integral): wrote 12, board holds 0\nRegister 13 (YAW / Differential): wrote 13, board holds 0\n");
  EXPECT_EQ(run.err, "vodaraded-cli: the board differs from the file in 2 registers\n");
  // Stopped as it should be, the board program ends well.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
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

// The completion's --port values are the devices that ports lists.
TEST(CliProgram, PortCompletionOffersTheListedDevices) {
  auto listed = RunCli({"ports", "--json"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const auto json = nlohmann::json::parse(listed.out);
  std::string devices;
  for (const auto& port : json.at("ports"))
    devices += port.at("device").get<std::string>() + "\n";
  auto offered = RunCli({"--complete-port"});
  EXPECT_EQ(offered.status, 0) << offered.err;
  EXPECT_EQ(offered.out, devices);
  EXPECT_TRUE(Has(RunCli({"--generate-bash-completion"}).out, "--complete-port"));
}

// Waits until the board has received `count` bytes, then sends the signal.
std::function<void(pid_t)> SignalAfter(const SimulatedBoard& board, std::size_t count, int signal) {
  return [&board, count, signal](pid_t pid) {
    for (int i = 0; i < 5000 && board.Received().size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(pid, signal);
  };
}

// The entries the runs of this test kept, newest first.
std::vector<HistoryRecord> KeptEntries(const std::filesystem::path& data) {
  return HistoryStore(data / "vodaraded").List().entries;
}

// Every signal that would end the program stops the write between two
// registers instead, as Ctrl+C does, and the board's old configuration is
// kept in the history before the first register goes out.
TEST_F(CliPtyTest, InterruptedWriteStopsBetweenRegistersAndSaysHowFar) {
  RegisterTable wanted;
  for (int n = 1; n <= kRegisterCount; ++n) wanted.Set(n, 40 + n);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted));
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1};
  // A write takes a second; the signal comes in its third register. The
  // runs go side by side, each on a board of its own.
  std::vector<std::unique_ptr<SimulatedBoard>> boards;
  std::vector<RegisterTable> before;
  std::vector<std::future<RunResult>> runs;
  for (int signal : signals) {
    boards.push_back(std::make_unique<SimulatedBoard>());
    before.push_back(BoardTable(*boards.back()));
    runs.push_back(std::async(std::launch::async, [&fresh = *boards.back(), this, signal] {
      return RunProgram(VODARADED_CLI, {"--port", fresh.DevicePath(), "write", (dir / "w.ivk").string()}, {},
                        SignalAfter(fresh, 12, signal));
    }));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(signals[i]);
    const SimulatedBoard& fresh = *boards[i];
    RunResult run = runs[i].get();
    ASSERT_EQ(run.status, 1) << run.err;
    const std::string said = "interrupted; the write stopped after ";
    auto at = run.err.find(said);
    ASSERT_NE(at, std::string::npos) << run.err;
    int written = std::atoi(run.err.c_str() + at + said.size());
    EXPECT_TRUE(Has(run.err, std::to_string(written) + " of 27 registers")) << run.err;
    EXPECT_GE(written, 2);
    EXPECT_LT(written, kRegisterCount);
    // After the read before the write, the board got whole registers only,
    // and exactly those.
    const std::string expected = "L" + test::WriteStream(wanted, written);
    for (int t = 0; t < 200 && fresh.Received().size() < expected.size(); ++t)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Received(fresh), expected);
    auto now = BoardTable(fresh);
    for (int n = 1; n <= kRegisterCount; ++n) EXPECT_EQ(now.Get(n), (n <= written ? wanted : before[i]).Get(n)) << n;
  }
  // Each run kept the board as it was, and its write as far as it went.
  const auto entries = KeptEntries(dir / "data");
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.kind == HistoryKind::kBeforeWrite; }),
            std::ssize(signals));
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const auto& e) {
                            return e.kind == HistoryKind::kWrite &&
                                   e.verification.outcome == Verification::Outcome::kInterrupted;
                          }),
            std::ssize(signals));
}

// A signal ignored when the program starts stays ignored: under nohup a
// hang-up, in a background job an interrupt, does not stop the write, which
// ends with all the file's values on the board.
TEST_F(CliPtyTest, ASignalIgnoredAtTheStartDoesNotStopTheWrite) {
  RegisterTable wanted;
  for (int n = 1; n <= kRegisterCount; ++n) wanted.Set(n, 40 + n);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted));
  const std::pair<int, const char*> ignored[] = {{SIGHUP, "HUP"}, {SIGINT, "INT"}};
  std::vector<std::unique_ptr<SimulatedBoard>> boards;
  std::vector<std::future<RunResult>> runs;
  for (const auto& [signal, name] : ignored) {
    boards.push_back(std::make_unique<SimulatedBoard>());
    // As nohup does it: the signal ignored before the program is started.
    const std::string script = std::string("trap '' ") + name + " && exec \"$0\" \"$@\"";
    runs.push_back(std::async(std::launch::async, [&fresh = *boards.back(), this, script, signal] {
      return RunProgram("/bin/sh", {"-c", script, VODARADED_CLI, "--port", fresh.DevicePath(), "write", (dir / "w.ivk").string()},
                        {}, SignalAfter(fresh, 12, signal));
    }));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(ignored[i].second);
    RunResult run = runs[i].get();
    EXPECT_EQ(run.status, 0) << run.signal << ": " << run.err;
    EXPECT_EQ(Received(*boards[i]), "L" + test::WriteStream(wanted) + "L");
    EXPECT_EQ(BoardTable(*boards[i]), wanted);
  }
}

// A second signal ends the program, by that signal, but only once the
// register whose bytes are going out is whole; kill -9 cannot wait, and
// then the backup is kept already.
TEST_F(CliPtyTest, ASecondSignalEndsTheProgramBetweenRegisters) {
  RegisterTable wanted;
  for (int n = 1; n <= kRegisterCount; ++n) wanted.Set(n, 40 + n);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted));
  for (int signal : {SIGINT, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(signal);
    SimulatedBoard fresh;
    const RegisterTable old = BoardTable(fresh);
    const std::size_t kept = KeptEntries(dir / "data").size();
    // Inside the fourth register: its "M" has gone out.
    const std::size_t count = 1 + test::WriteStream(wanted, 3).size() + 1;
    auto run = RunProgram(VODARADED_CLI, {"--port", fresh.DevicePath(), "write", (dir / "w.ivk").string()}, {},
                          [&fresh, count, signal](pid_t pid) {
                            for (int i = 0; i < 5000 && fresh.Received().size() < count; ++i)
                              std::this_thread::sleep_for(std::chrono::milliseconds(1));
                            // Apart, or the second merges with the first: once
                            // the program has taken the first off its pending set.
                            kill(pid, signal);
                            for (int i = 0; i < 5000 && SignalPending(pid, signal); ++i)
                              std::this_thread::sleep_for(std::chrono::milliseconds(1));
                            kill(pid, signal);
                          });
    EXPECT_EQ(run.signal, signal) << run.status << ": " << run.err;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string received = Received(fresh);
    if (signal != SIGKILL) {
      // "L" and whole registers: the fourth went out, and no other began.
      EXPECT_EQ(received, "L" + test::WriteStream(wanted, 4));
    }
    const auto entries = KeptEntries(dir / "data");
    ASSERT_GT(entries.size(), kept);
    EXPECT_EQ(entries[0].kind, HistoryKind::kBeforeWrite);
    EXPECT_EQ(entries[0].registers, old);
  }
}

// Under a file-size limit keeping the history fails with EFBIG instead of
// ending the program: the read is printed all the same, and the failure
// said once.
TEST_F(CliPtyTest, AFileSizeLimitFailsTheHistoryNotTheRead) {
  HistoryStore store(dir / "data" / "vodaraded");
  std::vector<HistoryRecord> entries(30);
  for (auto& entry : entries) entry.port = std::string(200, 'p');
  ASSERT_TRUE(store.RecordAll(entries));
  auto run = RunProgram("/bin/sh", {"-c", "ulimit -f 4 && exec \"$0\" \"$@\"", VODARADED_CLI, "--simulate", "read"});
  EXPECT_EQ(run.status, 0) << run.signal << ": " << run.err;
  EXPECT_EQ(run.out.rfind("[ChannelSet]\nRegister 1=", 0), 0u) << run.out;
  EXPECT_TRUE(Has(run.err, "vodaraded-cli: cannot keep the history: ")) << run.err;
  EXPECT_TRUE(Has(run.err, std::strerror(EFBIG))) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST_F(CliPtyTest, SimulateAndUsage) {
  auto run = RunCli({"--simulate", "read"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("[ChannelSet]\nRegister 1=0\n", 0), 0u);

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {{}, 2, "", "A subcommand is required"},
      {{"frobnicate"}, 2, "", "unknown command 'frobnicate'"},
      {{"write", "x.ivk", "--json"}, 2, "", "--json applies to read, diff, info, ports and history only"},
      {{"--simulate", "--port", "/dev/null", "read"}, 2, "", "--port excludes --simulate"},
      {{"--help"}, 0, "Reads, writes and compares the settings of a flight-control board.", ""},
      {{"--version"}, 0, "vodaraded-cli ", ""},
  };
  for (const auto& c : cases) {
    run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << c.err;
    EXPECT_TRUE(Has(run.out, c.out)) << run.out;
    EXPECT_TRUE(Has(run.err, c.err)) << run.err;
  }
}

// A FIFO in place of the file is refused at once: opening it must not wait
// for a writer that never comes.
TEST_F(CliPtyTest, AFifoToWriteIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo((dir / "fifo.ivk").c_str(), 0600), 0);
  auto run = RunCli({"--port", board.DevicePath(), "write", (dir / "fifo.ivk").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "fifo.ivk: not a regular file")) << run.err;
  EXPECT_TRUE(board.Received().empty());
}

// With stdout closed, the port would be opened as descriptor 1 and get the
// channel-set text meant for the terminal.
TEST_F(CliPtyTest, ClosedStdoutIsNeitherThePortNorASilentSuccess) {
  const std::string port = board.DevicePath();
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--port", port, "read"},
                                               std::vector<std::string>{"--port", port, "info"}}) {
    auto run = RunCli(args, Closed(false, true));
    EXPECT_EQ(run.status, 1) << args.back();
    EXPECT_TRUE(Has(run.err, "standard output: was closed when the program started")) << run.err;
  }
  EXPECT_TRUE(board.Received().empty());

  // A result that goes to a file needs no stdout; the board hears only "L".
  auto run = RunCli({"--port", port, "read", (dir / "saved.ivk").string()}, Closed(false, true));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Load(dir / "saved.ivk"), FormatChannelSet(BoardTable(board)));
  EXPECT_EQ(Received(board), "L");

  run = RunCli({"--port", port, "write", "-"}, Closed(true, false));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "standard input: was closed when the program started")) << run.err;
}

TEST_F(CliPtyTest, FailedWritesOnStdoutSayWhy) {
  RegisterTable b = BoardTable(board);
  b.Set(1, 1);
  ASSERT_TRUE(SaveChannelSet(dir / "a.ivk", BoardTable(board)));
  ASSERT_TRUE(SaveChannelSet(dir / "b.ivk", b));
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"--port", board.DevicePath(), "info", "--json"}, 1},
      {{"diff", (dir / "a.ivk").string(), (dir / "b.ivk").string()}, 2},
  };
  for (const auto& [args, status] : cases) {
    auto run = RunCli(args, Output("/dev/full"));
    EXPECT_EQ(run.status, status) << args.back();
    EXPECT_TRUE(Has(run.err, "standard output: No space left on device")) << run.err;
  }
  // Help, version and the documents too: nothing got out, so it is no
  // success.
  for (const char* program : {VODARADED_CLI, VODARADED_BOARD})
    for (const char* option : {"--help", "--version", "--generate-man"}) {
      auto run = RunProgram(program, {option}, Output("/dev/full"));
      EXPECT_EQ(run.status, 1) << program << " " << option;
      EXPECT_TRUE(Has(run.err, ": standard output: No space left on device")) << run.err;
    }
}

}  // namespace
}  // namespace vodaraded
