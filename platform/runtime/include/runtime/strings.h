// Text helpers. Strings are UTF-8; "Ansi" case functions also handle accented Latin letters.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rtl {

std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

// ASCII only.
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
// ASCII plus Latin-1 Supplement and Latin Extended-A letters (á -> Á, ç -> Ç, ...).
std::string AnsiUpperCase(const std::string& s);
std::string AnsiLowerCase(const std::string& s);

// Case-insensitive equality (accented Latin letters included).
bool SameText(const std::string& a, const std::string& b);

// 1-based byte position of the first occurrence of sub in s, 0 when absent or sub is empty.
int Pos(const std::string& sub, const std::string& s);
std::string StringReplaceFirst(const std::string& s, const std::string& from, const std::string& to);
std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to);

// Counts characters (code points), not bytes.
std::size_t Utf8Length(const std::string& s);
// `count` characters starting at character `start0` (0-based); clipped to the text.
std::string Utf8Copy(const std::string& s, std::size_t start0, std::size_t count);
// First maxChars characters.
std::string Utf8Truncate(const std::string& s, std::size_t maxChars);

// A value as messages show it, on one line and of bounded length: at most kQuotedMaxChars
// characters, then "…" when it was cut; line breaks and other control characters but the tab
// appear as \n, \r or \xHH. A message that quotes user text must stay readable, and stay the last
// line of standard error.
constexpr std::size_t kQuotedMaxChars = 80;
std::string MessageText(const std::string& s);

// n copies of c; empty when n <= 0.
std::string StringOfChar(char c, int n);
// Splits on every separator; "a,,b" -> {"a","","b"}; "" -> {""}.
std::vector<std::string> SplitString(const std::string& s, char sep);

}  // namespace rtl
