// CEnvFade ("env_fade"): fades the screens of every player, or of the
// activator, to or from its render colour through the "Fade" user message.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

struct inputparams_t;

class CEnvFade : public CLogicalEntity
{
public:
	CLASS_ALIASES(CEnvFade, CLogicalEntity);
	DATADESC_DECLARE();

	// Spawn flags.
	// Fades in from the colour instead of out to it.
	static constexpr int kFadeFlagIn = 0x0001;
	// A modulating fade (message flag FADE_MESSAGE_BLEND).
	static constexpr int kFadeFlagModulate = 0x0002;
	// Fades the activator's screen alone.
	static constexpr int kFadeFlagActivatorOnly = 0x0004;
	// The screen stays faded out (message flag FADE_MESSAGE_HOLD).
	static constexpr int kFadeFlagStayOut = 0x0008;

	// Flags of the "Fade" message.
	static constexpr int FADE_MESSAGE_IN = 0x0001;
	static constexpr int FADE_MESSAGE_OUT = 0x0002;
	static constexpr int FADE_MESSAGE_BLEND = 0x0004;
	static constexpr int FADE_MESSAGE_HOLD = 0x0008;
	static constexpr int FADE_MESSAGE_CLEAR = 0x0010;

	void Spawn() override {}
	// The message flags of the spawn flags.
	int FadeFlags() const;

	void InputFade(inputparams_t &params);

	float m_Duration = 0.0f;
	float m_HoldTime = 0.0f;
	COutputNoValue m_OnBeginFade;
};
