#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vodaraded {

// Reads text in the manner of scanf's "%s", "%d" and "%c": words and numbers
// after white space, single characters as they come. Board lines and
// channel-set files are both read this way. The scanner views the text, so
// the text must outlive it.
class TextScanner {
 public:
  explicit TextScanner(std::string_view text) : text_(text) {}

  // True once a read has run into the end of the text.
  bool AtEnd() const { return hitEnd_; }

  // The characters up to the next white space; nothing at the end.
  std::optional<std::string> Word();
  // An optional sign and decimal digits; nothing when there are no digits
  // (a lone sign is not taken) or the number does not fit an int.
  std::optional<int> Integer();
  // The very next character, white space included.
  std::optional<char> Character();

 private:
  void SkipSpace();

  std::string_view text_;
  std::size_t at_ = 0;
  bool hitEnd_ = false;
};

}  // namespace vodaraded
