/*
 * Turns an exception that ended start-up into a readable report and delivers it. The exception is
 * rethrown to recover its class, message and, where it has one, raise address; the address is then
 * made relative to the module that contains it. Delivery goes to a box or to standard error, and a
 * failure along the way falls back to a fixed text.
 */
#include "ui/startup_failure.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "base/escaped_text.h"
#include "base/exception.h"
#include "base/message_text.h"
#include "ui/application_title.h"
#include "ui/message_boxes.h"

namespace {

// The demangler allocates its result with malloc, hence the free deleter. A name it cannot decode
// is returned as it came.
QString Demangled(const char* name)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

// The module's file name as the report quotes it: escaped as every diagnostic quotes, so
// an executable named with control bytes cannot drive the terminal.
QString FileName(const QString& path)
{
    return QString::fromLatin1(
        EscapedText(QFile::encodeName(QFileInfo(path).fileName()).toStdString()));
}

struct Failure {
    QString className;
    std::string message;
    // Null means no known raise address, and the report then omits the "at" part.
    const void* address = nullptr;
};

Failure Describe(const std::exception_ptr& error)
{
    Failure failure;
    if (!error) {
        failure.className = QStringLiteral("<none>");
        return failure;
    }
    // Rethrowing is the way to reach the object behind an exception_ptr. The Exception handler
    // stands first because only it reads the raise address.
    try {
        std::rethrow_exception(error);
    } catch (const Exception& exception) {
        failure.className = Demangled(typeid(exception).name());
        failure.message = exception.what();
        failure.address = exception.RaiseAddress();
    } catch (const std::exception& exception) {
        failure.className = Demangled(typeid(exception).name());
        failure.message = exception.what();
    } catch (...) {
        // There is no object to query here, but the C++ runtime still knows the thrown type: throw
        // 42 is reported as "int" with an empty message.
        const std::type_info* type = abi::__cxa_current_exception_type();
        failure.className = type ? Demangled(type->name()) : QStringLiteral("<unknown>");
    }
    return failure;
}

}  // namespace

QString StartupFailureText(std::exception_ptr error)
{
    const Failure failure = Describe(error);
    // The executable is the default, kept when there is no address or dladdr cannot place it.
    QString module = FileName(ExecutablePath());
    QString text = QStringLiteral("Exception %1 in module ").arg(failure.className);
    if (failure.address) {
        // An offset within the module reads the same on every run, whatever the load
        // address, and feeds straight into addr2line.
        std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(failure.address);
        Dl_info info{};
        if (dladdr(failure.address, &info) != 0 && info.dli_fbase) {
            // For example, address 0x7f0000012340 in a module loaded at 0x7f0000000000 gives
            // 0x12340. If the lookup fails, the absolute address is printed.
            offset -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            if (info.dli_fname && *info.dli_fname)
                module = FileName(QFile::decodeName(info.dli_fname));
        }
        text +=
            QStringLiteral("%1 at 0x%2.").arg(module).arg(static_cast<qulonglong>(offset), 0, 16);
    } else {
        text += module + u'.';
    }
    // The message has its own line, empty or not.
    return text + u'\n' + QString::fromUtf8(MessageEndingInFullStop(failure.message));
}

int ReportStartupFailure(std::exception_ptr error) noexcept
{
    try {
        const QString text = StartupFailureText(error);
        // The cast also yields null when no application object exists yet.
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            ShowErrorBox(QString::fromLatin1(kStartupFailureCaption), text);
            return 1;
        }
        std::fprintf(stderr, "%s\n%s\n", kStartupFailureCaption, text.toLocal8Bit().constData());
    } catch (...) {
        // Uses only constant strings, so it needs no QString when building the report or showing
        // the box has thrown.
        std::fprintf(stderr, "%s\nException while reporting a start-up failure\n",
                     kStartupFailureCaption);
    }
    return 1;
}
