// MenuOpenDirection_t: where a combo box or a menu button opens its menu
// relative to itself.
#pragma once

namespace qgui
{
enum MenuOpenDirection_t
{
	MENU_OPEN_UP = 2,
	MENU_OPEN_DOWN = 3,
	MENU_OPEN_AT_CURSOR = 4,
	// Below, placed from the parent's position.
	MENU_OPEN_DOWN_FROM_PARENT = 5,
};
} // namespace qgui
