// The cursor codes a panel shows while the mouse is over it. 0 leaves the
// cursor to the panel itself (and keeps cursor and button messages from it).
#pragma once

enum CursorCode_t
{
	CURSOR_USER = 0,
	CURSOR_NONE,
	CURSOR_ARROW, // the default
	CURSOR_TEXT,
	CURSOR_WAIT,
	CURSOR_WAIT_ARROW,
	CURSOR_CROSSHAIR,
	CURSOR_UP,
	CURSOR_SIZE_NWSE, // 8
	CURSOR_SIZE_NESW,
	CURSOR_SIZE_WE,
	CURSOR_SIZE_NS,
	CURSOR_SIZE_ALL, // 12
	CURSOR_NO,
	CURSOR_HAND, // 14: over a link
	CURSOR_COUNT
};
