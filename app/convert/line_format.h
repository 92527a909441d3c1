#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/conversion_table.h"
#include "conversion/number_text.h"

// What orvane-convert reads and writes a line at a time: the codes, the CODE<TAB>TEXT
// lines of a stream, their answers and their error lines, and the table's listing. None
// of it touches a stream; the caller reads and writes.

// A number 0..255, leading zeros allowed, or a caption of the table in any ASCII letter
// case.
std::optional<ConversionCode> ParseCode(std::string_view text) noexcept;

// The most bytes of a code that a reason quotes. Of a longer one (a line of megabytes
// without a tab where the code should end) the reason quotes the first ones and tells
// the length, so that an answer costs a few kilobytes whatever the line.
inline constexpr std::size_t kMaxQuotedCodeLength = 1000;

// Why ParseCode rejected `text`, the code quoted as EscapedText writes it.
std::string WhyNotACode(std::string_view text);

// A line without its line end: "\r\n" ends a line as "\n" does, and so does "\r" at the
// end of the input. `line` comes without its "\n".
std::string_view WithoutCarriageReturn(std::string_view line) noexcept;

struct CodedLine {
    ConversionCode code;
    std::string_view text;  // everything after the first tab
};

// The code and the text of one CODE<TAB>TEXT line; nullopt for a malformed line, whose
// answer MalformedLineError gives.
std::optional<CodedLine> SplitLine(std::string_view line) noexcept;

// The answer to a line SplitLine rejected, without its line feed:
// error<TAB>line N: REASON.
std::string MalformedLineError(std::string_view line, std::uint64_t lineNumber);

// The longest answer WriteAnswer writes: "ok", a tab, the number and a line feed.
inline constexpr std::size_t kMaxAnswerLength = 3 + kMaxNumberTextLength + 1;

// The answer to one text under one code, ok<TAB>TEXT, bad-input or overflow, and its line
// feed, written from `to` (room for kMaxAnswerLength characters); returns where it ends.
char* WriteAnswer(char* to, std::string_view text, ConversionCode code, char separator) noexcept;

// The conversion table, a row a line: code, caption, operation and factor, tab-separated.
std::string TableListing();
