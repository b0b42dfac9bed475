// The point entities through which a level acts on the player: taking its
// items ("player_weaponstrip"), fading out and reloading the last save
// ("player_loadsaved"), scaling its movement time ("player_speedmod"); and the
// temporary entity "PlayerAnimEvent" that tells clients of a player's
// animation events.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/effects/tempents/basetempentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CBasePlayer;

// The player an input acts on: the activator when it is a player; otherwise,
// outside deathmatch, the local player; else none.
CBasePlayer *HelperTargetPlayer(CBaseEntity *pActivator);

class CStripWeapons : public CPointEntity
{
public:
	CLASS_ALIASES(CStripWeapons, CPointEntity);
	DATADESC_DECLARE();

	void InputStripWeapons(inputparams_t &params);
	void InputStripWeaponsAndSuit(inputparams_t &params);
};

class CRevertSaved : public CPointEntity
{
public:
	CLASS_ALIASES(CRevertSaved, CPointEntity);
	DATADESC_DECLARE();

	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void InputReload(inputparams_t &params);
	// Asks the engine to reload the last save, outside deathmatch.
	void LoadThink();

	float m_loadTime = 0.0f;
	float m_Duration = 0.0f;
	float m_HoldTime = 0.0f;

private:
	// Fades every screen out, schedules the reload and takes the local player
	// out of the game's reach meanwhile.
	void StartReload();
};

class CMovementSpeedMod : public CPointEntity
{
public:
	CLASS_ALIASES(CMovementSpeedMod, CPointEntity);
	DATADESC_DECLARE();

	// A float value becomes the player's movement time scale; any other value type 0.
	void InputSpeedMod(inputparams_t &params);
};

class CTEPlayerAnimEvent final : public CBaseTempEntity
{
public:
	CTEPlayerAnimEvent() : CBaseTempEntity("PlayerAnimEvent") {}
	TEMPENT_KIND_DECLARE();

	EHANDLE m_hPlayer;
	int m_iEvent = 0;
};

CTEPlayerAnimEvent &TE_PlayerAnimEventEntity();
// Sends the player's animation event to the clients whose visible set holds its eyes.
void TE_PlayerAnimEvent(CBasePlayer *pPlayer, int event);
