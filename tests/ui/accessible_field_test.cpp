// The window's field as a screen reader queries it: every text query answers, at every
// offset and boundary, on short and very long texts, and the answers are the pieces a
// reader speaks.
// Qt's own interface loops for ever on some of these queries, so each runs under a
// watchdog that ends the test with the query's name instead of letting it hang.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "window_fixture.h"

namespace {

// Fails the whole program when one query takes longer than the limit: the loop it guards
// against never returns to the test.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    template <typename Query>
    auto Run(const std::string& what, Query query)
    {
        {
            std::lock_guard lock(mutex_);
            what_ = what;
            ++generation_;
        }
        wake_.notify_all();
        auto result = query();
        {
            std::lock_guard lock(mutex_);
            what_.clear();
            ++generation_;
        }
        wake_.notify_all();
        return result;
    }

private:
    void Watch()
    {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (what_.empty()) {
                wake_.wait(lock);
                continue;
            }
            const auto generation = generation_;
            if (!wake_.wait_for(lock, limit_, [&] { return stop_ || generation_ != generation; })) {
                std::fprintf(stderr, "FAIL: no answer within %lld s: %s\n",
                             static_cast<long long>(limit_.count()), what_.c_str());
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }

    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string what_;
    unsigned long generation_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

enum class Query { At, Before, After };

const char* QueryName(Query query)
{
    switch (query) {
    case Query::At:
        return "textAtOffset";
    case Query::Before:
        return "textBeforeOffset";
    case Query::After:
        return "textAfterOffset";
    }
    return "?";
}

const char* BoundaryName(QAccessible::TextBoundaryType boundary)
{
    switch (boundary) {
    case QAccessible::CharBoundary:
        return "char";
    case QAccessible::WordBoundary:
        return "word";
    case QAccessible::SentenceBoundary:
        return "sentence";
    case QAccessible::ParagraphBoundary:
        return "paragraph";
    case QAccessible::LineBoundary:
        return "line";
    case QAccessible::NoBoundary:
        return "none";
    }
    return "?";
}

struct Answer {
    QString text;
    int start = -9;
    int end = -9;
};

Answer Ask(QAccessibleTextInterface* iface, Query query, int offset,
           QAccessible::TextBoundaryType boundary)
{
    Answer a;
    switch (query) {
    case Query::At:
        a.text = iface->textAtOffset(offset, boundary, &a.start, &a.end);
        break;
    case Query::Before:
        a.text = iface->textBeforeOffset(offset, boundary, &a.start, &a.end);
        break;
    case Query::After:
        a.text = iface->textAfterOffset(offset, boundary, &a.start, &a.end);
        break;
    }
    return a;
}

QString Repeat(const QString& piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

}  // namespace

Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class AccessibleFieldTest : public WindowTest {
    Q_OBJECT

private slots:
    // What a reader speaks for a query, where the answer is decided: the end of the text
    // (where the caret is after typing or a conversion), a text that starts with no word
    // (a negative result), the gaps between words.
    void answers_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedStart");
        QTest::addColumn<int>("expectedEnd");

        const auto word = QAccessible::WordBoundary;
        const auto sentence = QAccessible::SentenceBoundary;
        const auto line = QAccessible::LineBoundary;
        const auto character = QAccessible::CharBoundary;
        const QString result = QStringLiteral("304.8");
        const QString negative = QStringLiteral("-17.7777777777778");
        const QString words = QStringLiteral("12 in to mm. Then back.");

        QTest::newRow("word at the end is the last word")
            << result << word << 5 << result << 0 << 5;
        QTest::newRow("word at -1 is the last word") << result << word << -1 << result << 0 << 5;
        QTest::newRow("word at the caret (-2, at the end)")
            << result << word << -2 << result << 0 << 5;
        QTest::newRow("word in the middle of a number") << result << word << 2 << result << 0 << 5;
        QTest::newRow("word at 0 before a minus sign") << negative << word << 0 << "-" << 0 << 1;
        QTest::newRow("word after the minus sign")
            << negative << word << 1 << negative.mid(1) << 1 << 17;
        QTest::newRow("word at the end of a negative number")
            << negative << word << 17 << negative.mid(1) << 1 << 17;
        QTest::newRow("word on a gap") << words << word << 2 << " " << 2 << 3;
        QTest::newRow("word at the end after a full stop")
            << words << word << 23 << "." << 22 << 23;
        QTest::newRow("word before a trailing space at the end")
            << "304.8 " << word << 6 << " " << 5 << 6;
        QTest::newRow("sentence at 0") << words << sentence << 0 << "12 in to mm. " << 0 << 13;
        QTest::newRow("sentence at the end is the last one")
            << words << sentence << 23 << "Then back." << 13 << 23;
        QTest::newRow("sentence of a number at the end")
            << result << sentence << 5 << result << 0 << 5;
        QTest::newRow("line is the whole text") << words << line << 4 << words << 0 << 23;
        QTest::newRow("line at the end is the whole text")
            << words << line << 23 << words << 0 << 23;
        QTest::newRow("character at 0") << result << character << 0 << "3" << 0 << 1;
        QTest::newRow("character at the end is none") << result << character << 5 << "" << -1 << -1;
        QTest::newRow("word past the end is none") << result << word << 6 << "" << -1 << -1;
        QTest::newRow("word of an empty text is none") << "" << word << 0 << "" << -1 << -1;
    }

    void answers()
    {
        QFETCH(QString, content);
        QFETCH(QAccessible::TextBoundaryType, boundary);
        QFETCH(int, offset);
        QFETCH(QString, expected);
        QFETCH(int, expectedStart);
        QFETCH(int, expectedEnd);

        window_->Field()->setText(content);  // the caret goes to the end
        Watchdog watchdog(std::chrono::seconds(2));
        const Answer a = watchdog.Run(QTest::currentDataTag(), [&] {
            return Ask(TextInterface(), Query::At, offset, boundary);
        });
        QCOMPARE(a.text, expected);
        QCOMPARE(a.start, expectedStart);
        QCOMPARE(a.end, expectedEnd);
    }

    // Every query at every boundary at the offsets that matter, on texts from empty to
    // the longest the field holds: each answers within the limit, and an answer is a piece of the
    // text at its offsets that lies where the query asked.
    void everyQueryAnswers_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("empty") << QString();
        QTest::newRow("one digit") << QStringLiteral("7");
        QTest::newRow("result") << QStringLiteral("304.8");
        QTest::newRow("negative result") << QStringLiteral("-17.7777777777778");
        QTest::newRow("spaces around") << QStringLiteral("  12 in to mm. Then back.  ");
        QTest::newRow("spaces only") << QStringLiteral("   ");
        QTest::newRow("digits, as many as the field holds")
            << Repeat(QStringLiteral("1234567890"), kFieldLengthLimit);
        QTest::newRow("words and sentences, as many as the field holds")
            << Repeat(QStringLiteral("12 in to mm. -5 yd, then back! "), kFieldLengthLimit);
    }

