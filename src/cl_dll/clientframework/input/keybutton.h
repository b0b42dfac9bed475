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
extern KeyButton in_speed;
extern KeyButton in_strafe;
extern KeyButton in_klook;
extern KeyButton in_jlook;
extern KeyButton in_forward;
extern KeyButton in_back;
extern KeyButton in_moveleft;
extern KeyButton in_moveright;
extern KeyButton in_left;
extern KeyButton in_right;
extern KeyButton in_up;
extern KeyButton in_down;
extern KeyButton in_lookup;
extern KeyButton in_lookdown;
extern KeyButton in_graph;
extern KeyButton cam_pitchup;
extern KeyButton cam_pitchdown;
extern KeyButton cam_yawleft;
extern KeyButton cam_yawright;
extern KeyButton cam_in;
extern KeyButton cam_out;
