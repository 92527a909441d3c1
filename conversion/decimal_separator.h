#pragma once

// Sets the process-wide decimal separator from the user's locale as the C library
// resolves "" (LC_ALL, LC_NUMERIC, LANG): its one-byte radix character, else '.'.
void LoadDecimalSeparator();

// The separator LoadDecimalSeparator set last; '.' before the first call.
char DecimalSeparator() noexcept;
