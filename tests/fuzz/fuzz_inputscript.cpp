// Input files: any bytes read as an input file give steps within the format's
// limits (the client library's lines too), and every step's command fits the
// wire format's buffer.
#include "engine/input/hostusercmd.h"
#include "engine/input/inputscript.h"
#include "game_shared/usercmd/usercmdcoding.h"
#include "ostrum1/network/bitbuf.h"

#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	const std::string text(reinterpret_cast<const char *>(pData), size);
	long nTicks = 0;
	HostUserCmd previous;
	for (const InputStep &step : ParseInputScript("fuzz", text))
	{
		nTicks += step.m_nTicks + step.m_nFrames;
		if (step.m_nTicks < 0 || step.m_nTicks > MAX_INPUT_LINE_TICKS || nTicks > MAX_INPUT_SCRIPT_TICKS ||
			!std::isfinite(step.m_flForwardMove) || !std::isfinite(step.m_angView.y))
			__builtin_trap();
		if (step.m_nFrames < 0 || step.m_nFrames > MAX_INPUT_LINE_TICKS || std::abs(step.m_nMouseX) > MAX_MOUSE_MOVE ||
			std::abs(step.m_nMouseY) > MAX_MOUSE_MOVE || step.m_nMouseButton < 0 || step.m_nMouseButton > MOUSE_BUTTONS)
			__builtin_trap();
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
		HostUserCmd sent = command;
		WriteUsercmd(&writer, &sent, &previous);
		if (writer.IsOverflowed())
			__builtin_trap();
		previous = command;
	}
	return 0;
}
