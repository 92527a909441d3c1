/*
 * Gives each window test a newly opened main window and fails the test if a modal box is left
 * unexamined. Set-up first checks the face in use, then starts the box closer and opens the
 * window; clean-up takes them down in the reverse order. The lookups search the open form by
 * object name, so they need Open to have run first. The free functions measure fonts and captions,
 * to compare with what the window shows.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionButton>

#include "ui/design_font.h"

OpenWindow::OpenWindow() = default;

OpenWindow::~OpenWindow() = default;

bool OpenWindow::Open()
{
    form_ = std::make_unique<TfrmOrvane>();
    form_->show();
    // Waits for activation, not just for the window to appear: without an active window there is
    // no focus widget to send keys to.
    return QTest::qWaitForWindowActive(form_.get());
}

QWidget* OpenWindow::Control(const QString& name) const
{
    return form_->findChild<QWidget*>(name);
}

TBitBtn* OpenWindow::Button(const QString& name) const
{
    // Null when no child has this name or the one that has it is not a TBitBtn.
    return form_->findChild<TBitBtn*>(name);
}

TEdit* OpenWindow::Field() const
{
    return form_->findChild<TEdit*>(QStringLiteral("edFrom"));
}

TLabel* OpenWindow::Label() const
{
    return form_->findChild<TLabel*>(QStringLiteral("Label1"));
}

QWidget* OpenWindow::Client() const
{
    return form_->findChild<QWidget*>(QStringLiteral("ClientWidget"));
}

QScrollArea* OpenWindow::Scroll() const
{
    return form_->findChild<QScrollArea*>(QStringLiteral("ScrollBox"));
}

void WindowTest::init()
{
    const QString mismatch = FaceMismatch();
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Started before the window, so that a box raised while it opens is already handled.
    boxes_ = std::make_unique<ModalBoxCloser>();
    window_ = std::make_unique<OpenWindow>();
    QVERIFY(window_->Open());
}

void WindowTest::cleanup()
{
    // The window goes while the closer still runs, and the check comes last because a failing
    // QVERIFY2 returns at once.
    window_.reset();
    const QList<SeenBox> left = boxes_->Take();
    boxes_.reset();
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 box(es) nobody looked at, the first "
                                                       "\"%2\"")
                                            .arg(left.size())
                                            .arg(left.isEmpty() ? QString() : left[0].text)));
}

OffscreenScreens::OffscreenScreens(const char* json, bool wanted)
{
    // The comparison is exact: a platform value that already carries parameters is left as it is.
    if (!wanted || qgetenv("QT_QPA_PLATFORM") != "offscreen" || !file_.open())
        return;
    file_.write(json);
    // Closing flushes the text for the platform plugin to read; the file itself stays until this
    // object is destroyed.
    file_.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file_.fileName().toLocal8Bit());
}

bool IsBitmapFace(const QFont& font)
{
    // QFontInfo describes the font actually matched, which may differ from the family requested.
    const QFontInfo info(font);
    return !QFontDatabase::isScalable(info.family(), info.styleName());
}

QString FaceMismatch()
{
    const QString asked = qEnvironmentVariable("ORVANE_TEST_FACE");
    if (asked.isEmpty())
        return {};
    const QString drawn =
        DesignFaceAvailable() ? QStringLiteral("design") : QStringLiteral("fallback");
    if (asked == drawn)
        return {};
    return QStringLiteral("the run asked for the %1 face, the window has the %2 face")
        .arg(asked, drawn);
}

QFont ScalableLabelFont(int designedPixels)
{
    QFont font(QString::fromLatin1(kScalableFontFamily));
    font.setBold(true);
    int size = designedPixels;
    for (; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= kDesignTextHeight)
            break;
    }
    // Needed when no size fits: the loop last set 2 and ends with size at 1.
    font.setPixelSize(size);
    return font;
}

int ScalableLabelWidth(int designedPixels)
{
    return QFontMetrics(ScalableLabelFont(designedPixels))
        .horizontalAdvance(QStringLiteral(
            "Input value you need to convert and press button with converting direction"));
}

QString FocusedName()
{
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused->objectName() : QStringLiteral("(none)");
}

QString CaptionOverflow(const TBitBtn* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // Fractional width, so a caption of 40.3 px in 40 px of room counts as too wide instead of
    // being rounded to fit.
    const qreal width = QFontMetricsF(button->font()).horizontalAdvance(button->text());
    if (width <= room.width())
        return {};
    return QStringLiteral("%1: %2 px in %3 px").arg(button->text()).arg(width).arg(room.width());
}
