// Start-up failures reported by real processes: exit code 1 and the "Application Error"
// report, on standard error without a display and in a box with one. The calculator
// itself where the display is what fails, a program that fails as its main would for
// the other exceptions. Qt's own messages differ between its versions: only the
// report's form is checked, and that it comes last.
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void failedStartReports_data();
    void failedStartReports();
    void reportQuotesWhatItNames_data();
    void reportQuotesWhatItNames();
    void silentDisplayIsWaitedFor_data();
    void silentDisplayIsWaitedFor();
};

namespace {

const QString kFailing = QStringLiteral(STARTUP_FAILURE_PROGRAM);
const QString kOrvane = QStringLiteral(ORVANE_PROGRAM);
const QString kFailingModule = QStringLiteral("ui_startup_failure_program");

// The report as the last lines of standard error: "Application Error", the class,
// module and address, the message.
QString Report(const QString& className, const QString& module, const QString& message)
{
    return "\\nApplication Error\\nException " + className + " in module " + module
           + " at 0x[0-9a-f]+\\.\\n" + message + "\\n$";
}

struct Run {
    int exitCode = -1;
    QString standardError;
    QString standardOutput;
    qint64 milliseconds = 0;
};

// `environment`: NAME=value; a bare NAME is removed.
Run RunProgram(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            variables.remove(entry);
        else
            variables.insert(entry.left(equals), entry.mid(equals + 1));
    }
    QProcess process;
    process.setProcessEnvironment(variables);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.milliseconds = clock.elapsed();
    run.exitCode = process.exitCode();
    // A leading line break, so that a report at the very start matches too.
    run.standardError = '\n' + QString::fromLocal8Bit(process.readAllStandardError());
    run.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    return run;
}

bool Matches(const QString& pattern, const QString& text)
{
    return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

}  // namespace

void StartupTest::failedStartReports_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("standardError");  // a pattern
    QTest::addColumn<QString>("standardOutput");

    const QStringList headless{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"};
    const QString orvane = QStringLiteral("orvane");

    QTest::newRow("orvane, no display at all")
        << kOrvane << QStringList{} << headless
        << Report("Exception", orvane,
                  "Cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set\\.")
        << "^$";
    QTest::newRow("orvane, an X display that is not there")
        << kOrvane << QStringList{} << (headless + QStringList{"DISPLAY=:4711"})
        << Report("Exception", orvane, "Cannot open the display: X display \":4711\"\\.") << "^$";
    QTest::newRow("orvane, a Wayland display that is not there")
        << kOrvane << QStringList{}
        << (headless + QStringList{"WAYLAND_DISPLAY=nowhere-4711", "QT_QPA_PLATFORM=wayland"})
        << Report("Exception", orvane,
                  "Cannot open the display: Wayland display \"nowhere-4711\" with the Qt "
                  "platform \"wayland\"\\.")
        << "^$";
    QTest::newRow("orvane, an unknown platform")
        << kOrvane << QStringList{}
        << (headless + QStringList{"DISPLAY=:4711", "QT_QPA_PLATFORM=nosuchplatform"})
        << Report("Exception", orvane,
                  "Cannot open the display: no Qt platform \"nosuchplatform\" is installed "
                  "\\(installed: [^\n]*xcb[^\n]*\\)\\.")
        << "^$";
    QTest::newRow("orvane, -platform unknown with no display set")
        << kOrvane << QStringList{"-platform", "foo;bar:x"} << headless
        << Report("Exception", orvane,
                  "Cannot open the display: no Qt platform \"foo;bar:x\" is installed "
                  "\\(installed: [^\n]*\\)\\.")
        << "^$";

    QTest::newRow("EOverflow before the application")
        << kFailing << QStringList{"overflow", "before"} << headless
        << Report("EOverflow", kFailingModule, "Floating point overflow\\.") << "^$";
    QTest::newRow("std::runtime_error before the application: no address")
        << kFailing << QStringList{"runtime_error", "before"} << headless
        << "^\\nApplication Error\\nException std::runtime_error in module " + kFailingModule
               + "\\.\\ncannot start\\.\\n$"
        << "^$";
    QTest::newRow("int before the application: class name, an empty message")
        << kFailing << QStringList{"int", "before"} << headless
        << "^\\nApplication Error\\nException int in module " + kFailingModule + "\\.\\n\\n$"
        << "^$";
    // With the application object the box shows (the program reports what it saw).
    QTest::newRow("EOverflow after the application: a box")
        << kFailing << QStringList{"overflow"} << QStringList{"QT_QPA_PLATFORM=offscreen"}
        << "^(?!.*Application Error).*$"
        << "^caption: Application Error\\nerror icon: yes\\ntext: Exception EOverflow in module "
               + kFailingModule + " at 0x[0-9a-f]+\\.\\nFloating point overflow\\.\\n$";
}

