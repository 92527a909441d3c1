/*
 * Swaps the process-wide update handler for an empty one; nested guards must end in reverse order.
 */
#include "ui/accessibility/updates_dropped.h"

namespace {

void DropUpdate(QAccessibleEvent*) {}

}  // namespace

accessibility_detail::UpdatesDropped::UpdatesDropped()
    : previous_(QAccessible::installUpdateHandler(DropUpdate))
{}

accessibility_detail::UpdatesDropped::~UpdatesDropped()
{
    QAccessible::installUpdateHandler(previous_);
}
