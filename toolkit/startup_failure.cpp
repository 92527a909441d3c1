/*
 * Turns an exception that ended start-up into a text and shows it in a box, or writes it to
 * standard error where no box can open. ReportStartupFailure gets the text from
 * StartupFailureText, which takes class name, message and raise address from Describe. A running
 * QApplication shows the box; with no application object a temporary one does, once the display
 * check finds no problem.
 */
#include "toolkit/startup_failure.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include <QApplication>
#include <QFileInfo>

#include "base/exception.h"
#include "base/message_text.h"
#include "toolkit/application_title.h"
#include "toolkit/classic_look.h"
#include "toolkit/display_check.h"
#include "toolkit/message_boxes.h"

namespace {

const QString kCaption = QStringLiteral("Application Error");

QString Demangled(const char* name)
{
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer frees it with std::free.
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    // "St13runtime_error" becomes "std::runtime_error"; a name that can't be demangled is shown as
    // it is.
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

QString FileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// What the report says of an exception; a null address means that the raise address is unknown.
struct Failure {
    QString className;
    std::string message;
    const void* address = nullptr;
};

Failure Describe(const std::exception_ptr& error)
{
    Failure failure;
    // Rethrowing a null exception_ptr is undefined, so it is answered here.
    if (!error) {
        failure.className = QStringLiteral("<none>");
        return failure;
    }
    try {
        // An exception_ptr can be inspected only by rethrowing it. The handler for Exception
        // stands first, because a more general one would lose the raise address.
        std::rethrow_exception(error);
    } catch (const Exception& exception) {
        failure.className = Demangled(typeid(exception).name());
        failure.message = exception.what();
        failure.address = exception.RaiseAddress();
    } catch (const std::exception& exception) {
        failure.className = Demangled(typeid(exception).name());
        failure.message = exception.what();
    } catch (...) {
        // A thrown value of any other type, such as an int, has no message to read; its type is
        // known only while the handler runs.
        const std::type_info* type = abi::__cxa_current_exception_type();
        failure.className = type ? Demangled(type->name()) : QStringLiteral("<unknown>");
    }
    return failure;
}

}  // namespace

QString StartupFailureText(std::exception_ptr error)
{
    const Failure failure = Describe(error);
    QString module = FileName(ExecutablePath());
    QString text = QStringLiteral("Exception %1 in module ").arg(failure.className);
    if (failure.address) {
        // An offset within the module reads the same on every run, whatever the load
        // address, and feeds straight into addr2line.
        std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(failure.address);
        Dl_info info{};
        // If no loaded module holds the address, the absolute address and the executable's name
        // stay in the text.
        if (dladdr(failure.address, &info) != 0 && info.dli_fbase) {
            // Raised at 0x7f0000001a40 in a module loaded at 0x7f0000000000, the report reads "at
            // 0x1a40".
            offset -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            if (info.dli_fname && *info.dli_fname)
                module = FileName(QString::fromLocal8Bit(info.dli_fname));
        }
        text +=
            QStringLiteral("%1 at 0x%2.").arg(module).arg(static_cast<qulonglong>(offset), 0, 16);
    } else {
        text += module + u'.';
    }
    const std::string message = MessageEndingInFullStop(failure.message);
    if (!message.empty())
        text += u'\n' + QString::fromUtf8(message);
    return text;
}

int ReportStartupFailure(std::exception_ptr error) noexcept
{
    try {
        const QString text = StartupFailureText(error);
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            ShowErrorBox(kCaption, text);
            return 1;
        }
        // A window-less application object cannot show a box, nor make way for one.
        const bool windowless = QCoreApplication::instance() != nullptr;
        // The application object is gone with the failed start-up: a short-lived
        // QApplication shows the box, if a display can be opened at all.
        static std::string program = ExecutablePath().toStdString();
        // QApplication keeps using the argument array after its constructor, so the array and its
        // string are static.
        static char* arguments[] = {program.data(), nullptr};
        int count = 1;
        if (!windowless) {
            // Checked beforehand because QApplication aborts the process when it can't open a
            // display; no handler here could catch that.
            const DisplayCheck display(count, arguments);
            if (display.Problem().isEmpty()) {
                QApplication app(count, arguments);
                ApplyClassicLookAndIcon();
                ShowErrorBox(kCaption, text);
                return 1;
            }
        }
        std::fprintf(stderr, "%s\n%s\n", kCaption.toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
    } catch (...) {
        // Fixed text, since building another message could throw again, and an exception leaving a
        // noexcept function ends the program.
        std::fputs("Application Error\nException while reporting a start-up failure\n", stderr);
    }
    return 1;
}
