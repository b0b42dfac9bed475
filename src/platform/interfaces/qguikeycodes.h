// The UI's key numbering: what the input service reports, the controls test
// and the engine's key bindings name. Mouse buttons have their own numbers.
#pragma once

// Stored as an int: a code read from a message or a file may be any number,
// which the users of codes test against the range before they use it.
enum KeyCode_t : int
{
	KEY_NONE = 0,
	KEY_0, // 1 .. KEY_9 = 10
	KEY_1,
	KEY_2,
	KEY_3,
	KEY_4,
	KEY_5,
	KEY_6,
	KEY_7,
	KEY_8,
	KEY_9,
	KEY_A, // 11 .. KEY_Z = 36
	KEY_B,
	KEY_C,
	KEY_D,
	KEY_E,
	KEY_F,
	KEY_G,
	KEY_H,
	KEY_I,
	KEY_J,
	KEY_K,
	KEY_L,
	KEY_M,
	KEY_N,
	KEY_O,
	KEY_P,
	KEY_Q,
	KEY_R,
	KEY_S,
	KEY_T,
	KEY_U,
	KEY_V,
	KEY_W,
	KEY_X,
	KEY_Y,
	KEY_Z,
	KEY_PAD_0, // 37 .. KEY_PAD_9 = 46
	KEY_PAD_1,
	KEY_PAD_2,
	KEY_PAD_3,
	KEY_PAD_4,
	KEY_PAD_5,
	KEY_PAD_6,
	KEY_PAD_7,
	KEY_PAD_8,
	KEY_PAD_9,
	KEY_PAD_DIVIDE, // 47
	KEY_PAD_MULTIPLY,
	KEY_PAD_MINUS,
	KEY_PAD_PLUS,
	KEY_PAD_ENTER,
	KEY_PAD_DECIMAL,
	KEY_LEFT_BRACKET, // 53
	KEY_RIGHT_BRACKET,
	KEY_SEMICOLON,
	KEY_APOSTROPHE,
	KEY_BACKQUOTE,
	KEY_COMMA,
	KEY_PERIOD,
	KEY_SLASH,
	KEY_BACKSLASH,
	KEY_MINUS,
	KEY_EQUAL,
	KEY_ENTER, // 64
	KEY_SPACE,
	KEY_BACKSPACE,
	KEY_TAB,
	KEY_CAPS_LOCK,
	KEY_NUM_LOCK,
	KEY_ESCAPE, // 70
	KEY_SCROLL_LOCK,
	KEY_INSERT, // 72
	KEY_DELETE,
	KEY_HOME,
	KEY_END,
	KEY_PAGE_UP,
	KEY_PAGE_DOWN, // 77
	KEY_BREAK,
	KEY_LEFT_SHIFT, // 79
	KEY_RIGHT_SHIFT,
	KEY_LEFT_ALT, // 81
	KEY_RIGHT_ALT,
	KEY_LEFT_CONTROL, // 83
	KEY_RIGHT_CONTROL,
	KEY_LEFT_SUPER,
	KEY_RIGHT_SUPER,
	KEY_APP,
	KEY_UP, // 88
	KEY_LEFT,
	KEY_DOWN,
	KEY_RIGHT, // 91
	KEY_F1, // 92 .. KEY_F12 = 103
	KEY_F2,
	KEY_F3,
	KEY_F4,
	KEY_F5,
	KEY_F6,
	KEY_F7,
	KEY_F8,
	KEY_F9,
	KEY_F10,
	KEY_F11,
	KEY_F12,
	KEY_COUNT
};
