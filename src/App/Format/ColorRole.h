#pragma once

#include "App/Theme/Theme.h"

namespace hoardwell {

// One of a theme's colours by its role; views resolve it with their own theme
// (`theme.*role`). Null means no colour of its own.
using ColorRole = AdaptiveColor Theme::*;

}  // namespace hoardwell