void StartupTest::failedStartReports()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, standardError);
    QFETCH(QString, standardOutput);

    const Run run = RunProgram(program, arguments, environment);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(Matches(standardError, run.standardError), qPrintable("stderr: " + run.standardError));
    QVERIFY2(Matches(standardOutput, run.standardOutput),
             qPrintable("stdout: " + run.standardOutput));
}

void StartupTest::reportQuotesWhatItNames_data()
{
    QTest::addColumn<QString>("programName");  // a copy of orvane named so; empty: orvane
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("quoted");  // in the report, as it stands

    const QStringList headless{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"};
    QTest::newRow("DISPLAY") << QString() << QStringList{}
                             << (headless + QStringList{"DISPLAY=\x1b]0;pwned\a:5"})
                             << "X display \"\\e]0;pwned\\a:5\"";
    QTest::newRow("WAYLAND_DISPLAY")
        << QString() << QStringList{} << (headless + QStringList{"WAYLAND_DISPLAY=\x1b[2Jx"})
        << "Wayland display \"\\e[2Jx\"";
    QTest::newRow("-display and -platform")
        << QString() << QStringList{"-platform", "xcb\x1b[2J", "-display", ":9\r"} << headless
        << "no Qt platform \"xcb\\e[2J\" is installed";
    QTest::newRow("the program's name") << QStringLiteral("or\x1b[31mvane") << QStringList{}
                                        << headless << "in module or\\e[31mvane at 0x";
}

// What the report names (the displays, the platform, the program) reaches the terminal
// quoted as every diagnostic quotes: no control byte of it raw.
void StartupTest::reportQuotesWhatItNames()
{
    QFETCH(QString, programName);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, quoted);

    QTemporaryDir copies;
    QVERIFY(copies.isValid());
    QString program = kOrvane;
    if (!programName.isEmpty()) {
        program = copies.filePath(programName);
        QVERIFY(QFile::copy(kOrvane, program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    }
    const Run run = RunProgram(program, arguments, environment);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.standardError.contains(quoted), qPrintable("stderr: " + run.standardError));
    QVERIFY2(run.standardError.contains(QStringLiteral("\nApplication Error\n")),
             qPrintable("stderr: " + run.standardError));
    for (const QChar c : run.standardError)
        QVERIFY2(c == u'\n' || c.unicode() >= 0x20, qPrintable("stderr: " + run.standardError));
}

void StartupTest::silentDisplayIsWaitedFor_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("exitsNormally");
    QTest::newRow("the session ends: SIGTERM") << int(SIGTERM) << true;
    QTest::newRow("the terminal closes: SIGHUP") << int(SIGHUP) << true;
    QTest::newRow("Ctrl+C: SIGINT") << int(SIGINT) << false;
}

// A display that takes the connection and never answers: Qt waits inside its connect, as
// every client of it would, and no guess gives it up; the session's end, the terminal's
// or Ctrl+C end the wait at once.
void StartupTest::silentDisplayIsWaitedFor()
{
    QFETCH(int, signal);
    QFETCH(bool, exitsNormally);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QLocalServer silent;
    silent.setSocketOptions(QLocalServer::UserAccessOption);
    QVERIFY(silent.listen(runtime.filePath(QStringLiteral("silent-0"))));
    // Takes each connection and keeps it, answering nothing.
    QList<QLocalSocket*> held;
    connect(&silent, &QLocalServer::newConnection, &silent, [&] {
        while (QLocalSocket* client = silent.nextPendingConnection())
            held << client;
    });

    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.remove(QStringLiteral("DISPLAY"));
    variables.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    variables.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("silent-0"));
    variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    QProcess process;
    process.setProcessEnvironment(variables);
    process.start(kOrvane, {});
    QVERIFY(process.waitForStarted());
    // The server's connections are answered from this loop, so wait in it.
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), 10000);
    QTest::qWait(1000);
    QCOMPARE(process.state(), QProcess::Running);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
    QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 3000);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    if (exitsNormally) {
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    } else {
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    }
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
