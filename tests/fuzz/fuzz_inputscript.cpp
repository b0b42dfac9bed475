// Input files: any bytes read as an input file give steps within the format's
// limits (the client library's lines too: a cursor on the screen's range, wheel
// steps, typed text of 16-bit characters without control characters), and
// every step's command fits the wire format's buffer.
#include "engine/input/hostusercmd.h"
#include "engine/input/inputscript.h"
#include "game_shared/usercmd/usercmdcoding.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <string>

namespace inputscriptfuzz
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}
} // namespace inputscriptfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(inputscriptfuzz::QuietSpew);
	const std::string text(reinterpret_cast<const char *>(pData), size);
	// Running total over the whole script, so that many steps, each within the limit for one line,
	// still trap once together they pass the script's limit.
	long nTicks = 0;
	HostUserCmd previous;
	for (const InputStep &step : ParseInputScript("fuzz", text))
	{
		// Ticks and frames count towards the same total: steps of 10 ticks and of 5 frames make
		// 15.
		nTicks += step.m_nTicks + step.m_nFrames;
		if (step.m_nTicks < 0 || step.m_nTicks > MAX_INPUT_LINE_TICKS || nTicks > MAX_INPUT_SCRIPT_TICKS ||
			!std::isfinite(step.m_flForwardMove) || !std::isfinite(step.m_angView.y))
			__builtin_trap();
		if (step.m_nFrames < 0 || step.m_nFrames > MAX_INPUT_LINE_TICKS || std::abs(step.m_nMouseX) > MAX_MOUSE_MOVE ||
			std::abs(step.m_nMouseY) > MAX_MOUSE_MOVE || step.m_nMouseButton < 0 || step.m_nMouseButton > MOUSE_BUTTONS)
			__builtin_trap();
		// A cursor step keeps a position in the mouse fields, not a movement, so negative values
		// are refused here although the check above lets them through.
		if (step.m_Kind == INPUTSTEP_CURSOR && (step.m_nMouseX < 0 || step.m_nMouseY < 0 ||
												step.m_nMouseX > MAX_CURSOR_COORDINATE ||
												step.m_nMouseY > MAX_CURSOR_COORDINATE))
			__builtin_trap();
		// The second half traps both ways round: on a wheel step of 0, and on any other kind of
		// step that carries wheel steps.
		if (std::abs(step.m_nWheel) > MAX_WHEEL_STEPS || (step.m_Kind == INPUTSTEP_WHEEL) != (step.m_nWheel != 0))
			__builtin_trap();
		// Equal means wrong: a typing step without text gives true == true, another kind with text
		// gives false == false.
		if ((step.m_Kind == INPUTSTEP_TYPE) == step.m_Typed.empty() ||
			step.m_Typed.size() > static_cast<size_t>(MAX_TYPED_CHARACTERS))
			__builtin_trap();
		for (const wchar_t ch : step.m_Typed)
		{
			// Tab and line feed are the only characters allowed below 0x20; 0x7F to 0x9F are
			// control characters too. The first test matters where wchar_t is wider than 16 bits.
			if (ch > 0xFFFF || (ch < 0x20 && ch != L'\t' && ch != L'\n') || (ch >= 0x7F && ch < 0xA0))
				__builtin_trap();
		}
		HostUserCmd command;
		command.m_iCommandNumber = previous.m_iCommandNumber + 1;
		command.m_angViewAngles = step.m_angView;
		command.m_flForwardMove = step.m_flForwardMove;
		command.m_flSideMove = step.m_flSideMove;
		command.m_flUpMove = step.m_flUpMove;
		command.m_iButtons = step.m_iButtons;
		command.m_cImpulse = static_cast<uint8_t>(step.m_iImpulse);
		unsigned char buffer[256];
		CBitWriter writer(buffer, sizeof(buffer));
		// The writer gets a copy, so command stays as built and can be the previous one for the
		// next step. The first step is written against a default HostUserCmd.
		HostUserCmd sent = command;
		WriteUsercmd(&writer, &sent, &previous);
		if (writer.IsOverflowed())
			__builtin_trap();
		previous = command;
	}
	return 0;
}
