#pragma once

#include <exception>

#include <QString>

// The caption of the start-up failure report, and its first line on standard error.
inline constexpr const char* kStartupFailureCaption = "Application Error";

// Reports an exception that escaped start-up before the loop ran: an "Application
// Error" box when a QApplication exists, else the same text on standard error. Returns
// the exit code, 1.
int ReportStartupFailure(std::exception_ptr error) noexcept;

// The report's text: "Exception <class> in module <file> at 0x<offset>." and, on the
// next line, the message with its full stop. The offset is the raise address minus
// the load address of the module that holds it; exceptions not derived from Exception
// carry no address and the "at" part is left out.
QString StartupFailureText(std::exception_ptr error);
