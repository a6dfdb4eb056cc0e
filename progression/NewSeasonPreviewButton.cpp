#include "progression/NewSeasonPreviewButton.h"

// The item's creation binds its button; the preview's binds nothing.
void NewSeasonPreviewButton::Awake() {}
