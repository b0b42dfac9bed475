// CCredits ("env_credits"): starts the logo, the credits or the outro credits
// on the local player's client, and reports when the credits are done.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

struct inputparams_t;

class CCredits : public CPointEntity
{
public:
	CLASS_ALIASES(CCredits, CPointEntity);
	DATADESC_DECLARE();

	// The byte of the "CreditsMsg" message.
	static constexpr int CREDITS_LOGO = 1;
	static constexpr int CREDITS_INTRO = 2;
	static constexpr int CREDITS_OUTRO = 3;

	void Spawn() override;
	void RollCredits(int kind);

	void InputRollCredits(inputparams_t &params);
	void InputRollOutroCredits(inputparams_t &params);
	void InputShowLogo(inputparams_t &params);

	COutputNoValue m_OnCreditsDone;
};
