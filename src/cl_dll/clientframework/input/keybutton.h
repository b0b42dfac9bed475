// KeyButton: a button the console's "+name" and "-name" commands press and
// release (each with the number of the key that ran them), held by up to two
// keys at once, and the presses and releases of the current frame.
#pragma once

#include "ostrum1/convar/convar.h"

constexpr int KEY_STATE_DOWN = 1;
constexpr int KEY_STATE_IMPULSE_DOWN = 2;
constexpr int KEY_STATE_IMPULSE_UP = 4;

struct KeyButton
{
	// The keys holding the button: 0 free, -1 held from the console.
	int m_nDownKey1;
	int m_nDownKey2;
	int m_nState;
};

// A "+name" command with its key-number argument ("" typed at the console).
void KeyButtonDown(KeyButton *pButton, const char *pszKey);
// A "-name" command with its key-number argument ("" releases whatever holds it).
void KeyButtonUp(KeyButton *pButton, const char *pszKey);

// Argument i of the console command being run; "" when absent.
const char *InputCommandArg(int i);

// The commands of a button: press and release with the running command's key number.
template <KeyButton *pButton> void PressButton()
{
	KeyButtonDown(pButton, InputCommandArg(1));
}

template <KeyButton *pButton> void ReleaseButton()
{
	KeyButtonUp(pButton, InputCommandArg(1));
}

// Both commands of a button: "+name" and "-name".
#define KEY_BUTTON_COMMANDS(name, button)                                                                              \
	ConCommand g_Start_##button("+" name, &PressButton<&button>);                                                      \
	ConCommand g_End_##button("-" name, &ReleaseButton<&button>)

// The buttons other parts of the input read.
extern KeyButton g_KeySpeed;
extern KeyButton g_KeyStrafe;
extern KeyButton g_KeyKeyboardLook;
extern KeyButton g_KeyJoystickLook;
extern KeyButton g_KeyForward;
extern KeyButton g_KeyBack;
extern KeyButton g_KeyMoveLeft;
extern KeyButton g_KeyMoveRight;
extern KeyButton g_KeyTurnLeft;
extern KeyButton g_KeyTurnRight;
extern KeyButton g_KeyMoveUp;
extern KeyButton g_KeyMoveDown;
extern KeyButton g_KeyLookUp;
extern KeyButton g_KeyLookDown;
extern KeyButton g_KeyGraph;
extern KeyButton cam_pitchup;
extern KeyButton cam_pitchdown;
extern KeyButton cam_yawleft;
extern KeyButton cam_yawright;
extern KeyButton cam_in;
extern KeyButton cam_out;
