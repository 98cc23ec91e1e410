// TextScanner against a model of scanf's "%s", "%d" and "%c". The first
// byte of the input says how many bytes after it are the script (each byte
// four reads of two bits: word, integer, character, integer); the rest is
// the text. The script runs round after round while it takes something and
// the scanner is not at the end, then single characters take what is left.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Check.h"
#include "registers/TextScanner.h"

using namespace vodaraded;
using fuzz::Check;

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the scanner must stand after each read, and whether a read has run
// into the end of the text.
class Model {
 public:
  explicit Model(std::string_view text) : text_(text) {}

  void Word(const std::optional<std::string>& got) {
    const std::size_t start = SkipSpace();
    std::size_t end = start;
    while (end < text_.size() && !IsSpace(text_[end])) ++end;
    if (end == text_.size()) atEnd_ = true;
    if (end == start) {
      Check(!got);
    } else {
      Check(got && !got->empty() && got->find_first_of(" \t\n\v\f\r") == std::string::npos);
      Check(*got == text_.substr(start, end - start));
    }
    MoveTo(end);
  }

  void Integer(const std::optional<int>& got) {
    const std::size_t start = SkipSpace();
    std::size_t digits = start;
    if (digits < text_.size() && (text_[digits] == '-' || text_[digits] == '+')) ++digits;
    std::size_t end = digits;
    while (end < text_.size() && IsDigit(text_[end])) ++end;
    if (end == text_.size()) atEnd_ = true;
    if (end == digits) {
      // No digits: a sign alone is not taken.
      Check(!got);
      MoveTo(start);
      return;
    }
    long long value = 0;
    const char* from = text_.data() + (text_[start] == '+' ? start + 1 : start);
    const auto [ptr, error] = std::from_chars(from, text_.data() + end, value);
    if (error == std::errc{} && value >= INT_MIN && value <= INT_MAX)
      Check(got && *got == value);
    else
      Check(!got);
    MoveTo(end);
  }

  void Character(const std::optional<char>& got) {
    if (at_ == text_.size()) {
      atEnd_ = true;
      Check(!got);
      return;
    }
    Check(got && *got == text_[at_]);
    MoveTo(at_ + 1);
  }

  bool AtEnd() const { return atEnd_; }
  std::size_t Position() const { return at_; }
  bool Consumed() const { return at_ == text_.size(); }

 private:
  std::size_t SkipSpace() {
    std::size_t at = at_;
    while (at < text_.size() && IsSpace(text_[at])) ++at;
    if (at == text_.size()) atEnd_ = true;
    return at;
  }
  void MoveTo(std::size_t at) {
    Check(at >= at_ && at <= text_.size());
    at_ = at;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool atEnd_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t scriptBytes = std::min<std::size_t>(data[0] % 16, size - 1);
  std::vector<int> script;
  for (std::size_t i = 1; i <= scriptBytes; ++i)
    for (int shift = 0; shift < 8; shift += 2) script.push_back((data[i] >> shift) & 3);
  if (script.empty()) script = {0, 1, 2, 1};  // a channel-set line's reads
  const std::string_view text(reinterpret_cast<const char*>(data) + 1 + scriptBytes, size - 1 - scriptBytes);

  TextScanner scanner(text);
  Model model(text);
  auto step = [&](int read) {
    const bool wasAtEnd = scanner.AtEnd();
    switch (read) {
      case 0: model.Word(scanner.Word()); break;
      case 2: model.Character(scanner.Character()); break;
      default: model.Integer(scanner.Integer()); break;
    }
    Check(scanner.AtEnd() == model.AtEnd() && (!wasAtEnd || scanner.AtEnd()));
  };
  // A round that takes nothing would take nothing again (integer reads
  // before a letter, say).
  for (std::size_t before = SIZE_MAX; !scanner.AtEnd() && model.Position() != before;) {
    before = model.Position();
    for (int read : script) step(read);
  }
  while (!model.Consumed()) step(2);
  step(2);
  Check(scanner.AtEnd());
  return 0;
}
