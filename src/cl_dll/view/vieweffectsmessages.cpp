// The "Shake" and "Fade" user messages: read in full, then handed to the view
// effects; a message cut short or carrying a non-finite number is dropped.
#include "cl_dll/view/vieweffects.h"

#include "game_shared/usermessages.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

#include <cmath>

namespace
{
void MsgFunc_Shake(CBitReader &msg)
{
	const auto command = static_cast<ShakeCommand_t>(msg.ReadUInt8());
	const float amplitude = msg.ReadFloat();
	const float frequency = msg.ReadFloat();
	const float duration = msg.ReadFloat();
	// A NaN must not get into the list: comparisons with it are false, so UpdateShake would never
	// remove the shake and its sum would turn NaN too.
	if (msg.IsOverflowed() || !std::isfinite(amplitude) || !std::isfinite(frequency) || !std::isfinite(duration))
	{
		DevWarning("Shake message refused: cut short or not a number\n");
		return;
	}
	ViewEffects().AddShake(command, amplitude, frequency, duration);
}

// The message is ten bytes of integers, three 16-bit values and four colour bytes, so being cut
// short is the only thing to test for.
void MsgFunc_Fade(CBitReader &msg)
{
	ScreenFade_t fade{};
	fade.duration = static_cast<unsigned short>(msg.ReadUInt16());
	fade.holdTime = static_cast<unsigned short>(msg.ReadUInt16());
	fade.fadeFlags = static_cast<short>(msg.ReadUInt16());
	fade.r = static_cast<unsigned char>(msg.ReadUInt8());
	fade.g = static_cast<unsigned char>(msg.ReadUInt8());
	fade.b = static_cast<unsigned char>(msg.ReadUInt8());
	fade.a = static_cast<unsigned char>(msg.ReadUInt8());
	if (msg.IsOverflowed())
	{
		DevWarning("Fade message refused: cut short\n");
		return;
	}
	ViewEffects().AddFade(fade);
}
} // namespace

// The handlers are free functions that reach the effects through ViewEffects(), so messages go to
// that shared object whichever instance hooks them.
void CViewEffects::HookMessages()
{
	UserMessages().HookMessage("Shake", &MsgFunc_Shake);
	UserMessages().HookMessage("Fade", &MsgFunc_Fade);
}
