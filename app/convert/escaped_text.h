#pragma once

#include <string>
#include <string_view>

// `input` as a message may quote it: every byte outside 0x20-0x7E written as \e, \a, \t
// or \xHH (two lower-case hex digits) and a backslash as \\, so no control byte of a file
// or an argument reaches the terminal, and the bytes given can still be told apart.
// Every message that quotes input goes through this one function.
std::string EscapedText(std::string_view input);
