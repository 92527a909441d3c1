#pragma once

#include <exception>

// Reports an exception that escaped start-up before the loop ran: an "Application
// Error" box, or standard error when there is no display. Returns the exit code, 1.
int ReportStartupFailure(std::exception_ptr error) noexcept;
