#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The window's controls: Qt's label, line edit and push button with only what the window
// relies on added.

// A static text that takes the size of its text on one line (AutoSize), keeping its left
// edge, whenever its font changes; it never takes the focus.
//
// Bold in a bitmap face that has no bold style, such as the design face, is drawn by
// overstriking: each character drawn again one pixel to the right and so one pixel
// wider, the text one pixel wider still for the overhang; the designed label width of
// 426 pixels counts those pixels. Qt would show such a face in its regular weight, since
// it emboldens outlines only.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    // Fits the label to its text and font.
    void AdjustBounds();

    // Whether the bold is drawn by overstriking (see above).
    bool OverstrikesBold() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The longest text the field holds: Qt's own default for a line edit, far
// above the longest texts the reading rules give meaning to (5,003 characters).
inline constexpr int kFieldLengthLimit = 32767;

// A single-line input field.
// - AutoSize: its height follows its font, the line height plus 8 pixels of border.
// - AutoSelect: focus that comes by the keyboard (Tab, Shift+Tab, an arrow key on a
//   button) selects the whole text; focus by a mouse press selects nothing.
// - HideSelection: while the window is inactive the selection is kept but not shown.
// - Holds at most kFieldLengthLimit characters. An edit that would make the text longer
//   (a paste, a drop, an input method's text, a key, a screen reader's insertion) is
//   refused whole, never cut: laying out a text of megabytes would freeze the window for
//   minutes, and a cut one would be another text than the one given.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    void AdjustHeight();

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The selection hidden while the window is inactive; start -1 when none.
    int hiddenSelectionStart_ = -1;
    int hiddenSelectionLength_ = 0;
    bool hiddenSelectionBackward_ = false;
};

// A push button that shows its caption only and carries an integer, its Tag.
// - Enter (without Shift, Ctrl or Alt) and Space press it.
// - Right and Down move the focus to the next control in tab order, Left and Up to the
//   previous one, wrapping round.
// - A mouse press gives it the focus; the click comes with the release over it.
class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr);

    int Tag() const noexcept { return tag_; }
    void SetTag(int tag) noexcept { tag_ = tag; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int tag_ = 0;
};
