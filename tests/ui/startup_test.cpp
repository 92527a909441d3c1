// Start-up failures reported by a real process: exit code 1 and the "Application
// Error" report, on standard error without a display and in a box with one.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void failedStartReports_data();
    void failedStartReports();
};

namespace {

const QString kProgram = QStringLiteral(STARTUP_FAILURE_PROGRAM);
const QString kModule = QStringLiteral("orvane_toolkit_startup_failure_program");

}  // namespace

void StartupTest::failedStartReports_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");  // NAME=value; a bare NAME is removed
    QTest::addColumn<QString>("standardError");    // a pattern for the whole stream
    QTest::addColumn<QString>("standardOutput");

    const QStringList headless{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"};
    const QString noDisplay = "^Application Error\\nException Exception in module " + kModule
                              + " at 0x[0-9a-f]+\\.\\nCannot open the display: %1\\.\\n$";

    QTest::newRow("no display at all")
        << QStringList{"overflow"} << headless
        << noDisplay.arg("DISPLAY and WAYLAND_DISPLAY are not set") << "^$";
    QTest::newRow("X display that cannot be reached")
        << QStringList{"overflow"} << (headless + QStringList{"DISPLAY=:4711"})
        << noDisplay.arg("X display \":4711\" cannot be reached") << "^$";
    QTest::newRow("X display from the command line that cannot be reached")
        << QStringList{"overflow", "-display", ":4711"} << headless
        << noDisplay.arg("X display \":4711\" cannot be reached") << "^$";
    QTest::newRow("unknown platform")
        << QStringList{"overflow"} << (headless + QStringList{"QT_QPA_PLATFORM=nosuchplatform"})
        << noDisplay.arg("platform plugin \"nosuchplatform\" not found") << "^$";
    QTest::newRow("EOverflow before the application, headless")
        << QStringList{"overflow", "before"} << headless
        << "^Application Error\\nException EOverflow in module " + kModule
               + " at 0x[0-9a-f]+\\.\\nFloating point overflow\\.\\n$"
        << "^$";
    QTest::newRow("std::runtime_error, headless: no address")
        << QStringList{"runtime_error", "before"} << headless
        << "^Application Error\\nException std::runtime_error in module " + kModule
               + "\\.\\ncannot start\\.\\n$"
        << "^$";
    QTest::newRow("int, headless: class name only")
        << QStringList{"int", "before"} << headless
        << "^Application Error\\nException int in module " + kModule + "\\.\\n$" << "^$";
    // With a display the box shows (the program reports what it saw), nothing on stderr.
    QTest::newRow("EOverflow after the application, with a display")
        << QStringList{"overflow"} << QStringList{"QT_QPA_PLATFORM=offscreen"}
        << "^(?!.*Application Error).*$"
        << "^caption: Application Error\\nicon: 3\\ntext: Exception EOverflow in module " + kModule
               + " at 0x[0-9a-f]+\\.\\nFloating point overflow\\.\\n$";
}

void StartupTest::failedStartReports()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, standardError);
    QFETCH(QString, standardOutput);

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
    process.start(kProgram, arguments);
    QVERIFY(process.waitForFinished(20000));

    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const auto matches = [](const QString& pattern, const QString& text) {
        return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption)
            .match(text)
            .hasMatch();
    };
    QVERIFY2(matches(standardError, error), qPrintable("stderr: " + error));
    QVERIFY2(matches(standardOutput, output), qPrintable("stdout: " + output));
}

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
