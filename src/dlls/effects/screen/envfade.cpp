/*
 * Turns spawn flags into the flags of a fade message and sends the fade to the activator or to
 * everyone, then fires an output. Two cheat commands build the same message flags directly and
 * fade the screen of the player who typed them, without an env_fade entity.
 */
#include "dlls/effects/screen/envfade.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/screeneffects.h"
#include "dlls/gameinterface/commandargs.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/player/baseplayer.h"
#include "ostrum1/convar/convar.h"

#include <cstdlib>

ENTITY_FACTORY(env_fade, CEnvFade);

DATADESC_BEGIN(CEnvFade)
	DATADESC_KEY(m_Duration, FIELD_FLOAT, "duration"),
	DATADESC_KEY(m_HoldTime, FIELD_FLOAT, "holdtime"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Fade", InputFade),
	DATADESC_OUTPUT(m_OnBeginFade, "OnBeginFade"),
DATADESC_END(CEnvFade)

int CEnvFade::FadeFlags() const
{
	// Exactly one of in and out is set. The two sets of bits do not line up: spawn flag 0x0002
	// alone gives out plus blend, 0x0002 | 0x0004 = 0x0006.
	int flags = HasSpawnFlags(kFadeFlagIn) ? FADE_MESSAGE_IN : FADE_MESSAGE_OUT;
	if (HasSpawnFlags(kFadeFlagModulate))
		flags |= FADE_MESSAGE_BLEND;
	if (HasSpawnFlags(kFadeFlagStayOut))
		flags |= FADE_MESSAGE_HOLD;
	return flags;
}

void CEnvFade::InputFade(inputparams_t &params)
{
	const int flags = FadeFlags();
	if (HasSpawnFlags(kFadeFlagActivatorOnly))
	{
		// A missing activator, or one that is no client, gets no fade, but the output below still
		// fires.
		if (params.pActivator && params.pActivator->IsNetClient())
			UTIL_ScreenFade(params.pActivator, m_clrRender, m_Duration, m_HoldTime, flags);
	}
	else
	{
		// FADE_MESSAGE_CLEAR is added for the fade to everyone only, not for the activator's own.
		UTIL_ScreenFadeAll(m_clrRender, m_Duration, m_HoldTime, flags | FADE_MESSAGE_CLEAR);
	}
	m_OnBeginFade.FireOutput(params.pActivator, this);
}

namespace
{
constexpr float FADECOMMAND_DEFAULT_TIME = 2.0f;

// "fadeout"/"fadein" {time r g b [a]}: black and opaque unless a colour is given.
void FadeCommandClient(int flags)
{
	CBasePlayer *pPlayer = UTIL_GetCommandClient();
	if (!pPlayer)
		return;
	const float flTime = ArgCount() > 1 ? static_cast<float>(atof(Arg(1))) : FADECOMMAND_DEFAULT_TIME;
	Color colour(0, 0, 0, 255);
	// The count includes the command name, so a colour needs at least five: "fadeout 3 255 0 0" is
	// opaque red, while "fadeout 3 255" has three and stays black.
	if (ArgCount() > 4)
		colour.SetColor(atoi(Arg(2)), atoi(Arg(3)), atoi(Arg(4)), ArgCount() > 5 ? atoi(Arg(5)) : 255);
	UTIL_ScreenFade(pPlayer, colour, flTime, 0.0f, flags);
}

void FadeOutCommand()
{
	// HOLD belongs to the fade out alone; the fade in leaves it off.
	FadeCommandClient(CEnvFade::FADE_MESSAGE_OUT | CEnvFade::FADE_MESSAGE_HOLD | CEnvFade::FADE_MESSAGE_CLEAR);
}

void FadeInCommand()
{
	FadeCommandClient(CEnvFade::FADE_MESSAGE_IN | CEnvFade::FADE_MESSAGE_CLEAR);
}

ConCommand g_FadeOutCommand("fadeout", FadeOutCommand,
							"fadeout {time r g b}: Fades the screen to black or to the specified color over the "
							"given number of seconds.",
							FCVAR_CHEAT);
ConCommand g_FadeInCommand("fadein", FadeInCommand,
						   "fadein {time r g b}: Fades the screen in from black or from the specified color over "
						   "the given number of seconds.",
						   FCVAR_CHEAT);
} // namespace
