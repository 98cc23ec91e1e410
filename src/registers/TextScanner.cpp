/*
 * Walks once through a text with a single position that the reads share, so each read goes on
 * where the last one stopped. The end flag is set as soon as a read reaches the end, even one that
 * succeeded: reading the word "ab" from "ab" sets it.
 */
#include "registers/TextScanner.h"

#include <cctype>
#include <climits>

namespace vodaraded {

namespace {
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

void TextScanner::SkipSpace() {
  while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
  if (at_ == text_.size()) hitEnd_ = true;
}

std::optional<std::string> TextScanner::Word() {
  SkipSpace();
  std::size_t start = at_;
  while (at_ < text_.size() && !IsSpace(text_[at_])) ++at_;
  if (at_ == text_.size()) hitEnd_ = true;
  if (at_ == start) return std::nullopt;
  return std::string(text_.substr(start, at_ - start));
}

std::optional<int> TextScanner::Integer() {
  SkipSpace();
  std::size_t start = at_;
  bool negative = false;
  if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) negative = text_[at_++] == '-';
  std::size_t digits = at_;
  // INT_MIN has one more in magnitude than INT_MAX.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long value = 0;
  bool overflow = false;
  for (; at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])); ++at_) {
    if (!overflow) value = value * 10 + (text_[at_] - '0');
    // Stops adding up once past the limit, so a long row of digits cannot overflow value while the
    // loop still consumes it.
    if (value > limit) overflow = true;
  }
  if (at_ == text_.size()) hitEnd_ = true;
  if (at_ == digits) {
    // Gives back a lone sign, but not the white space before it.
    at_ = start;
    return std::nullopt;
  }
  // Unlike the case without digits, the number stays consumed.
  if (overflow) return std::nullopt;
  return static_cast<int>(negative ? -value : value);
}

std::optional<char> TextScanner::Character() {
  if (at_ >= text_.size()) {
    hitEnd_ = true;
    return std::nullopt;
  }
  return text_[at_++];
}

}  // namespace vodaraded