    void everyQueryAnswers()
    {
        QFETCH(QString, content);
        window_->Field()->setText(content);
        auto* iface = TextInterface();
        QVERIFY(iface);
        const int length = static_cast<int>(content.size());
        QCOMPARE(iface->characterCount(), length);

        Watchdog watchdog(std::chrono::seconds(2));
        const QAccessible::TextBoundaryType boundaries[] = {
            QAccessible::CharBoundary,     QAccessible::WordBoundary,
            QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
            QAccessible::LineBoundary,     QAccessible::NoBoundary};
        const int offsets[] = {-2, -1, 0, 1, length / 2, length - 1, length, length + 1};
        for (const Query query : {Query::At, Query::Before, Query::After}) {
            for (const auto boundary : boundaries) {
                for (const int offset : offsets) {
                    const std::string what =
                        std::string(QueryName(query)) + "(" + std::to_string(offset) + ", "
                        + BoundaryName(boundary) + ") on " + QTest::currentDataTag();
                    const Answer a =
                        watchdog.Run(what, [&] { return Ask(iface, query, offset, boundary); });
                    if (a.text.isEmpty())
                        continue;
                    QVERIFY2(a.start >= 0 && a.start < a.end && a.end <= length, what.c_str());
                    QVERIFY2(a.text == content.mid(a.start, a.end - a.start), what.c_str());
                    const int at = offset == -1 || offset == -2 ? length : offset;
                    if (query == Query::At && boundary != QAccessible::NoBoundary)
                        // The piece holds the offset; at the end, the piece that ends there.
                        QVERIFY2(a.start <= std::min(at, length - 1) && at <= a.end, what.c_str());
                }
            }
        }
    }

    // The replacement keeps what Qt's own interface gave a reader: the value, the caret,
    // the selection and editing. The role, name, relations and states are
    // accessibility_tree_test's, on the window's own field.
    void readsAsAField()
    {
        window_->Field()->setText(QStringLiteral("12"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window_->Field());
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("12"));

        window_->Field()->setSelection(0, 1);
        int start = -1;
        int end = -1;
        iface->textInterface()->selection(0, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 1);
        QCOMPARE(iface->textInterface()->cursorPosition(), window_->Field()->cursorPosition());

        iface->editableTextInterface()->insertText(2, QStringLiteral(".5"));
        QCOMPARE(window_->Field()->text(), QStringLiteral("12.5"));
    }

private:
    QAccessibleTextInterface* TextInterface() const
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window_->Field());
        return iface != nullptr ? iface->textInterface() : nullptr;
    }
};

ORVANE_UI_TEST_MAIN(AccessibleFieldTest)
#include "accessible_field_test.moc"
