#include "ui/accessibility/accessible_field.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QValidator>

#include "ui/accessibility/inert.h"

namespace {

bool AtItemBoundary(const QTextBoundaryFinder& finder)
{
    return (finder.boundaryReasons()
            & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
           != 0;
}

// The word or sentence (or the gap between two) that holds `offset` (0 <= offset <
// length): from the last item boundary at or before it to the first one after it, the
// answer Qt gives wherever it does answer. Both walks stop at the ends of the text, which
// Qt's own walk does not.
QString ItemAt(const QString& text, QTextBoundaryFinder::BoundaryType type, int offset,
               int* startOffset, int* endOffset)
{
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    while (finder.position() > 0 && !AtItemBoundary(finder))
        finder.toPreviousBoundary();
    *startOffset = finder.position();
    int end = 0;
    do {
        end = finder.toNextBoundary();
    } while (end > 0 && end < text.size() && !AtItemBoundary(finder));
    *endOffset = end > 0 ? end : static_cast<int>(text.size());
    return text.mid(*startOffset, *endOffset - *startOffset);
}

}  // namespace

AccessibleField::AccessibleField(QLineEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{}

QLineEdit* AccessibleField::field() const
{
    return static_cast<QLineEdit*>(widget());
}

int AccessibleField::ResolveOffset(int offset) const
{
    if (offset == -2)
        return field()->cursorPosition();
    if (offset == -1)
        return characterCount();
    return offset;
}

void* AccessibleField::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleField::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = field()->isReadOnly();
    state.editable = !state.readOnly;
    state.selectableText = true;
    if (ReportsDisabledToReaders(field()))
        state.disabled = true;
    return state;
}

QString AccessibleField::text(QAccessible::Text type) const
{
    QString result;
    if (type == QAccessible::Value)
        result = field()->text();
    if (result.isEmpty())
        result = QAccessibleWidget::text(type);
    if (result.isEmpty() && type == QAccessible::Description)
        result = field()->placeholderText();
    return result;
}

// A text the field's validator refuses is not set, as Qt's own line edit interface does:
// a screen reader's text is refused whole where a person's would be, never cut.
bool AccessibleField::Accepts(const QString& text) const
{
    const QValidator* validator = field()->validator();
    if (validator == nullptr)
        return true;
    QString copy = text;
    int position = 0;
    return validator->validate(copy, position) == QValidator::Acceptable;
}

void AccessibleField::setText(QAccessible::Text type, const QString& text)
{
    if (type == QAccessible::Value) {
        if (!field()->isReadOnly() && Accepts(text))
            field()->setText(text);
        return;
    }
    QAccessibleWidget::setText(type, text);
}

void AccessibleField::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = field()->selectionEnd();
}

int AccessibleField::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void AccessibleField::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleField::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void AccessibleField::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleField::cursorPosition() const
{
    return field()->cursorPosition();
}

void AccessibleField::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

QString AccessibleField::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return QString();
    return field()->text().mid(startOffset, endOffset - startOffset);
}

QString AccessibleField::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const
{
    return QAccessibleTextInterface::textBeforeOffset(ResolveOffset(offset), boundaryType,
                                                      startOffset, endOffset);
}

QString AccessibleField::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const
{
    return QAccessibleTextInterface::textAfterOffset(ResolveOffset(offset), boundaryType,
                                                     startOffset, endOffset);
}

QString AccessibleField::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int* startOffset, int* endOffset) const
{
    const QString content = field()->text();
    offset = ResolveOffset(offset);
    if (content.isEmpty() || offset < 0 || offset > content.size()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    if (boundaryType == QAccessible::WordBoundary)
        // At the end there is no character: the word that ends there is meant.
        return ItemAt(content, QTextBoundaryFinder::Word,
                      std::min(offset, static_cast<int>(content.size()) - 1), startOffset,
                      endOffset);
    if (boundaryType == QAccessible::SentenceBoundary)
        return ItemAt(content, QTextBoundaryFinder::Sentence,
                      std::min(offset, static_cast<int>(content.size()) - 1), startOffset,
                      endOffset);
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
}

int AccessibleField::characterCount() const
{
    return static_cast<int>(field()->text().size());
}

// The caret's place is public (what an input method asks); a character's place is the
// caret's moved by the advance of the text between them (one line, one direction).
QRect AccessibleField::characterRect(int offset) const
{
    const QString content = field()->text();
    if (offset < 0 || offset >= content.size())
        return QRect();
    const QFontMetrics metrics(field()->font());
    const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretAdvance = metrics.horizontalAdvance(content.left(field()->cursorPosition()));
    const int x = caret.left() + metrics.horizontalAdvance(content.left(offset)) - caretAdvance;
    const QRect local(x, caret.top(), metrics.horizontalAdvance(content.at(offset)),
                      caret.height());
    return QRect(field()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleField::offsetAtPoint(const QPoint& point) const
{
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void AccessibleField::scrollToSubstring(int startIndex, int endIndex)
{
    field()->setCursorPosition(endIndex);
    field()->setCursorPosition(startIndex);
}

// The field has one font and colour throughout: one run, the whole text, whatever the
// offset. Qt's own field answers the empty run (offset, offset), and a reader that joins
// runs to find the text (Orca 43) then drops the last character.
QString AccessibleField::attributes(int offset, int* startOffset, int* endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void AccessibleField::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void AccessibleField::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void AccessibleField::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (field()->isReadOnly() || startOffset < 0 || startOffset > endOffset)
        return;
    const QString replaced = field()->text().replace(startOffset, endOffset - startOffset, text);
    if (Accepts(replaced))
        field()->setText(replaced);
}

QAccessibleInterface* AccessibleFieldFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QLineEdit") && object != nullptr && object->isWidgetType())
        return new AccessibleField(static_cast<QLineEdit*>(object));
    return nullptr;
}
