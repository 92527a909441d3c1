#pragma once

#include <string>
#include <string_view>

// `input` as a message may quote it: every byte outside 0x20-0x7E written as \e, \a, \t
// or \xHH (two lower-case hex digits) and a backslash as \\, so no control byte of a file,
// an argument or the environment reaches the terminal, and the bytes given can still be
// told apart. Every message that quotes what it was given goes through these functions.
std::string EscapedText(std::string_view input);

// The same, appended to `to`: a long input is escaped once, into the message itself.
void AppendEscapedText(std::string& to, std::string_view input);
