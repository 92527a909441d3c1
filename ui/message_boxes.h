#pragma once

#include <exception>

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The information box: no icon, the text unchanged, one OK. Returns once it is closed.
void ShowInformationBox(const QString& text);

// The central error handler: the error box for an exception, with the error icon, its
// message with a full stop added by MessageWithFullStop and one OK. Returns once it is
// closed; the program goes on.
void ReportException(const std::exception& exception);

// Reports the exception being handled, of whatever type. Call inside a catch block.
void ReportCurrentException() noexcept;

// An error box with the given caption and text, shown like the two boxes above.
// Needs a QApplication.
void ShowErrorBox(const QString& caption, const QString& text);

// What each of those boxes is: a dialog of fixed size with a title bar that offers only
// its close button, transient for the window it belongs to and application-modal,
// centred, frame included, on that window's screen; the text wrapped within half the
// screen's width, OK centred below it as the default and the escape button. Enter
// closes it only without Shift, Ctrl or Alt. Screen readers get it as an alert.
class MessageBox final : public QDialog {
    Q_OBJECT
public:
    enum class Icon { None, Error };

    MessageBox(Icon icon, const QString& caption, const QString& text, QWidget* owner);

    QString Text() const;
    QPushButton* Ok() const noexcept { return ok_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* text_;
    QPushButton* ok_;
};
