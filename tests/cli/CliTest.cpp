// vodaraded-cli's commands in this process: the standard streams in memory,
// real files in a temporary folder, the board in virtual time. What only
// the program itself does (its streams at start, signals, a real line) is
// in CliPtyTest.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "TestSupport.h"
#include "VirtualTime.h"
#include "cli/CliCommands.h"
#include "files/ChannelSetFile.h"
#include "files/FileAccess.h"
#include "link/PortListing.h"

namespace vodaraded {
namespace {

// No such device is needed: the link runs on the test's virtual port whatever the name, which then
// turns up in history rows and messages.
constexpr const char* kPort = "/dev/ttyVIRTUAL";

// What one run left behind. An empty board means the command ended before it asked for one, which
// is how the tests prove that a refusal came first.
struct RunResult {
  int status;
  std::string out, err;
  std::optional<BoardChoice> board;  // the board it opened, if any
};

// How the run's standard streams are set up; by default stdin is empty and
// stdout takes everything.
struct Streams {
  // Without a value, stdin reads as empty text rather than as closed; closeInput is what makes
  // reading it fail.
  std::optional<std::string> input;  // text on stdin
  bool closeInput = false, closeOutput = false;
  std::error_code outputError;  // what every write on stdout fails with
  bool windowRunning = false;   // the window runs for this user
};

Streams Input(std::optional<std::string> text) {
  Streams streams;
  streams.input = std::move(text);
  return streams;
}
// Unlike with ClosedOutput, the program learns of this failure only from a write, as
// OutputClosedAtStart still answers false.
Streams OutputFails(std::error_code error) {
  Streams streams;
  streams.outputError = error;
  return streams;
}
Streams ClosedInput() {
  Streams streams;
  streams.closeInput = true;
  return streams;
}
// Sets what OutputClosedAtStart answers. WriteOutput would still take text, so a command that
// skipped the check would show up in out.
Streams ClosedOutput() {
  Streams streams;
  streams.closeOutput = true;
  return streams;
}

// A real SerialLink on the board's virtual port and clock: the protocol code is the program's own,
// and only the line and the time are virtual.
class VirtualConnection final : public BoardConnection {
 public:
  VirtualConnection(LinkSink& errors, test::VirtualBoard& board) : link_(errors, board.port, board.clock) {}
  SerialLink& Link() override { return link_; }

 private:
  SerialLink link_;
};

// The process as a test gives it: streams in memory, and whichever board is
// asked for, --simulate too, is the test's board in virtual time.
class TestContext final : public CliContext {
 public:
  // Keeps references to the board, the streams and the stop source, so all three must outlive the
  // context; RunOn builds it for one run and copies the results out.
  TestContext(test::VirtualBoard& on, const Streams& streams, std::stop_source& interrupt,
              std::filesystem::path history)
      : board_(on), streams_(streams), interrupt_(interrupt), history_(std::move(history)) {}

  std::error_code WriteOutput(std::string_view text) override {
    if (streams_.outputError) return streams_.outputError;
    out += text;
    return {};
  }
  void WriteError(std::string_view text) override { err += text; }
  std::error_code ReadInput(std::string& text) override {
    if (streams_.closeInput) return FileError::kClosedAtStart;
    text = streams_.input.value_or("");
    return {};
  }
  bool OutputClosedAtStart() const override { return streams_.closeOutput; }
  // The stop source belongs to the fixture and cannot be reset: once a test has interrupted a run,
  // later runs in that test start already stopped. The tests therefore run only history commands
  // after an interrupt.
  std::stop_token StopOnInterrupt() override { return interrupt_.get_token(); }
  // Connects to the test's board whether a real or a simulated one is asked for. Null means that
  // the port did not open; the link has then reported why through errors.
  std::unique_ptr<BoardConnection> OpenBoard(const BoardChoice& choice, LinkSink& errors) override {
    // Recorded before the attempt, so a port that fails to open still counts as one the command
    // asked for.
    board = choice;
    auto connection = std::make_unique<VirtualConnection>(errors, board_);
    if (!connection->Link().OpenPort(choice.simulate ? "simulated" : choice.port)) return nullptr;
    return connection;
  }
  std::filesystem::path HistoryFolder() const override { return history_; }
  bool WindowRunning() const override { return streams_.windowRunning; }

  std::string out, err;
  std::optional<BoardChoice> board;

 private:
  test::VirtualBoard& board_;
  const Streams& streams_;
  std::stop_source& interrupt_;
  std::filesystem::path history_;
};

// The default for lines is the one a fresh BoardBehaviour has, so modes that do not count lines
// need no number.
BoardBehaviour InMode(BoardMode mode, int lines = BoardBehaviour{}.lines) {
  BoardBehaviour behaviour;
  behaviour.mode = mode;
  behaviour.lines = lines;
  return behaviour;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One virtual board, one stop source and one temporary folder per test. The board's values, the
// bytes it received and the history carry over from run to run within a test, so expected byte
// strings and entry numbers add up.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Register n holds n - 14, so the 27 registers run from -13 to 13: 1 is -13, 12 is -2, 14 is
    // 0. The expected texts below rely on these values.
    for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(n - 14));
  }
  // One run of vodaraded-cli; the history of every run goes to this
  // test's folder.
  RunResult RunCli(const std::vector<std::string>& args, const Streams& streams = {}) { return RunOn(board, args, streams); }
  // Each run gets a new context, so out, err and board hold that run alone, while runs on
  // different boards still share the test's one history folder.
  RunResult RunOn(test::VirtualBoard& on, const std::vector<std::string>& args, const Streams& streams = {}) {
    TestContext context(on, streams, interrupt, dir / "history");
    std::vector<const char*> argv{"vodaraded-cli"};
    for (const auto& a : args) argv.push_back(a.c_str());
    int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), context);
    return {status, context.out, context.err, context.board};
  }
  RegisterTable BoardTable() const { return TableOf(board); }
  // Takes the values from the board's model rather than over the line, so looking adds no bytes to
  // Written().
  static RegisterTable TableOf(const test::VirtualBoard& on) {
    RegisterTable table;
    for (int n = 1; n <= kRegisterCount; ++n) table.Set(n, on.model.Registers()[n]);
    return table;
  }
  // Ctrl+C once the board has received `count` bytes.
  void InterruptAfter(std::size_t count) {
    // The init capture copies the old handler before the new one replaces it, and calling it first
    // lets the board act on the byte. The count is of all bytes since the board was made, and ==
    // matches one exact total, so this must be set up before that byte goes out.
    board.port.onWrite = [this, count, takes = board.port.onWrite](std::uint8_t byte) {
      takes(byte);
      if (board.port.Written().size() == count) interrupt.request_stop();
    };
  }
  std::string Load(const std::filesystem::path& path) { return test::ReadFile(path); }

  test::VirtualBoard board;
  std::stop_source interrupt;
  test::TempDir dir;
};

