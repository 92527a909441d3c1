#pragma once

#include <exception>

#include <QString>

// Reports an exception that escaped start-up before the loop ran: an "Application
// Error" box, or standard error when there is no display. Returns the exit code, 1.
int ReportStartupFailure(std::exception_ptr error) noexcept;

// The report's text: "Exception <class> in module <file> at 0x<offset>." and, on the
// next line, the message with its full stop. The offset is the raise address minus
// the load address of the module that holds it; exceptions not derived from Exception
// carry no address and the "at" part is left out.
QString StartupFailureText(std::exception_ptr error);
