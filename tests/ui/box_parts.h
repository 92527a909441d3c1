#pragma once

// The parts of a box as a person sees them, found among its children.

#include <QLabel>

#include "ui/message_boxes.h"

// The box's text: the label that shows no picture.
inline QLabel* TextLabel(const MessageBox* box)
{
    for (QLabel* label : box->findChildren<QLabel*>())
        if (label->pixmap().isNull())
            return label;
    return nullptr;
}

// Error when the box shows a picture beside its text.
inline MessageBox::Icon ShownIcon(const MessageBox* box)
{
    for (const QLabel* label : box->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            return MessageBox::Icon::Error;
    return MessageBox::Icon::None;
}
