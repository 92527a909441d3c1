#pragma once

#include <exception>

#include <QString>

// The information box: no icon, the text unchanged, one OK. Returns once it is closed.
void ShowInformationBox(const QString& text);

// The error box for an exception: critical icon, the message with a full stop added by
// MessageWithFullStop, one OK. Returns once it is closed; the program goes on.
void ReportException(const std::exception& exception);

// Reports the exception being handled, of whatever type. Call inside a catch block.
void ReportCurrentException() noexcept;

// An error box with the given caption and text, shown like the two boxes above.
// Needs a QApplication.
void ShowErrorBox(const QString& caption, const QString& text);
