// CTriggerSoundscape ("trigger_soundscape"): a trigger volume that applies the
// env_soundscape_triggerable its "soundscape" names to players entering it and
// falls back to their previous one when they leave. Players that are not alive
// do not touch; it looks for them inside every 0.2 s.
#pragma once

#include "dlls/world/triggers/basetrigger.h"

#include <vector>

class CEnvSoundscapeTriggerable;

class CTriggerSoundscape : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerSoundscape, CBaseTrigger);
	DATADESC_DECLARE();

	static constexpr float PLAYER_UPDATE_INTERVAL = 0.2f;

	void Spawn() override;
	void Activate() override;
	void StartTouch(CBaseEntity *pOther) override;
	void EndTouch(CBaseEntity *pOther) override;
	void PlayerUpdateThink();

	CEnvSoundscapeTriggerable *Soundscape() const;

	EHANDLE m_hSoundscape;
	string_t m_SoundscapeName;
	// The players not alive found inside by the last PlayerUpdateThink.
	std::vector<EHANDLE> m_hDeadPlayersInside;
};
