#pragma once

#include <QAccessibleWidget>

class QLineEdit;

// The field's text by word and sentence, and its one run of attributes, in place of Qt's
// own line-edit interface.
//
// - Qt's QAccessibleTextInterface::textAtOffset loops for ever, at full CPU, for a word or
//   sentence query at the end of the text (offset == length, or -1/-2 where the caret is
//   there) and for a word query at 0 when the text starts with no word ("-17.7", " 12").
//   A screen reader asks exactly that when the user presses Ctrl+Right at the end of the
//   field. Measured with Qt 6.4.2 (Orca 43.1); still so in Qt 6.8.2 (Orca 48.1), so this
//   is installed on every Qt. Word and sentence queries are answered here with bounded
//   walks.
// - Qt's field answers the empty run of attributes (offset, offset); Orca 43.1 joins runs
//   to find the text to speak and dropped the last character ("1e30 selected." for 1e308).
//
// Shown by accessible_field_test and tests/e2e/accessibility.sh (every end-of-text query
// answered, "Shift+Tab back to the field"); docs/accessibility.md, "Moving around in the
// field" and "The field's text attributes".
//
// Why the rest is written here too, not left to Qt's own interface: that interface is a
// private class of QtWidgets, and Qt 6.4 and 6.8 give no public way to reach it for a
// field of ours. The one public way to an interface, QAccessible::queryAccessibleInterface,
// keeps one interface per object in Qt's cache: asked before our factory is installed it
// hands out Qt's own interface for good, and asked from inside our factory it caches Qt's
// interface for the very object ours is then cached for, which Qt asserts never happens.
// No public call names the factory QtWidgets installs. So every method is answered here,
// for the one kind of field the program makes: normal echo, not a spin box's editor.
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
    // -2 is the caret, -1 the end, as the bridge and Qt's own field use them.
    int ResolveOffset(int offset) const;
};

// For QAccessible::installFactory, after the QApplication exists (the factory installed
// last is asked first): every QLineEdit gets an AccessibleField.
QAccessibleInterface* AccessibleFieldFactory(const QString& className, QObject* object);
