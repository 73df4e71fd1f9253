// The colours the editor's own widgets share.
#pragma once

#include "gui/GuiTypes.h"

namespace tolvaren {

inline constexpr CColor kTextBlack{0, 0, 0, 255};
inline constexpr CColor kPanelBlue{128, 175, 229, 255};
inline constexpr CColor kTransparent{0, 0, 0, 0};

}  // namespace tolvaren
