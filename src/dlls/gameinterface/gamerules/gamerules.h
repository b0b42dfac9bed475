// CGameRules: the rules of the running game, everything that depends on the
// kind of game rather than on an entity: skill, which collision groups collide,
// damage of ammunition and explosions, spawning, fall damage, chat and teams.
// Exactly one rules object exists while a level runs (g_pGameRules); it is a
// game system, so it hears the frame hooks and thinks after the entities.
#pragma once

#include "game_shared/gamesystem.h"
#include "game_shared/viewvectors.h"

class CBaseCombatCharacter;
class CBaseCombatWeapon;
class CBaseEntity;
class CBasePlayer;
class CItem;
class CTakeDamageInfo;
struct entityslot_t;
struct traceresult_t;

class CGameRules : public CAutoGameSystem
{
public:
	// Joins the game systems, becomes the current rules and clears any pending
	// multi-damage.
	CGameRules();
	// Clears the current-rules pointer when it is this object.
	~CGameRules() override;

	// Runs Think after the entities' thinks.
	void FrameUpdatePostEntityThink() override;

	// Whether objects of the two collision groups collide; symmetric.
	virtual bool ShouldCollide(int collisionGroup0, int collisionGroup1);
	virtual int DefaultFOV() { return 90; }
	virtual const ViewVectors *GetViewVectors() const;
	// The damage of one bullet of the ammunition type: its player damage for a
	// player attacker, its NPC damage otherwise.
	virtual float GetAmmoDamage(CBaseEntity *pAttacker, CBaseEntity *pVictim, int ammoType);
	virtual bool IsMultiplayer() = 0;
	// The key of enciphered weapon scripts; none in this game.
	virtual const unsigned char *GetEncryptionKey() { return nullptr; }
	// Called by the world before it deletes the rules at the level's end.
	virtual void LevelShutdown() {}
	// Called by the world's precache.
	virtual void Precache() {}
	// Applies "skill" and runs "skill.cfg" once per game (always when forced).
	virtual void RefreshSkillData(bool forceUpdate);
	virtual void Think() = 0;
	virtual bool IsAllowedToSpawn(CBaseEntity *pEntity) = 0;
	// The end-of-frame check: warns about, and clears, a multi-damage record
	// nobody applied.
	virtual void EndGameFrame();

	virtual bool IsSkillLevel(int level) { return GetSkillLevel() == level; }
	virtual int GetSkillLevel();
	virtual void OnSkillLevelChanged(int) {}
	// Stores the level, clamped to 1 .. 3; OnSkillLevelChanged hears a change.
	virtual void SetSkillLevel(int level);

	virtual bool FlashlightAllowed() = 0;
	virtual bool IsDeathmatch() = 0;
	virtual bool TeamplayEnabled() { return false; }
	virtual bool IsCoOp() = 0;
	virtual const char *GetGameDescription() { return "Vantira"; }

	// Clients: false refuses the client, with a reason in pszReject.
	virtual bool ClientConnected(entityslot_t *pEntity, const char *pszName, const char *pszAddress, char *pszReject,
								 int maxRejectLength) = 0;
	virtual void InitHUD(CBasePlayer *pPlayer) = 0;
	virtual void ClientDisconnected(entityslot_t *pClient) = 0;

	// Damage.
	virtual float PlayerFallDamage(CBasePlayer *pPlayer) = 0;
	virtual bool PlayerCanTakeDamage(CBasePlayer *, CBaseEntity *) { return true; }
	virtual bool ShouldAutoAim(CBasePlayer *, CBaseEntity *) { return true; }
	virtual float GetAutoAimScale(CBasePlayer *) { return 1.0f; }
	virtual bool ShouldUseRobustRadiusDamage(CBaseEntity *) { return false; }
	// Damages every entity in the radius around the source, less with distance
	// and behind what shields it (radiusdamage.cpp).
	virtual void RadiusDamage(const CTakeDamageInfo &info, const Vector &source, float radius, int classIgnore,
							  CBaseEntity *pEntityIgnore);
	virtual bool FallDeathFadesScreen() { return true; }

	// Spawning.
	virtual void PlayerSpawn(CBasePlayer *pPlayer) = 0;
	virtual void PlayerThink(CBasePlayer *pPlayer) = 0;
	virtual bool PlayerCanRespawn(CBasePlayer *pPlayer) = 0;
	virtual float PlayerSpawnTime(CBasePlayer *pPlayer) = 0;
	// False unless the spot lets the player in and no other player stands
	// within 128 units of it.
	virtual bool IsSpawnPointValid(CBaseEntity *pSpot, CBasePlayer *pPlayer);
	// Places the player at the spawn spot it picks, facing as the spot does; the spot.
	virtual CBaseEntity *GetPlayerSpawnSpot(CBasePlayer *pPlayer);
	virtual bool AllowAutoTargetCrosshair() { return true; }
	// Whether the voice game manager handled the player's console command.
	virtual bool ClientCommand(const char *pszCommand, CBasePlayer *pPlayer);
	// The client's "name" setting: a change of a player's name is announced.
	virtual void ClientSettingsChanged(CBasePlayer *pPlayer);

	// Scoring.
	virtual int PointsForKill(CBasePlayer *pAttacker, CBasePlayer *pKilled) = 0;
	virtual void PlayerKilled(CBasePlayer *pVictim, const CTakeDamageInfo &info) = 0;
	virtual void DeathNotice(CBasePlayer *pVictim, const CTakeDamageInfo &info) = 0;
	virtual const char *GetDamageCustomString(const CTakeDamageInfo &) { return nullptr; }
	// Called when a player damages an NPC.
	virtual float AdjustPlayerDamageInflicted(float damage) { return damage; }
	virtual void AdjustPlayerDamageTaken(CTakeDamageInfo *) {}

