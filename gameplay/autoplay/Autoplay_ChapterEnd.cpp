// The chapter driver at the chapter-end panel: comes with the panel.
#include "gameplay/autoplay/Autoplay.h"

bool Autoplay::PlayChapterEnd(std::optional<Result>&) { return false; }
