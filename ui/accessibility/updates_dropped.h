#pragma once

#include <QAccessible>

// Updates a reader should not hear on their own. The selection a field gains or drops
// with the focus was reported as a selection change before the focus event that reports
// it anyway: Orca 43.1 (Qt 6.4.2) said "Text unselected" on every Tab out of the field and
// spoke the selected text before the field on the way back in. Shown by
// tests/e2e/accessibility.sh ("Tab out of the field"); docs/accessibility.md, "The
// selection that goes with the focus".

// Runs `change` with every accessibility update it causes dropped.
template <typename Change>
void WithoutAccessibilityUpdates(Change change);

namespace accessibility_detail {
// Drops updates from construction to destruction; nests.
class UpdatesDropped {
public:
    UpdatesDropped();
    ~UpdatesDropped();
    UpdatesDropped(const UpdatesDropped&) = delete;
    UpdatesDropped& operator=(const UpdatesDropped&) = delete;

private:
    QAccessible::UpdateHandler previous_;
};
}  // namespace accessibility_detail

template <typename Change>
void WithoutAccessibilityUpdates(Change change)
{
    const accessibility_detail::UpdatesDropped dropped;
    change();
}