TEST_F(CliTest, ReadToFileAndStdout) {
  auto file = dir / "board.ivk";
  auto run = RunCli({"--port", kPort, "read", file.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Load(file), FormatChannelSet(BoardTable()));
  EXPECT_EQ(run.out, "");

  // Without FILE and with "-" the text goes to stdout, and --port may stand on either side of the
  // command.
  for (auto args : std::vector<std::vector<std::string>>{{"--port", kPort, "read"}, {"read", "-", "--port", kPort}}) {
    run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, FormatChannelSet(BoardTable()));
    EXPECT_EQ(run.err, "");
  }
  EXPECT_EQ(board.port.Written(), "LLL");
  // Each complete read is kept.
  run = RunCli({"history"});
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
  EXPECT_TRUE(Has(run.out, std::string("\tread\t") + kPort + "\tparameter set 1\n")) << run.out;
}

TEST_F(CliTest, WriteReadsBeforeAndAfterAndKeepsBothInTheHistory) {
  RegisterTable wanted;
  // Values stay within -99..99: n = 1 gives 13 - 99 = -86, n = 15 gives 195 - 99 = 96, and n = 16
  // wraps to 9 - 99 = -90. None equals the n - 14 the board holds, so a write that skips equal
  // registers still sends all 27.
  for (int n = 1; n <= kRegisterCount; ++n) wanted.Set(n, (n * 13) % 199 - 99);
  ASSERT_TRUE(SaveChannelSet(dir / "new.ivk", wanted));
  const RegisterTable before = BoardTable();
  auto run = RunCli({"--port", kPort, "write", (dir / "new.ivk").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(BoardTable(), wanted);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // The first "L" is the read before the write, the last the read that verifies it.
  EXPECT_EQ(board.port.Written(), "L" + test::WriteStream(wanted) + "L");

  // Newest first; entry 2 is the board as it was before the write.
  run = RunCli({"history"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(run.out.substr(at, end - at));
  // The verifying read gets no entry of its own: its outcome is part of the write's row.
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(lines[0].rfind("1\t", 0), 0u);
  EXPECT_TRUE(Has(lines[0], std::string("\twrite\t") + kPort + "\tparameter set 1\tverified")) << lines[0];
  EXPECT_TRUE(Has(lines[1], "\tbefore write\t")) << lines[1];
  run = RunCli({"history", "show", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, FormatChannelSet(before));
  EXPECT_EQ(RunCli({"history", "show", "1"}).out, FormatChannelSet(wanted));
  // A number past the end is a failed lookup, status 1; the 0 below cannot be an entry number and
  // is a usage error, status 2.
  run = RunCli({"history", "show", "3"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "there is no entry 3; the history holds 2")) << run.err;
  EXPECT_EQ(RunCli({"history", "show", "0"}).status, 2);

  // The checks can be left out; --verify is still taken.
  auto plain = RunCli({"--port", kPort, "write", (dir / "new.ivk").string(), "--no-backup", "--no-verify"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  // No "L" around the second stream. With nothing read before, there is nothing to compare with,
  // so all 27 registers go out although the board holds them already.
  EXPECT_EQ(board.port.Written(), "L" + test::WriteStream(wanted) + "L" + test::WriteStream(wanted));
  EXPECT_EQ(RunCli({"--port", kPort, "write", (dir / "new.ivk").string(), "--verify"}).status, 0);
  EXPECT_EQ(RunCli({"--port", kPort, "write", (dir / "new.ivk").string(), "--verify", "--no-verify"}).status, 2);
}

TEST_F(CliTest, WriteRefusesIncompleteOrUnwritableFilesBeforeSending) {
  test::WriteFile(dir / "half.ivk", "[ChannelSet]\nRegister 1=5\nRegister 2=6\n");
  RegisterTable big;
  big.Set(3, 100);
  big.Set(9, -100);
  ASSERT_TRUE(SaveChannelSet(dir / "big.ivk", big));
  // 200 would wrap to -56, a value nobody wrote.
  std::string wrapped = FormatChannelSet(RegisterTable{});
  // "Register 5=0" is 12 characters long, so exactly that text is replaced. Register 25 is not
  // hit: its line has "Register 2" at that place.
  wrapped.replace(wrapped.find("Register 5=0"), 12, "Register 5=200");
  test::WriteFile(dir / "wrapped.ivk", wrapped);
  test::WriteFile(dir / "other.ivk", "hello\n");
  // A plain open for reading would block on a FIFO without a writer, so the run must refuse it by
  // its type.
  ASSERT_EQ(::mkfifo((dir / "fifo.ivk").c_str(), 0600), 0);
  struct Case {
    std::string file, message;
    Streams streams;
  };
  // The out-of-range text comes once from a file and once from stdin: the complaint is the same
  // and only the name of the source changes.
  const Case cases[] = {
      {"half.ivk", "registers missing from the file: 3, 4, 5", {}},
      {"big.ivk", "values outside -99..99 in registers 3 (100), 9 (-100); nothing was sent", {}},
      {"wrapped.ivk", "wrapped.ivk: values outside -99..99 in registers 5 (200)", {}},
      {"-", "standard input: values outside -99..99 in registers 5 (200)", Input(wrapped)},
      {"-", "standard input: not a channel-set file", Input("")},
      {"-", "standard input: was closed when the program started", ClosedInput()},
      {"other.ivk", "not a channel-set file", {}},
      {"absent.ivk", "absent.ivk: No such file or directory", {}},
      {"fifo.ivk", "fifo.ivk: not a regular file", {}},
  };
  auto before = BoardTable();
  for (const auto& c : cases) {
    // "-" must reach the program as it stands; joined to the folder it would name a file.
    std::string file = c.file == "-" ? c.file : (dir / c.file).string();
    auto run = RunCli({"--port", kPort, "write", file}, c.streams);
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_TRUE(Has(run.err, c.message)) << run.err;
    // The input is checked before a board is asked for, so a bad file does not get as far as the
    // port.
    EXPECT_FALSE(run.board) << c.file;
  }
  EXPECT_EQ(board.port.Written(), "");
  EXPECT_EQ(BoardTable(), before);
}

TEST_F(CliTest, WriteTakesStandardInput) {
  RegisterTable wanted = BoardTable();
  wanted.Set(7, 42);
  auto run = RunCli({"--port", kPort, "write", "-"}, Input(FormatChannelSet(wanted)));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(BoardTable(), wanted);
}

TEST_F(CliTest, VerifyListsRegistersTheBoardDidNotTake) {
  RegisterTable wanted = BoardTable();
  // Registers 12 and 13 hold -2 and -1, so both differ and both are sent; the board below ignores
  // 12 alone.
  wanted.Set(12, 55);
  wanted.Set(13, -7);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted));
  BoardBehaviour stubborn;
  stubborn.ignoredRegisters = {12};
  board.model.SetBehaviour(stubborn);
  auto run = RunCli({"--port", kPort, "write", (dir / "w.ivk").string()});
  // A mismatch is a failure even though both registers went out. The differences go to stdout, the
  // verdict to stderr.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Register 12 (YAW / Integral): wrote 55, board holds -2\n");
  EXPECT_TRUE(Has(run.err, "differs from the file in 1 register")) << run.err;
  EXPECT_EQ(board.model.Registers()[13], -7);
  run = RunCli({"history"});
  EXPECT_TRUE(Has(run.out, "\tdiffers: registers 12, 2 registers sent\n")) << run.out;
}

TEST_F(CliTest, DiffNamesTheRegistersThatDifferAndExitsAsDiffDoes) {
  RegisterTable a = BoardTable(), b = a;
  b.Set(12, 55);
  b.Set(19, -1);
  ASSERT_TRUE(SaveChannelSet(dir / "a.ivk", a));
  ASSERT_TRUE(SaveChannelSet(dir / "b.ivk", b));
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
  // Status 0 means equal, 1 different and 2 trouble, so a missing file or a usage error cannot be
  // taken for a difference. Two "-" are refused, since stdin gives its text only once.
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
    // An empty c.err is found in any text, so those rows check the status and stdout alone.
    EXPECT_TRUE(Has(run.err, c.err)) << run.err;
  }
}

TEST_F(CliTest, InfoShowsTheFirmwareLinesWithoutObeyingThem) {
  // A title change, a screen clear and a backslash that poses as an escape.
  board.model.SetFirmwareLines({"banner", "a", "\x1b]0;owned\x07", "\x1b[2J", "C:\\x1b", "e", "f\tg"});
  // Seven lines are set and six printed: the first is left out. Control bytes become visible
  // escapes, the tab too, and a real backslash is doubled, so the text C:\x1b prints as C:\\x1b
  // and cannot be confused with an escaped ESC byte.
  auto run = RunCli({"--port", kPort, "info"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "a\n\\x1b]0;owned\\x07\n\\x1b[2J\nC:\\\\x1b\ne\nf\\x09g\n");

  run = RunCli({"--port", kPort, "info", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  auto lines = nlohmann::json::parse(run.out).at("lines");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "a");
  // After parsing, the string still holds the visible escape: firmware lines are escaped before
  // they go into the document, unlike notes, which come back byte for byte.
  EXPECT_EQ(lines[1], "\\x1b]0;owned\\x07");
  EXPECT_EQ(board.port.Written(), "SS");

  board.model.SetBehaviour(InMode(BoardMode::kSilent));
  run = RunCli({"--port", kPort, "info"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vodaraded-cli: the board did not describe its firmware\n");
}

TEST_F(CliTest, JsonDocumentsCarryTheResults) {
  // Other runs here show parameter set 1, so the 3 in the document must come from the board.
  board.model.SetParameterSet(3);
  auto run = RunCli({"read", "--json", "--port", kPort});
  ASSERT_EQ(run.status, 0) << run.err;
  auto read = nlohmann::json::parse(run.out);
  EXPECT_EQ(read.at("parameterSet"), 3);
  ASSERT_EQ(read.at("registers").size(), static_cast<std::size_t>(kRegisterCount));
  for (int n = 1; n <= kRegisterCount; ++n) {
    // The array is in register order from 1, so register n stands at index n - 1.
    const auto& entry = read["registers"][static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(entry.at("number"), n);
    EXPECT_EQ(entry.at("label"), InfoForRegister(n).label);
    EXPECT_EQ(entry.at("value"), n - 14);
  }
  // The text goes to the file named beside --json.
  run = RunCli({"read", (dir / "r.ivk").string(), "--json", "--port", kPort});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out), read);
  EXPECT_EQ(Load(dir / "r.ivk"), FormatChannelSet(BoardTable()));

  RegisterTable a = BoardTable(), b = a;
  b.Set(12, 55);
  ASSERT_TRUE(SaveChannelSet(dir / "a.ivk", a));
  ASSERT_TRUE(SaveChannelSet(dir / "b.ivk", b));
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
  // No ports is a valid answer: one sentence in the text, an empty array in the document, and
  // status 0.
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

// DEL and the C1 controls (U+009B is CSI to a terminal) of a note or a port
// name are escaped in every document, and read back as they were.
TEST_F(CliTest, JsonEscapesDelAndC1Controls) {
  // The literal is split where a hex digit would follow: a \x escape takes every hex digit after
  // it, so \x9B2 and \x7Fd would each be read as one longer number. U+0080 and U+009F are the two
  // ends of the C1 range; the last letter, U+00E9, must pass unescaped.
  const std::string note = "calm \xC2\x9B" "2J\x7F" "done \xC2\x80\xC2\x9F \xC3\xA9";
  const std::string port = std::string(kPort) + "\xC2\x9B";
  ASSERT_EQ(RunCli({"--port", port, "read", "--note", note}).status, 0);
  for (auto args : std::vector<std::vector<std::string>>{
           {"history", "--json"}, {"history", "show", "1", "--json"}, {"history", "register", "1", "--json"}}) {
    auto run = RunCli(args);
    ASSERT_EQ(run.status, 0) << args[1] << run.err;
    for (char c : run.out) EXPECT_NE(c, '\x7F') << args[1];
    // In UTF-8 a C1 control is the byte C2 followed by 80 to 9F, so the pair is looked for; the
    // second byte alone may belong to another letter.
    for (char c : {'\x80', '\x9B', '\x9F'}) EXPECT_EQ(run.out.find(std::string("\xC2") + c), std::string::npos) << args[1];
    // Other letters stay as they are.
    EXPECT_TRUE(Has(run.out, "calm \\u009b2J\\u007fdone \\u0080\\u009f \xC3\xA9")) << run.out;
    auto document = nlohmann::json::parse(run.out);
    // The three documents nest their entries differently: under "story", as the document itself,
    // and under "entries".
    const auto& entry = args[1] == "register" ? document.at("story")[0]
                        : args[1] == "show"   ? document
                                              : document.at("entries")[0];
    EXPECT_EQ(entry.at("note"), note) << args[1];
    if (args[1] != "register") {
      EXPECT_EQ(entry.at("port"), port) << args[1];
    }
  }
}

// A read cut short says which registers came; --partial keeps just those
// and succeeds, naming the missing ones.
TEST_F(CliTest, APartialReadKeepsWhatCame) {
  // Cut after ten lines, the answer carries eight registers, so 27 - 8 = 19 are missing: 9 to 27.
  test::VirtualBoard cut(InMode(BoardMode::kCutAfterLines, 10));
  // No register holds 0, so one that came cannot be mistaken for one left unset in the table.
  for (int n = 1; n <= kRegisterCount; ++n) cut.model.SetRegister(n, static_cast<std::int8_t>(n));
  auto run = RunOn(cut, {"--port", kPort, "read"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "(8 of 27 registers: registers 1-8 came); nothing was read")) << run.err;
  run = RunOn(cut, {"--port", kPort, "read", (dir / "part.ivk").string(), "--partial"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "vodaraded-cli: the board gave no complete answer (8 of 27 registers); kept only those, missing: 9-27\n");
  RegisterTable first8;
  for (int n = 1; n <= 8; ++n) first8.Set(n, n);
  EXPECT_EQ(Load(dir / "part.ivk"), FormatChannelSet(first8, MaskOf({1, 2, 3, 4, 5, 6, 7, 8})));
  run = RunOn(cut, {"--port", kPort, "read", "--partial", "--json"});
  auto document = nlohmann::json::parse(run.out);
  EXPECT_EQ(document.at("registers").size(), 8u);
  EXPECT_EQ(document.at("missing").size(), 19u);
  EXPECT_FALSE(document.contains("parameterSet"));
  // Nothing of it is kept: the history holds whole reads only.
  EXPECT_EQ(RunCli({"history"}).out, "");
}

// A board that keeps sending gets no command: the read, the query and the
// write say so.
TEST_F(CliTest, ABoardThatKeepsSendingGetsNoCommand) {
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", RegisterTable{}));
  for (auto args : std::vector<std::vector<std::string>>{
           {"--port", kPort, "read"}, {"--port", kPort, "info"}, {"--port", kPort, "write", (dir / "w.ivk").string()}}) {
    test::VirtualBoard chatty;
    chatty.port.Arrive(std::string(8000, 'x'), {}, std::chrono::microseconds(260));  // two seconds of it
    // The line must be quiet before the first byte goes out, since leftovers of an earlier answer
    // could be taken for the new one.
    auto run = RunOn(chatty, args);
    EXPECT_EQ(run.status, 1) << args[2];
    EXPECT_TRUE(Has(run.err, "the board keeps sending and never fell quiet; nothing was sent to it")) << run.err;
    EXPECT_EQ(chatty.port.Written(), "") << args[2];
  }
}

TEST_F(CliTest, FaultModesFailAndLeaveFilesAlone) {
  // Five ways to spoil the answer. In each the read must fail without touching the file it was to
  // replace.
  for (BoardMode mode : {BoardMode::kSilent, BoardMode::kCutAfterLines, BoardMode::kMalformedLine,
                         BoardMode::kOverLongLine, BoardMode::kHangUp}) {
    SCOPED_TRACE(static_cast<int>(mode));
    test::VirtualBoard faulty(InMode(mode, 9));
    auto file = dir / "keep.ivk";
    test::WriteFile(file, "old contents\n");
    auto run = RunOn(faulty, {"--port", kPort, "read", file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Has(run.err, "no complete answer")) << run.err;
    EXPECT_EQ(Load(file), "old contents\n");
    EXPECT_EQ(run.out, "");
  }
  // These two modes disturb the answer without losing any of it: the read must see past the
  // disturbance and still give the board's values.
  for (BoardMode mode : {BoardMode::kNoise, BoardMode::kPromptInLine}) {
    test::VirtualBoard noisy(InMode(mode));
    auto run = RunOn(noisy, {"--port", kPort, "read"});
    EXPECT_EQ(run.status, 0) << static_cast<int>(mode) << run.err;
    EXPECT_EQ(run.out, FormatChannelSet(TableOf(noisy))) << static_cast<int>(mode);
  }
}

TEST_F(CliTest, WriteThatLosesTheLineFails) {
  RegisterTable wanted = BoardTable();
  // Registers 4 and 9 held -10 and -5. Only these two differ, hence "of 2 registers" below rather
  // than of 27.
  wanted.Set(4, 44);
  wanted.Set(9, 9);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted));
  // The line drops once the read before the write is done.
  board.port.FailWritesAfter(1, std::error_code(EIO, std::system_category()));
  // The one byte that gets through is the "L"; the first byte of register 4 then fails with EIO,
  // so no register counts as written.
  auto run = RunCli({"--port", kPort, "write", (dir / "w.ivk").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "cannot write to the serial port")) << run.err;
  EXPECT_TRUE(Has(run.err, "the write stopped after 0 of 2 registers")) << run.err;
}

TEST_F(CliTest, InterruptedWriteStopsBetweenRegistersAndSaysHowFar) {
  RegisterTable wanted;
  // 41 to 67: in range, and none equal to the n - 14 on the board, so all 27 registers are due.
  for (int n = 1; n <= kRegisterCount; ++n) wanted.Set(n, 40 + n);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted));
  const auto before = BoardTable();
  // Ctrl+C in the third register: it goes out whole, and no more after it.
  constexpr int kWritten = 3;
  // 1 for the "L", then two whole registers, then two bytes: the stop request comes with the
  // second byte of the third register.
  InterruptAfter(1 + test::WriteStream(wanted, kWritten - 1).size() + 2);
  auto run = RunCli({"--port", kPort, "write", (dir / "w.ivk").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vodaraded-cli: interrupted; the write stopped after 3 of 27 registers\n");
  // No verifying "L" follows an interrupted write.
  EXPECT_EQ(board.port.Written(), "L" + test::WriteStream(wanted, kWritten));
  auto now = BoardTable();
  for (int n = 1; n <= kRegisterCount; ++n) EXPECT_EQ(now.Get(n), (n <= kWritten ? wanted : before).Get(n)) << n;
  // The read before it is kept, and the write as far as it went: what the
  // board now holds.
  run = RunCli({"history"});
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  EXPECT_TRUE(Has(run.out, "\twrite\t/dev/ttyVIRTUAL\tparameter set 1\tinterrupted, 3 registers sent\n"))
      << run.out;
  EXPECT_TRUE(Has(run.out, "\tbefore write\t")) << run.out;
  // The entry holds all 27 registers, because the read before the write supplied the 24 that were
  // not sent.
  EXPECT_EQ(RunCli({"history", "show", "1"}).out, FormatChannelSet(now));
}

TEST_F(CliTest, InterruptedReadWritesNothing) {
  board.model.SetBehaviour(InMode(BoardMode::kSilent));
  test::WriteFile(dir / "keep.ivk", "old contents\n");
  // The first byte is the "L" itself; the board stays silent, so the read is stopped while it
  // waits.
  InterruptAfter(1);
  auto run = RunCli({"--port", kPort, "read", (dir / "keep.ivk").string()});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "vodaraded-cli: interrupted; nothing was read\n");
  EXPECT_EQ(Load(dir / "keep.ivk"), "old contents\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(CliTest, SimulateAndUsageAndMissingPort) {
  for (auto args : std::vector<std::vector<std::string>>{{"--simulate", "read"}, {"read", "--simulate"}}) {
    auto run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.board);
    EXPECT_TRUE(run.board->simulate);
    EXPECT_EQ(run.board->port, "");
  }
  auto run = RunCli({"read", "--port", kPort});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, FormatChannelSet(BoardTable()));
  ASSERT_TRUE(run.board);
  EXPECT_EQ(run.board->port, kPort);
  EXPECT_FALSE(run.board->simulate);
  // Without --port the context finds the default port.
  run = RunCli({"info"});
  ASSERT_TRUE(run.board);
  EXPECT_EQ(run.board->port, "");
  EXPECT_FALSE(run.board->simulate);

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each row is refused while the command line is checked: status 2, nothing on stdout and no
  // board asked for. The bytes FF and FE occur in no UTF-8 text, so they make a note that is
  // refused.
  const Case usage[] = {
      {{}, "vodaraded-cli: A subcommand is required\nvodaraded-cli: Run with --help for more information.\n"},
      {{"write"}, "FILE is required"},
      {{"--simulate", "--port", "/dev/null", "read"}, "--port excludes --simulate"},
      {{"read", "--simulate", "--port", "/dev/null"}, "--port excludes --simulate"},
      {{"--simulate", "diff", "a", "b"}, "--port and --simulate apply to read, write and info only"},
      {{"ports", "--simulate"}, "--port and --simulate apply to read, write and info only"},
      {{"history", "--port", kPort}, "--port and --simulate apply to read, write and info only"},
      {{"write", "x.ivk", "--json"}, "--json applies to read, diff, info, ports and history only"},
      {{"read", "-", "--json"}, "read --json prints JSON on stdout; name a FILE for the channel-set text"},
      {{"read", "--bogus"}, "The following argument was not expected: --bogus"},
      {{"history", "show", "0"}, "N: '0' is not an entry number (1 is the newest)"},
      {{"history", "show", "abc"}, "N: 'abc' is not an entry number (1 is the newest)"},
      {{"history", "register", "28"}, "R: '28' is not a register (1..27)"},
      {{"history", "note", "1", "x", "--json"}, "--json applies to history, history show, diff and register only"},
      {{"read", "--note", std::string("\xff\xfe")}, "the note is refused"},
      {{"frobnicate"}, "vodaraded-cli: unknown command 'frobnicate' (commands: read, write, info, diff, ports, history)\n"},
  };
  for (const auto& c : usage) {
    run = RunCli(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_TRUE(Has(run.err, c.message)) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.board) << c.message;
  }
  // Three reads and one info from the top of the test; the refused command lines added nothing.
  EXPECT_EQ(board.port.Written(), "LLLS");

  run = RunCli({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.out, "Reads, writes and compares the settings of a flight-control board.")) << run.out;
  EXPECT_EQ(run.err, "");
  // Help for a command needs no FILE, though write without one is refused above.
  run = RunCli({"write", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.out, "--no-backup")) << run.out;
  EXPECT_EQ(RunCli({"--version"}).out.rfind("vodaraded-cli ", 0), 0u);

  // The context's link reports a port that does not open.
  board.port.openResult = {BytePort::OpenStage::kOpenFailed, std::error_code(ENOENT, std::system_category())};
  // The result of opening is preset, so the path serves only as the name in the message.
  run = RunCli({"--port", (dir / "ttyNONE").string(), "read"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vodaraded-cli: cannot open the serial port: " + (dir / "ttyNONE").string() +
                         ": No such file or directory\n");
  EXPECT_EQ(RunCli({"ports"}).status, 0);
}

// The history as a tuning journal: notes with the entries, a filter, the
// entries as JSON and as files, two entries compared, one register's story,
// and pruning.
TEST_F(CliTest, TheHistoryKeepsNotesAndTellsEachRegistersStory) {
  // second is copied before either is changed, so the two tables end up differing in registers 3
  // and 12 only.
  RegisterTable first = BoardTable(), second = first;
  first.Set(12, 20);
  second.Set(12, 25);
  second.Set(3, -4);
  ASSERT_TRUE(SaveChannelSet(dir / "first.ivk", first));
  ASSERT_TRUE(SaveChannelSet(dir / "second.ivk", second));
  // These three runs leave four entries: a read, the read before the first write, that write, and
  // the second write, numbered 4 down to 1.
  ASSERT_EQ(RunCli({"--port", kPort, "read", "--note", "as it came"}).status, 0);
  ASSERT_EQ(RunCli({"--port", kPort, "write", (dir / "first.ivk").string(), "--note", "softer yaw"}).status, 0);
  ASSERT_EQ(RunCli({"--port", kPort, "write", (dir / "second.ivk").string(), "--no-backup"}).status, 0);
  // Newest first: the second write (no read before it), the first write,
  // its read before, the read.
  auto run = RunCli({"history"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Without a read before it the second write sends all 27 registers; the first, which had one,
  // sends only register 12.
  EXPECT_TRUE(Has(run.out, "write\t/dev/ttyVIRTUAL\tparameter set 1\tverified, 27 registers sent\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "verified, 1 register sent\tsofter yaw\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "\tread\t/dev/ttyVIRTUAL\tparameter set 1\tas it came\n")) << run.out;

  // Puts a note on an entry already kept. Its ESC byte comes back whole from the JSON below and
  // shows as a visible escape in the text list.
  EXPECT_EQ(RunCli({"history", "note", "1", "harder again\x1b[2J"}).status, 0);
  // "YAW" finds "softer yaw", so the search ignores case.
  run = RunCli({"history", "--grep", "YAW"});
  EXPECT_EQ(run.out.rfind("2\t", 0), 0u) << run.out;  // numbered as in the whole list
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  run = RunCli({"history", "--kind", "write", "--json"});
  auto listed = nlohmann::json::parse(run.out).at("entries");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].at("note"), "harder again\x1b[2J");
  EXPECT_EQ(listed[0].at("number"), 1);
  EXPECT_EQ(listed[1].at("number"), 2);
  EXPECT_EQ(listed[1].at("sent"), nlohmann::json::parse("[12]"));
  EXPECT_TRUE(Has(RunCli({"history"}).out, "\tharder again\\x1b[2J\n"));

  run = RunCli({"history", "show", "2", "--json"});
  auto shown = nlohmann::json::parse(run.out);
  EXPECT_EQ(shown.at("registers").size(), static_cast<std::size_t>(kRegisterCount));
  EXPECT_EQ(shown.at("registers")[11].at("value"), 20);
  EXPECT_EQ(RunCli({"history", "export", "1", (dir / "out.ivk").string()}).status, 0);
  EXPECT_EQ(Load(dir / "out.ivk"), FormatChannelSet(second));

  // Compares older with newer: register 3 goes from 3 - 14 = -11 to -4. The status follows diff,
  // so the absent entry 9 gives 2 here, where history show gives 1.
  run = RunCli({"history", "diff", "2", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Register 3 (ROLL / Differential): -11 -> -4\nRegister 12 (YAW / Integral): 20 -> 25\n");
  EXPECT_EQ(RunCli({"history", "diff", "2", "2"}).status, 0);
  EXPECT_EQ(RunCli({"history", "diff", "2", "9"}).status, 2);

  // Register 12's story: where its value changed.
  run = RunCli({"history", "register", "12"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(run.out.substr(at, end - at));
  // Three lines for four entries, oldest first: the read before the first write found -2 again,
  // which is no change.
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_TRUE(Has(lines[0], "\tread\t-2\tas it came")) << lines[0];
  EXPECT_TRUE(Has(lines[1], "\twrite\t20\tverified\tsofter yaw")) << lines[1];
  EXPECT_TRUE(Has(lines[2], "\twrite\t25\tverified")) << lines[2];
  auto story = nlohmann::json::parse(RunCli({"history", "register", "12", "--json"}).out);
  EXPECT_EQ(story.at("label"), "YAW / Integral");
  EXPECT_EQ(story.at("story").size(), 3u);

  EXPECT_EQ(RunCli({"history", "prune", "--keep", "2"}).status, 0);
  EXPECT_EQ(nlohmann::json::parse(RunCli({"history", "--json"}).out).at("entries").size(), 2u);
}

// --keep takes a count of entries: anything else is refused and the history
// left whole; a count beyond any history keeps it all.
TEST_F(CliTest, PruneTakesOnlyACountOfEntries) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(RunCli({"--port", kPort, "read"}).status, 0);
  auto entries = [this] { return nlohmann::json::parse(RunCli({"history", "--json"}).out).at("entries").size(); };
  // Signs, spaces, a hex prefix, an exponent and a fraction are all refused, and the empty text is
  // not 0. A lenient conversion would take " 2" or "2.5" as 2 and drop an entry.
  for (std::string keep : {"-1", "-0", "abc", "", "+2", "0x10", " 2", "2 ", "1e3", "2.5"}) {
    auto run = RunCli({"history", "prune", "--keep", keep});
    EXPECT_EQ(run.status, 2) << keep;
    // Only the first line is compared, since more may follow it. Without a newline find gives
    // npos, npos + 1 is 0, and the empty text fails the comparison.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "vodaraded-cli: --keep: '" + keep + "' is not a number of entries (0 or more)\n")
        << run.err;
    EXPECT_EQ(entries(), 3u) << keep;
  }
  // A number beyond 64 bits, the largest unsigned 64-bit value, and 2 to the power 63, one past
  // the signed maximum: each must count as more than there are and not wrap to something small or
  // negative. 3 is exactly the number kept.
  for (std::string keep : {"99999999999999999999", "18446744073709551615", "9223372036854775808", "3"}) {
    auto run = RunCli({"history", "prune", "--keep", keep});
    EXPECT_EQ(run.status, 0) << keep << run.err;
    EXPECT_EQ(entries(), 3u) << keep;
  }
  EXPECT_EQ(RunCli({"history", "prune", "--keep", "1"}).status, 0);
  EXPECT_EQ(entries(), 1u);
}

// Every number on the command line is decimal, whatever its leading
// zeros: "010" is ten, never octal 8, and "09" is nine.
TEST_F(CliTest, NumbersAreDecimalWhateverTheirLeadingZeros) {
  RegisterTable wanted = BoardTable();
  // Octal 010 would be register 8, so 8 differs from the board as well and a wrong reading would
  // send 21 there.
  wanted.Set(8, 21);
  wanted.Set(10, 22);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted));
  auto run = RunCli({"--port", kPort, "write", (dir / "w.ivk").string(), "--only", "010", "--no-verify", "--no-backup"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(board.port.Written(), test::WriteStream(wanted, MaskOf({10})));
  EXPECT_NE(board.model.Registers()[8], 21);

  // Eleven reads make sure that entry 10 exists and that pruning to ten has something to drop.
  for (int i = 0; i < 11; ++i) ASSERT_EQ(RunCli({"--port", kPort, "read"}).status, 0);
  auto json = [this](std::vector<std::string> arguments) {
    arguments.push_back("--json");
    return nlohmann::json::parse(RunCli(arguments).out);
  };
  EXPECT_EQ(json({"history", "show", "010"}), json({"history", "show", "10"}));
  EXPECT_EQ(json({"history", "register", "010"}).dump(), json({"history", "register", "10"}).dump());
  ASSERT_EQ(RunCli({"history", "prune", "--keep", "010"}).status, 0);
  EXPECT_EQ(json({"history"}).at("entries").size(), 10u);
  // "09" is no octal number: a conversion that goes by the leading zero would refuse it or stop at
  // 0.
  ASSERT_EQ(RunCli({"history", "prune", "--keep", "09"}).status, 0);
  EXPECT_EQ(json({"history"}).at("entries").size(), 9u);
}

// A write's note goes with the entry its run kept: the write's, else the
// read before it, which is all a write that found nothing to send keeps.
// Where the run kept no entry, the note is said to be lost.
TEST_F(CliTest, AWritesNoteGoesWithTheEntryItsRunKept) {
  ASSERT_TRUE(SaveChannelSet(dir / "same.ivk", BoardTable()));
  const std::string same = (dir / "same.ivk").string();
  auto run = RunCli({"--port", kPort, "write", same, "--note", "checked before the flight"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "vodaraded-cli: the board already holds these values; nothing was sent\n");
  auto entries = [this] { return nlohmann::json::parse(RunCli({"history", "--json"}).out).at("entries"); };
  ASSERT_EQ(entries().size(), 1u);
  // As no write followed, the entry is a plain "read" and not a "before write".
  EXPECT_EQ(entries()[0].at("kind"), "read");
  EXPECT_EQ(entries()[0].at("note"), "checked before the flight");

  const std::string lost = "vodaraded-cli: the note was not kept: this run kept no entry in the history\n";
  // Nothing read before, and a board that never falls quiet gets nothing.
  test::VirtualBoard chatty;
  chatty.port.Arrive(std::string(8000, 'x'), {}, std::chrono::microseconds(260));
  // --no-backup skips the read and the noise keeps the write from starting, so the run has no
  // entry for the note. The loss is reported right after the failure.
  run = RunOn(chatty, {"--port", kPort, "write", same, "--no-backup", "--note", "never sent"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "nothing was sent to it\n" + lost)) << run.err;
  ASSERT_EQ(entries().size(), 1u);

  // A history that keeps nothing: a file stands where its folder goes.
  std::filesystem::rename(dir / "history", dir / "kept");
  // The folder cannot be made where a regular file has its name, so keeping an entry fails.
  test::WriteFile(dir / "history", "not a folder\n");
  for (auto args : std::vector<std::vector<std::string>>{{"--port", kPort, "write", same, "--note", "lost"},
                                                         {"--port", kPort, "read", "--note", "lost"}}) {
    run = RunCli(args);
    // Losing the history is a complaint and not a failure: the board's part of the run succeeded,
    // so the status stays 0.
    EXPECT_EQ(run.status, 0) << args[2] << run.err;
    EXPECT_TRUE(Has(run.err, "vodaraded-cli: cannot keep the history: ")) << run.err;
    EXPECT_TRUE(Has(run.err, lost)) << run.err;
  }
}

// A write stopped part-way with no read before it keeps in its entry only
// the registers that went out, and says it is incomplete.
TEST_F(CliTest, AStoppedWriteWithoutBackupKeepsOnlyWhatWentOut) {
  RegisterTable wanted;
  for (int n = 1; n <= kRegisterCount; ++n) wanted.Set(n, 40 + n);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted));
  // No "L" this time, so the count is two whole registers and two bytes; the third register is
  // finished and nothing follows.
  InterruptAfter(test::WriteStream(wanted, 2).size() + 2);
  auto run = RunCli({"--port", kPort, "write", (dir / "w.ivk").string(), "--no-backup"});
  EXPECT_EQ(run.status, 1);
  run = RunCli({"history"});
  EXPECT_TRUE(Has(run.out, "\tinterrupted, 3 registers sent, incomplete (3 of 27 registers known)\n")) << run.out;
  // Without a read before, the 24 registers that were not sent are unknown, so the entry leaves
  // them out rather than showing zeros.
  EXPECT_EQ(RunCli({"history", "show", "1"}).out, FormatChannelSet(wanted, MaskOf({1, 2, 3})));
  // Only those registers were written.
  auto onlyThree = nlohmann::json::parse(RunCli({"history", "show", "1", "--json"}).out);
  EXPECT_EQ(onlyThree.at("complete"), false);
  EXPECT_EQ(onlyThree.at("registers").size(), 3u);
}

// --only sends just the named registers of a file that need not set the
// others; --all sends every one, also those the board holds already.
TEST_F(CliTest, WriteSendsOnlyWhatDiffersOrWhatIsNamed) {
  RegisterTable wanted = BoardTable();
  wanted.Set(7, 33);
  wanted.Set(12, 44);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted));
  test::WriteFile(dir / "part.ivk", "[ChannelSet]\nRegister 3=9\nRegister 12=44\n");
  // The file sets 3 and 12 out of 27; --only lets it pass although incomplete, and keeps 12 from
  // being sent.
  auto run = RunCli({"--port", kPort, "write", (dir / "part.ivk").string(), "--only", "3", "--no-verify"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(board.model.Registers()[3], 9);
  EXPECT_NE(board.model.Registers()[12], 44);
  EXPECT_EQ(board.port.Written(), "L" + test::WriteStream(TableOf(board), MaskOf({3})));
  board.port.onWrite = board.port.onWrite;
  // Written() goes on growing, so each later check looks past the bytes that were there before its
  // run.
  const std::size_t before = board.port.Written().size();
  run = RunCli({"--port", kPort, "write", (dir / "w.ivk").string(), "--no-verify"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Register 3 now differs from the file too.
  EXPECT_EQ(board.port.Written().substr(before), "L" + test::WriteStream(wanted, MaskOf({3, 7, 12})));
  run = RunCli({"--port", kPort, "write", (dir / "w.ivk").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.err, "the board already holds these values; nothing was sent")) << run.err;
  const std::size_t all = board.port.Written().size();
  run = RunCli({"--port", kPort, "write", (dir / "w.ivk").string(), "--all", "--no-verify", "--no-backup"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(board.port.Written().substr(all), test::WriteStream(wanted));
  // Register 5 is named but not in the file, so there is no value to send and the run fails.
  EXPECT_EQ(RunCli({"--port", kPort, "write", (dir / "part.ivk").string(), "--only", "3,5"}).status, 1);
}

// A port that does not open says what to do about the two usual reasons,
// and blames only what can be to blame.
TEST_F(CliTest, PortFailuresSayWhatToDo) {
  struct Case {
    std::errc error;
    std::string port;
    bool windowRunning;
    std::vector<std::string> said, notSaid;
  };
  // The advice depends on the error, the device name and whether the window runs: ModemManager is
  // blamed for a busy USB adapter and not for /dev/ttyS0, and a running window is named in its
  // place. A missing device gets the bare error, with no second clause after a ";".
  const Case cases[] = {
      {std::errc::permission_denied, "/dev/ttyUSB0", false, {"dialout group", "sudo usermod -aG dialout $USER"}, {}},
      {std::errc::device_or_resource_busy, "/dev/ttyUSB0", false,
       {"another program holds the port", "ModemManager", "sudo systemctl stop ModemManager", "README"}, {"window"}},
      {std::errc::device_or_resource_busy, "/dev/ttyS0", false, {"another program holds the port"}, {"ModemManager"}},
      {std::errc::device_or_resource_busy, "/dev/serial/by-id/usb-FTDI_x-if00-port0", true,
       {"the vodaraded window"}, {"ModemManager"}},
      {std::errc::no_such_device, "/dev/ttyUSB0", false, {"cannot open the serial port: /dev/ttyUSB0: "}, {";"}},
  };
  for (const auto& c : cases) {
    board.port.openResult = {BytePort::OpenStage::kOpenFailed, std::make_error_code(c.error)};
    Streams streams;
    streams.windowRunning = c.windowRunning;
    auto run = RunCli({"--port", c.port, "read"}, streams);
    EXPECT_EQ(run.status, 1);
    for (const auto& part : c.said) EXPECT_TRUE(Has(run.err, part)) << run.err;
    for (const auto& part : c.notSaid) EXPECT_FALSE(Has(run.err, part)) << run.err;
  }
}

// Names from the command line are shown, never obeyed, by the terminal: in
// the program's own messages and in the parser's.
TEST_F(CliTest, NamesAndArgumentsAreShownVisibly) {
  const std::string hostile = "x\x1b]0;owned\x07\x1b[2J";
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // The name reaches the messages by five ways: two files to be read, an output path in a folder
  // that does not exist, an unknown option and an unknown command.
  const Case cases[] = {
      {{"write", (dir / (hostile + ".ivk")).string()}, 1},
      {{"diff", (dir / (hostile + ".ivk")).string(), "-"}, 2},
      {{"--port", kPort, "read", (dir / "none" / (hostile + ".ivk")).string()}, 1},
      {{"read", "--bogus" + hostile}, 2},
      {{hostile}, 2},
  };
  for (const auto& c : cases) {
    auto run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // No raw ESC byte may come through, but the escaped form must, so the name can still be
    // recognised.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_TRUE(Has(run.err, "x\\x1b]0;owned\\x07\\x1b[2J")) << run.err;
    // Every line on stderr is the program's.
    for (std::size_t at = 0; at < run.err.size(); at = run.err.find('\n', at) + 1)
      EXPECT_EQ(run.err.compare(at, 15, "vodaraded-cli: "), 0) << run.err;
  }
}

// A result for stdout is refused before the board is touched when stdout
// was closed at start.
TEST_F(CliTest, ClosedStdoutIsNoSilentSuccess) {
  ASSERT_TRUE(SaveChannelSet(dir / "a.ivk", BoardTable()));
  const std::string a = (dir / "a.ivk").string();
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // diff answers 2 where the others answer 1, since its 1 means that the files differ.
  const Case refused[] = {
      {{"--port", kPort, "read"}, 1},           {{"--port", kPort, "read", "-"}, 1},
      {{"--port", kPort, "read", "--json"}, 1}, {{"--port", kPort, "info"}, 1},
      {{"diff", a, a}, 2},                      {{"ports"}, 1},
      {{"history"}, 1},
  };
  for (const auto& c : refused) {
    auto run = RunCli(c.args, ClosedOutput());
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_EQ(run.err, "vodaraded-cli: standard output: was closed when the program started; nothing was done\n");
    EXPECT_FALSE(run.board);
  }
  EXPECT_EQ(board.port.Written(), "");

  // A result that goes to a file needs no stdout.
  auto run = RunCli({"--port", kPort, "read", (dir / "saved.ivk").string()}, ClosedOutput());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Load(dir / "saved.ivk"), FormatChannelSet(BoardTable()));
  EXPECT_EQ(board.port.Written(), "L");

  // Nor does a write the board took whole: it has nothing to print.
  RegisterTable wanted = BoardTable();
  wanted.Set(1, 17);
  ASSERT_TRUE(SaveChannelSet(dir / "w.ivk", wanted));
  run = RunCli({"--port", kPort, "write", (dir / "w.ivk").string()}, ClosedOutput());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(BoardTable(), wanted);
}

TEST_F(CliTest, FailedWritesOnStdoutSayWhy) {
  RegisterTable b = BoardTable();
  b.Set(1, 1);
  ASSERT_TRUE(SaveChannelSet(dir / "a.ivk", BoardTable()));
  ASSERT_TRUE(SaveChannelSet(dir / "b.ivk", b));
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"--port", kPort, "read"}, 1},
      {{"--port", kPort, "info", "--json"}, 1},
      {{"diff", (dir / "a.ivk").string(), (dir / "b.ivk").string()}, 2},
      {{"ports"}, 1},
  };
  for (const auto& [args, status] : cases) {
    // The commands do their work here and fail on the write itself. The files of the diff row
    // differ, which would give 1; the lost output makes it 2.
    auto run = RunCli(args, OutputFails(std::error_code(ENOSPC, std::system_category())));
    EXPECT_EQ(run.status, status) << args.back();
    EXPECT_EQ(run.err, "vodaraded-cli: standard output: No space left on device\n") << args.back();
  }
}

TEST_F(CliTest, ReadSavesOnlyOverRegularFiles) {
  ASSERT_EQ(::mkfifo((dir / "fifo.ivk").c_str(), 0600), 0);
  // The target gone.ivk does not exist, so the link dangles; writing through it would create a
  // file under another name than the one given.
  std::filesystem::create_symlink("gone.ivk", dir / "dangling.ivk");
  const std::pair<const char*, const char*> cases[] = {
      {"fifo.ivk", "fifo.ivk: not a regular file"},
      {"dangling.ivk", "dangling.ivk: a symbolic link to a file that does not exist"},
  };
  for (const auto& [name, message] : cases) {
    auto run = RunCli({"--port", kPort, "read", (dir / name).string()});
    EXPECT_EQ(run.status, 1) << name;
    // Each message starts with the file's name, so joining it to dir gives the full path followed
    // by the reason.
    EXPECT_TRUE(Has(run.err, std::string("cannot write the file: ") + (dir / message).string()))
        << run.err;
  }
  // The FIFO was not replaced by a regular file, and no file came into being behind the link.
  EXPECT_EQ(std::filesystem::status(dir / "fifo.ivk").type(), std::filesystem::file_type::fifo);
  EXPECT_FALSE(std::filesystem::exists(dir / "gone.ivk"));
}

}  // namespace
}  // namespace vodaraded
