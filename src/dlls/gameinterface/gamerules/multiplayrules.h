// CMultiplayRules: the rules of a deathmatch game: frags and deaths, frag and
// time limits, the intermission that ends the game and the change to the next
// map of the map cycle.
#pragma once

#include "dlls/gameinterface/gamerules/gamerules.h"

class CMultiplayRules : public CGameRules
{
public:
	// Runs the skill data and the server's configuration file.
	CMultiplayRules();

	bool IsMultiplayer() override { return true; }
	void RefreshSkillData(bool forceUpdate) override;
	void Think() override;
	bool IsAllowedToSpawn(CBaseEntity *) override { return true; }
	bool FlashlightAllowed() override;
	bool IsDeathmatch() override { return true; }
	bool IsCoOp() override { return false; }

	// Tells the voice game manager; every client may join.
	bool ClientConnected(entityslot_t *pEntity, const char *, const char *, char *, int) override;
	void InitHUD(CBasePlayer *) override {}
	void ClientDisconnected(entityslot_t *pClient) override;
	float PlayerFallDamage(CBasePlayer *pPlayer) override;

	void PlayerSpawn(CBasePlayer *pPlayer) override;
	void PlayerThink(CBasePlayer *pPlayer) override;
	bool PlayerCanRespawn(CBasePlayer *) override { return true; }
	float PlayerSpawnTime(CBasePlayer *) override;
	bool AllowAutoTargetCrosshair() override;

	int PointsForKill(CBasePlayer *, CBasePlayer *) override { return 1; }
	void PlayerKilled(CBasePlayer *pVictim, const CTakeDamageInfo &info) override;
	void DeathNotice(CBasePlayer *pVictim, const CTakeDamageInfo &info) override;

	float HealthChargerRechargeTime() override { return 60.0f; }
	float SuitChargerRechargeTime() override { return 30.0f; }
	int DeadPlayerWeapons(CBasePlayer *) override { return 8; }
	int DeadPlayerAmmo(CBasePlayer *) override { return 11; }

	const char *GetTeamID(CBaseEntity *) override { return ""; }
	int PlayerRelationship(CBaseEntity *, CBaseEntity *) override { return 0; }
	bool PlayerCanHearChat(CBasePlayer *pListener, CBasePlayer *pSpeaker) override;
	bool PlayTextureSounds() override { return false; }
	bool PlayFootstepSounds(CBasePlayer *pPlayer) override;
	bool AllowNPCs() override { return true; }

	// Item pick-up and respawn
	bool CanHaveItem(CBasePlayer *, CItem *) override { return true; }
	void PlayerGotItem(CBasePlayer *, CItem *) override {}
	int ItemShouldRespawn(CItem *pItem) override;
	float ItemRespawnTime(CItem *pItem) override;
	Vector ItemRespawnSpot(CItem *pItem) override;
	void EndMultiplayerGame() override { GoToIntermission(); }

	// Ends the game and changes to the next map of the cycle.
	virtual void ChangeLevel();
	// Ends the game; the level changes once the chat time after it has passed.
	virtual void GoToIntermission();

	// The player who scores for a kill by the attacker or its inflictor; null for none.
	static CBasePlayer *GetDeathScorer(CBaseEntity *pKiller, CBaseEntity *pInflictor);

	// A weapon of the current one's weight first, else the heaviest with
	// ammunition (weaponswitchrules.cpp).
	CBaseCombatWeapon *GetNextBestWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pCurrent) override;
	bool ShouldSwitchWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pWeapon) override;

protected:
	// Whether the time or frag limit ends the game now.
	bool TimeLimitReached() const;
	// When the level change after the intermission is due.
	float m_flIntermissionEndTime = 0.0f;

	// Weapon pick-up and respawn (weaponrespawnrules.cpp).
	bool CanHavePlayerItem(CBasePlayer *pPlayer, CBaseCombatWeapon *pWeapon) override;
	int WeaponShouldRespawn(CBaseCombatWeapon *pWeapon) override;
	float WeaponRespawnTime(CBaseCombatWeapon *pWeapon) override;
	float WeaponTryRespawn(CBaseCombatWeapon *pWeapon) override;
	Vector WeaponRespawnSpot(CBaseCombatWeapon *pWeapon) override;
};
