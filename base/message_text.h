#pragma once

#include <string>
#include <string_view>

// The error box's rule: one full stop appended when the last byte's code is above 0x2E
// ('.'), so a message ending in ')', '!', ',' or a space is left alone. Empty stays empty.
std::string MessageWithFullStop(std::string_view message);

// The start-up failure report's rule: one full stop appended unless the message already
// ends in one. Empty stays empty.
std::string MessageEndingInFullStop(std::string_view message);
