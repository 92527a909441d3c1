#pragma once

#include <optional>
#include <string>

// Why `separator` cannot be the decimal separator, wherever it comes from (an option or
// the locale), or nullopt when it can. Refused are the bytes that would change what a
// text means: a digit, e, E, + and -, which belong to numbers; the space, which reading
// skips; a control character; and any byte that is no printable character of its own in
// the codeset of the user's locale (LC_CTYPE as the C library resolves ""), so that a C1
// control is refused in ISO-8859-1 and every byte from 0x80 in UTF-8, where none stands
// alone. The answer is "<the byte named>: <why>", the byte quoted as EscapedText quotes.
std::optional<std::string> SeparatorProblem(char separator);

// Sets the process-wide decimal separator from the user's locale as the C library
// resolves "" (LC_ALL, LC_NUMERIC, LANG): its radix character when that is one byte
// SeparatorProblem passes, else '.'. A radix byte refused for the first time in this
// process gives the note the caller shows (one line, without the program's name and the
// line feed); a byte refused before, or no refusal, gives nullopt. Runs on the thread
// that reads and writes numbers; the notes' memory is not shared with another.
std::optional<std::string> LoadDecimalSeparator();

// The separator LoadDecimalSeparator set last; '.' before the first call.
char DecimalSeparator() noexcept;
