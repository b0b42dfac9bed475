// CSingleplayRules: the rules of the single-player game. The game's own rules
// class derives from it.
#pragma once

#include "dlls/gameinterface/gamerules/gamerules.h"

// Answers most rules questions with constants: everyone may connect, spawn and respawn, and
// nothing is scored or announced. A derived class changes a rule by overriding its method, and
// methods that call each other, such as PlayerCanHearChat and PlayerRelationship, pick up the
// change.
class CSingleplayRules : public CGameRules
{
public:
	// Runs the skill data.
	CSingleplayRules();

	bool IsMultiplayer() override { return false; }
	void Think() override;
	bool IsAllowedToSpawn(CBaseEntity *) override { return true; }
	bool FlashlightAllowed() override { return true; }
	bool IsDeathmatch() override { return false; }
	bool IsCoOp() override { return false; }

	bool ClientConnected(entityslot_t *, const char *, const char *, char *, int) override { return true; }
	void InitHUD(CBasePlayer *) override {}
	// Unlike the multiplayer rules, fires no leave targets and strips no items.
	void ClientDisconnected(entityslot_t *) override {}
	// Realistic damage regardless of mp_falldamage.
	float PlayerFallDamage(CBasePlayer *pPlayer) override;

	// The heaviest weapon the character may take up with ammunition to use.
	CBaseCombatWeapon *GetNextBestWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pCurrent) override;
	bool ShouldSwitchWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pWeapon) override;

	void PlayerSpawn(CBasePlayer *) override {}
	void PlayerThink(CBasePlayer *) override {}
	bool PlayerCanRespawn(CBasePlayer *) override { return true; }
	float PlayerSpawnTime(CBasePlayer *) override;

	// Has no effect on frags by itself, since PlayerKilled below is empty.
	int PointsForKill(CBasePlayer *, CBasePlayer *) override { return 1; }
	void PlayerKilled(CBasePlayer *, const CTakeDamageInfo &) override {}
	void DeathNotice(CBasePlayer *, const CTakeDamageInfo &) override {}

	float HealthChargerRechargeTime() override { return 0.0f; }
	int DeadPlayerWeapons(CBasePlayer *) override { return 9; }
	int DeadPlayerAmmo(CBasePlayer *) override { return 12; }

	const char *GetTeamID(CBaseEntity *) override { return ""; }
	// PlayerCanHearChat needs a 1 from here, so it is false for every pair until a derived class
	// overrides this.
	int PlayerRelationship(CBaseEntity *, CBaseEntity *) override { return 0; }
	bool PlayerCanHearChat(CBasePlayer *pListener, CBasePlayer *pSpeaker) override;
	bool AllowNPCs() override { return true; }

	// Weapon pick-up and respawn (weaponrespawnrules.cpp).
	int WeaponShouldRespawn(CBaseCombatWeapon *) override { return GR_WEAPON_RESPAWN_NO; }
	// Goes with the refusal in WeaponShouldRespawn; -1 is no usable time, so change the two
	// together.
	float WeaponRespawnTime(CBaseCombatWeapon *) override { return -1.0f; }
	float WeaponTryRespawn(CBaseCombatWeapon *) override { return 0.0f; }
	Vector WeaponRespawnSpot(CBaseCombatWeapon *pWeapon) override;

	// Item pick-up and respawn
	bool CanHaveItem(CBasePlayer *, CItem *) override { return true; }
	void PlayerGotItem(CBasePlayer *, CItem *) override {}
	// Items, unlike weapons, have their respawn decided in code rather than by a constant here.
	int ItemShouldRespawn(CItem *pItem) override;
	float ItemRespawnTime(CItem *pItem) override;
	Vector ItemRespawnSpot(CItem *pItem) override;
};
