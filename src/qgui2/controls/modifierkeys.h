// Whether a modifier key (shift, control, alt) is held: either of its two keys, left or right, counts.
#pragma once

#include "interfaces/iqguiinput.h"
#include "interfaces/qguikeycodes.h"

namespace qgui
{
inline bool IsModifierDown(IQGuiInput *pInput, KeyCode_t left, KeyCode_t right)
{
	return pInput->IsKeyDown(left) || pInput->IsKeyDown(right);
}
} // namespace qgui
