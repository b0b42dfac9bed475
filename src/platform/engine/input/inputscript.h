// The host's input files, game/input/NAME.txt: what a player does, tick by
// tick. A line is one of
//
//	TICKS [move FORWARD SIDE UP] [view PITCH YAW ROLL] [BUTTON...] [impulse N]
//	drop N
//	mark
//	bind KEY COMMAND...
//	key KEY down|up
//	mouse_move DX DY
//	mouse_button N down|up
//	cursor X Y
//	wheel N
//	type TEXT
//	wait FRAMES
//	cmd TEXT
//
// TICKS commands with those moves (0 when not given), view angles (the last
// line's when not given), buttons held ("attack", "jump", "duck", ...) and an
// impulse (sent with the first of them only); "drop N" makes the next command
// report N dropped packets; "mark" shows the player's state; "cmd TEXT" sends
// the rest of the line (comments included) as a console command of the
// client, between two ticks. The other lines are input for the client
// library, handed to it at its next frame (the UI's input first): a key's
// binding, a key going down or up, the mouse moving or a mouse button (1 to 5)
// going down or up, the cursor put on a screen point, the wheel turned N steps
// (positive away from the user) and TEXT typed (the rest of the line after one
// space or tab, comments included: "\n" in it is the Enter key, "\\" a backslash);
// "wait FRAMES" lets that many client frames run with no command from the file
// (after a line with a view, the local client looks that way meanwhile).
// "//" starts a comment; words ignore letter case.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <string>
#include <vector>

// The most ticks one line, and one whole file, may run.
constexpr int MAX_INPUT_LINE_TICKS = 100000;
constexpr int MAX_INPUT_SCRIPT_TICKS = 1000000;

enum InputStepKind_t
{
	INPUTSTEP_TICKS,
	INPUTSTEP_DROP,
	INPUTSTEP_MARK,
	INPUTSTEP_BIND,
	INPUTSTEP_KEY,
	INPUTSTEP_MOUSE_MOVE,
	INPUTSTEP_MOUSE_BUTTON,
	INPUTSTEP_CURSOR,
	INPUTSTEP_WHEEL,
	INPUTSTEP_TYPE,
	INPUTSTEP_WAIT,
	INPUTSTEP_COMMAND
};

// The mouse moves at most this far in one line, in each direction.
constexpr int MAX_MOUSE_MOVE = 10000;
constexpr int MOUSE_BUTTONS = 5;
// The cursor's point is at most this far right and down (the screen holds it in).
constexpr int MAX_CURSOR_COORDINATE = 10000;
constexpr int MAX_WHEEL_STEPS = 100;
// The most characters one type line types.
constexpr int MAX_TYPED_CHARACTERS = 1000;

struct InputStep
{
	InputStepKind_t m_Kind = INPUTSTEP_TICKS;
	// The file's line, for messages.
	int m_nLine = 0;
	int m_nTicks = 0;
	float m_flForwardMove = 0.0f;
	float m_flSideMove = 0.0f;
	float m_flUpMove = 0.0f;
	bool m_bHasView = false;
	QAngle m_angView{0.0f, 0.0f, 0.0f};
	int m_iButtons = 0;
	int m_iImpulse = 0;
	// Packets the next command reports as dropped (drop lines).
	int m_nDropped = 0;
	// The key of bind and key lines; the command a bind line binds or a cmd line runs.
	std::string m_Key;
	std::string m_Command;
	// Whether a key or mouse button goes down (else up).
	bool m_bDown = false;
	// The mouse's move or the cursor's point; the mouse's button (1 to 5).
	int m_nMouseX = 0;
	int m_nMouseY = 0;
	int m_nMouseButton = 0;
	// The wheel's steps, never 0.
	int m_nWheel = 0;
	// The characters a type line types, L'\n' standing for the Enter key.
	std::wstring m_Typed;
	// The client frames a wait line lets run.
	int m_nFrames = 0;
};

// The button bit of a name ("jump"), or 0 for an unknown one.
int InputButtonForName(const std::string &name);

// Reads one line; false with the reason when it is malformed. A blank or
// comment-only line is read as no step (bStep false).
bool ParseInputLine(const std::string &line, InputStep &step, bool &bStep, std::string &reason);

// The steps of a whole file; each malformed line prints "FILE:LINE: reason" and is
// skipped, and lines past MAX_INPUT_SCRIPT_TICKS ticks are left out with one line.
std::vector<InputStep> ParseInputScript(const std::string &fileName, const std::string &text);
