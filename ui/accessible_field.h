#pragma once

#include <QAccessibleWidget>

class QLineEdit;

// The accessible side of a single-line field, in place of Qt's own.
//
// Qt's QAccessibleTextInterface::textAtOffset loops for ever, at full CPU, for a word or
// sentence query at the end of the text (offset == length, or -1/-2 where the caret is
// there) and for a word query at 0 when the text starts with no word ("-17.7", " 12").
// A screen reader asks exactly that when the user presses Ctrl+Right at the end of the
// field. Measured with Qt 6.4.2 (Debian 12); reported unchanged in Qt 6.8.2 (Debian 13).
// This interface answers word and sentence queries at an offset itself, with bounded
// walks; every other query keeps Qt's answers.
class AccessibleField : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit AccessibleField(QLineEdit* field);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* field() const;
    bool Accepts(const QString& text) const;
    // What a reader may hear: nothing of a masked field.
    bool TextReadable() const;
    // -2 is the caret, -1 the end, as the bridge and Qt's own field use them.
    int ResolveOffset(int offset) const;
};

// For QAccessible::installFactory, after the QApplication exists (the factory installed
// last is asked first): every QLineEdit gets an AccessibleField.
QAccessibleInterface* AccessibleFieldFactory(const QString& className, QObject* object);