	// Items and characters.
	// The amount ammunition pick-ups give is multiplied by it.
	virtual float GetAmmoQuantityScale(int) { return 1.0f; }
	virtual void InitDefaultAIRelationships() {}
	virtual const char *AIClassText(int) { return nullptr; }
	virtual float HealthChargerRechargeTime() = 0;
	virtual float SuitChargerRechargeTime() { return 0.0f; }
	// Codes the player code interprets.
	virtual int DeadPlayerWeapons(CBasePlayer *pPlayer) = 0;
	virtual int DeadPlayerAmmo(CBasePlayer *pPlayer) = 0;

	// Teams and chat.
	virtual const char *GetTeamID(CBaseEntity *pEntity) = 0;
	// 1 for team-mates, 0 otherwise.
	virtual int PlayerRelationship(CBaseEntity *pPlayer, CBaseEntity *pTarget) = 0;
	virtual bool PlayerCanHearChat(CBasePlayer *pListener, CBasePlayer *pSpeaker) = 0;
	virtual int GetTeamIndex(const char *) { return -1; }
	virtual const char *GetIndexedTeamName(int) { return ""; }
	virtual bool IsValidTeam(const char *) { return true; }
	virtual void ChangePlayerTeam(CBasePlayer *, const char *, bool, bool) {}
	virtual const char *GetPlayerTeamChoice(CBasePlayer *) { return ""; }
	virtual void UpdateClientData(CBasePlayer *) {}

	// Sounds, characters, the end of the game.
	virtual bool PlayTextureSounds() { return true; }
	virtual bool PlayFootstepSounds(CBasePlayer *) { return true; }
	virtual bool AllowNPCs() = 0;
	virtual void EndMultiplayerGame() {}
	// Sweeps the entity's bounds from start to end; the fraction of damage left (1).
	virtual float WeaponTraceEntity(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
									traceresult_t *pTrace);
	// The level's standard entities: the player resource (standardentities.cpp).
	virtual void CreateStandardEntities();
	virtual const char *GetChatPrefix(bool teamOnly, CBasePlayer *) { return teamOnly ? "(TEAM)" : ""; }

	// Weapons and ammunition of combat characters (combatweaponrules.cpp).
	// Whether the character switched to the next best weapon.
	virtual bool SwitchToNextBestWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pCurrent);
	// The weapon the character should take up after the current one; null for none.
	virtual CBaseCombatWeapon *GetNextBestWeapon(CBaseCombatCharacter *, CBaseCombatWeapon *) { return nullptr; }
	// True for a known type whose carried count is below its carry limit.
	virtual bool CanHaveAmmo(CBaseCombatCharacter *pCharacter, int ammoIndex);
	virtual bool CanHaveAmmo(CBaseCombatCharacter *pCharacter, const char *pszAmmoName);

	// Weapons a player picks up and takes in hand
	// Whether the player may take the weapon.
	virtual bool CanHavePlayerItem(CBasePlayer *, CBaseCombatWeapon *) { return true; }
	// Whether the character takes a weapon it was just given in hand: here only
	// when it holds none.
	virtual bool ShouldSwitchWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pWeapon);

	// Weapon pick-up and respawn (weaponrespawnrules.cpp): what the weapon
	// code asks when a weapon is taken or leaves a copy behind. The times
	// answered are delays in seconds the weapon adds to the current time.
	// GR_WEAPON_RESPAWN_YES or GR_WEAPON_RESPAWN_NO.
	virtual int WeaponShouldRespawn(CBaseCombatWeapon *pWeapon) = 0;
	virtual float WeaponRespawnTime(CBaseCombatWeapon *pWeapon) = 0;
	// 0: the copy may appear now; otherwise the seconds until it asks again.
	virtual float WeaponTryRespawn(CBaseCombatWeapon *pWeapon) = 0;
	virtual Vector WeaponRespawnSpot(CBaseCombatWeapon *pWeapon) = 0;

	// Item pick-up and respawn (itemrules.cpp). What ItemShouldRespawn answers.
	enum
	{
		GR_ITEM_RESPAWN_YES = 5,
		GR_ITEM_RESPAWN_NO = 6,
	};
	virtual bool CanHaveItem(CBasePlayer *pPlayer, CItem *pItem) = 0;
	virtual void PlayerGotItem(CBasePlayer *pPlayer, CItem *pItem) = 0;
	virtual int ItemShouldRespawn(CItem *pItem) = 0;
	// The seconds from now until a taken item comes back; below 0 for never.
	virtual float ItemRespawnTime(CItem *pItem) = 0;
	virtual Vector ItemRespawnSpot(CItem *pItem) = 0;

	CGameRules(const CGameRules &) = delete;
	CGameRules &operator=(const CGameRules &) = delete;

protected:
	// The first step of every rules Think: the "skill" variable is applied.
	void SharedThinkStep();
};

// The answers of WeaponShouldRespawn.
enum
{
	GR_WEAPON_RESPAWN_YES = 1,
	GR_WEAPON_RESPAWN_NO = 2,
};

// The rules of the running game; null between levels.
extern CGameRules *g_pGameRules;

// Raised when a multiplayer game ends; every level's world precache lowers it.
extern bool g_bIsGameOver;
