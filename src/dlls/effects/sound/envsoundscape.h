// The soundscape entities. CEnvSoundscape ("env_soundscape") names a soundscape
// of the scripts and claims every player within its radius that it can see,
// the nearest usable soundscape winning; a missing "radius" means -1, no limit.
// CEnvSoundscapeTriggerable ("env_soundscape_triggerable") is also applied by
// trigger volumes; CEnvSoundscapeProxy ("env_soundscape_proxy") plays another
// soundscape entity's soundscape and positions from its own place.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"
#include "game_shared/entitylist/ehandle.h"

#include <vector>

class CBasePlayer;
struct audioparams_t;

class CEnvSoundscape : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvSoundscape, CPointEntity);
	DATADESC_DECLARE();

	static constexpr int NUM_POSITIONS = 8;
	// The radius that reaches any distance.
	static constexpr float UNLIMITED_RADIUS = -1.0f;

	CEnvSoundscape();
	~CEnvSoundscape() override;
	int UpdateTransmitState() override;
	void Spawn() override;
	void Precache() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void DrawDebugGeometryOverlays() override;

	// Runs the selection: claims the visible players it reaches and is nearer to.
	void ContendForPlayers();
	// Refreshes the list of players in its visible set, every 2 s or so.
	void RefreshVisiblePlayers();
	bool CanReachPlayer(CBasePlayer *pPlayer);
	// Writes its soundscape into the player's audio parameters and fires "OnPlay".
	void ApplyToPlayer(CBasePlayer *pPlayer);
	// Looks the script index of its soundscape name up again.
	virtual void LookupScriptIndex();
	bool IsEnabled() const { return !m_bDisabled; }

	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);
	void InputToggleEnabled(inputparams_t &params);

	COutputNoValue m_OnPlay;
	float m_flRadius = UNLIMITED_RADIUS;
	string_t m_soundscapeName;
	int m_iScriptIndex = -1;
	string_t m_positionNames[NUM_POSITIONS];
	EHANDLE m_hProxySoundscape;
	std::vector<EHANDLE> m_hPlayersInPVS;
	float m_flNextUpdatePlayersInPVS = 0.0f;
	bool m_bDisabled = false;
};

class CEnvSoundscapeTriggerable : public CEnvSoundscape
{
public:
	CLASS_ALIASES(CEnvSoundscapeTriggerable, CEnvSoundscape);
	DATADESC_DECLARE();

	void Think() override {}
	// A player entered a trigger of this soundscape: it goes to the front of the
	// player's trigger list and is applied.
	void OnTriggerEnter(CBaseEntity *pOther);
	// A player left: the next soundscape of its trigger list is applied, or the
	// player keeps what plays with no soundscape entity named.
	void OnTriggerLeave(CBaseEntity *pOther);
};

class CEnvSoundscapeProxy : public CEnvSoundscape
{
public:
	CLASS_ALIASES(CEnvSoundscapeProxy, CEnvSoundscape);
	DATADESC_DECLARE();

	void Activate() override;
	void LookupScriptIndex() override;

	string_t m_MainSoundscapeName;

private:
	void CopyMainSoundscape();

	// Set while the proxy looks its main soundscape up: a ring of proxies ends there.
	bool m_bLookingUp = false;
};
