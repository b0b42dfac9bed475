// CBaseCombatCharacter: the entity that fights. It carries weapons and
// ammunition, has relationships (hate, fear, like, neutral) towards entities and
// classes of entities, sees within a view cone, and takes damage and dies in a
// character's way. The player and every NPC derive from it.
#pragma once

#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/gameinterface/combat/physicsimpactdamage.h"
#include "dlls/gameinterface/combat/relationship.h"
#include "dlls/physics/impact/impactdamagetables.h"
#include "game_shared/ammodef.h"
#include "interfaces/string_t.h"

#include <vector>

class CBaseCombatWeapon;
class CTakeDamageInfo;

constexpr int MAX_WEAPONS = 48;

// Proficiency with the weapon in hand.
enum WeaponProficiency_t : int
{
	WEAPON_PROFICIENCY_POOR = 0,
	WEAPON_PROFICIENCY_AVERAGE,
	WEAPON_PROFICIENCY_GOOD,
	WEAPON_PROFICIENCY_VERY_GOOD,
	WEAPON_PROFICIENCY_PERFECT,
	NUM_WEAPON_PROFICIENCIES,
};

// Hit groups a trace attack reports.
enum
{
	HITGROUP_GENERIC = 0,
	HITGROUP_HEAD = 1,
	HITGROUP_CHEST = 2,
	HITGROUP_STOMACH = 3,
};

class CBaseCombatCharacter : public CBaseFlex
{
public:
	CLASS_ALIASES(CBaseCombatCharacter, CBaseFlex);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	CBaseCombatCharacter();
	~CBaseCombatCharacter() override;

	// Overrides of the entity.
	void Spawn() override;
	void Precache() override;
	void SetTransmit(CTransmitSelection &info, bool bAlways) override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	int TakeHealth(float amount, int damageType) override;
	void Event_Killed(const CTakeDamageInfo &info) override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
	void PhysicsShadowCollision(int index, const gamephyscontact_t *pEvent) override;
	int BloodColor() override { return m_bloodColor; }
	CBaseCombatCharacter *GetCombatCharacter() override { return this; }
	void UpdateOnRemove() override;
	void SetLightingOrigin(CBaseEntity *pLightingOrigin) override;

	// Senses.
	virtual const impactdamagecurve_t &GetPhysicsImpactDamageTable();
	virtual bool IsInViewCone(const Vector &point);
	virtual bool IsInViewCone(CBaseEntity *pEntity);
	virtual bool IsInAimCone(const Vector &point);
	virtual bool IsInAimCone(CBaseEntity *pEntity);
	virtual bool ShouldShootMissTarget(CBaseCombatCharacter *pAttacker);
	virtual CBaseEntity *FindMissTarget();
	// An interaction between characters (a bite, a grab); true when handled.
	virtual bool HandleInteraction(int interactionType, void *pData, CBaseCombatCharacter *pSourceEnt);
	virtual QAngle BodyAngles();
	virtual Vector BodyDirection2D();
	virtual Vector BodyDirection3D();
	virtual Vector HeadDirection2D();
	virtual Vector HeadDirection3D();
	virtual Vector EyeDirection2D();
	virtual Vector EyeDirection3D();

	// Ammunition and weapons.
	// The rounds actually given.
	virtual int GiveAmmo(int count, int ammoIndex, bool bSuppressSound = false);
	virtual Activity TranslateActivity(Activity baseAct);
	virtual Activity Weapon_TranslateActivity(Activity baseAct, bool *pRequired = nullptr);
	virtual bool Weapon_CanUse(CBaseCombatWeapon *pWeapon);
	virtual void Weapon_Equip(CBaseCombatWeapon *pWeapon);
	virtual bool Weapon_EquipAmmoOnly(CBaseCombatWeapon *pWeapon);
	virtual void Weapon_Drop(CBaseCombatWeapon *pWeapon, const Vector *pTarget = nullptr,
							 const Vector *pVelocity = nullptr);
	virtual bool Weapon_Switch(CBaseCombatWeapon *pWeapon);
	virtual Vector Weapon_ShootPosition();
	virtual bool Weapon_CanSwitchTo(CBaseCombatWeapon *pWeapon);
	virtual bool Weapon_SlotOccupied(CBaseCombatWeapon *pWeapon);
	virtual CBaseCombatWeapon *Weapon_GetSlot(int slot) const;
	virtual bool AddPlayerItem(CBaseCombatWeapon *) { return false; }
	virtual bool RemovePlayerItem(CBaseCombatWeapon *) { return false; }

	// Damage and death (combatdamage.cpp, combatdeath.cpp).
	virtual int OnTakeDamage_Alive(const CTakeDamageInfo &info);
	virtual int OnTakeDamage_Dying(const CTakeDamageInfo &info);
	virtual int OnTakeDamage_Dead(const CTakeDamageInfo &info);
	virtual void OnFriendDamaged(CBaseCombatCharacter *, CBaseEntity *) {}
	virtual void NotifyFriendsOfDamage(CBaseEntity *) {}
	virtual Activity GetDeathActivity();
	virtual bool CorpseGib(const CTakeDamageInfo &info);
	virtual void CorpseFade();
	virtual bool HasHumanGibs();
	virtual bool HasAlienGibs();
	virtual bool ShouldGib(const CTakeDamageInfo &) { return false; }
	virtual void OnKilledNPC(CBaseCombatCharacter *) {}
	virtual bool Event_Gibbed(const CTakeDamageInfo &info);
	virtual void Event_Dying() {}
	virtual bool BecomeRagdoll(const CTakeDamageInfo &info, const Vector &forceVector);
	// Melee sweeps (meleeattack.cpp); the entity hit, or null.
	virtual CBaseEntity *CheckTraceHullAttack(const Vector &start, const Vector &end, const Vector &mins,
											  const Vector &maxs, int damage, float forceScale = 1.0f,
											  bool bDamageAnyNPC = false);
	virtual CBaseEntity *CheckTraceHullAttack(float distance, const Vector &mins, const Vector &maxs, int damage,
											  float forceScale = 1.0f, bool bDamageAnyNPC = false);

	// Relationships and fighting.
	virtual Disposition_t IRelationType(CBaseEntity *pTarget);
	virtual int IRelationPriority(CBaseEntity *pTarget);
	virtual WeaponProficiency_t CalcWeaponProficiency(CBaseCombatWeapon *pWeapon);
	virtual Vector GetAttackSpread(CBaseCombatWeapon *pWeapon, CBaseEntity *pTarget = nullptr);
	virtual float GetSpreadBias(CBaseCombatWeapon *pWeapon, CBaseEntity *pTarget);
	void BumpMuzzleFlashParity() override;
	// Sets the disposition of an existing record for the entity (and its
	// priority, unless DEF_RELATIONSHIP_PRIORITY) or appends one.
	virtual void AddEntityRelationship(CBaseEntity *pEntity, Disposition_t disposition, int priority);
	// The same keyed by class.
	virtual void AddClassRelationship(int classType, Disposition_t disposition, int priority);
	virtual void OnChangeActiveWeapon(CBaseCombatWeapon *, CBaseCombatWeapon *) {}
	// Called before any ammunition count changes.
	virtual void NetworkVarChanged_m_iAmmo() {}

	// Weapons in hand and carried.
	CBaseCombatWeapon *GetActiveWeapon() const;
	void SetActiveWeapon(CBaseCombatWeapon *pWeapon);
	int WeaponCount() const { return MAX_WEAPONS; }
	CBaseCombatWeapon *GetWeapon(int i) const;
	CBaseCombatWeapon *FindWeaponByClassname(const char *pszClassName, int subType = 0) const;
	// True when the weapon was carried.
	bool Weapon_Detach(CBaseCombatWeapon *pWeapon);
	void Weapon_DropAll(bool bDisallowWeaponPickup = false);
	void RemoveAllWeapons();
	CBaseCombatWeapon *Weapon_FindUsable(const Vector &range);
	CBaseEntity *FindHealthItem(const Vector &position, const Vector &range);
	bool SwitchToNextBestWeapon(CBaseCombatWeapon *pCurrent);
	CBaseCombatWeapon *Weapon_GetByAmmoType(int ammoIndex) const;
	// The player's post-think and the NPC think run the active weapon's frame through these.
	void Weapon_FrameUpdate();
	void Weapon_HandleAnimEvent(int event);
	// Events played by another entity (the active weapon or a view model of
	// this character's) go to the active weapon; the character's own events
	// need nothing of it.
	void OnAnimationEvent(AnimationEventRecord *pEvent) override;
	void SetActiveWeaponActivity(int activity, float duration);

	// Ammunition counts.
	int GiveAmmo(int count, const char *pszAmmoName, bool bSuppressSound = false);
	void RemoveAmmo(int count, int ammoIndex);
	void RemoveAmmo(int count, const char *pszAmmoName);
	void RemoveAllAmmo();
	void SetAmmoCount(int count, int ammoIndex);
	int GetAmmoCount(int ammoIndex) const;
	int GetAmmoCount(const char *pszAmmoName) const;

	void SetNextAttack(float time) { m_flNextAttack = time; }
	float GetNextAttack() const { return m_flNextAttack; }
	void SetBloodColor(int bloodColor) { m_bloodColor = bloodColor; }
	int LastHitGroup() const { return m_LastHitGroup; }
	void SetLastHitGroup(int hitGroup) { m_LastHitGroup = hitGroup; }
	WeaponProficiency_t GetCurrentWeaponProficiency() const
	{
		return static_cast<WeaponProficiency_t>(m_CurrentWeaponProficiency);
	}
	void SetCurrentWeaponProficiency(WeaponProficiency_t proficiency) { m_CurrentWeaponProficiency = proficiency; }
	// "Poor" .. "Perfect"; "<Unknown>" outside them.
	static const char *GetProficiencyName(int proficiency);

	// Relationships (relationships.cpp).
	static void AllocateDefaultRelationships();
	static void FreeDefaultRelationships();
	// Ignored, with a developer warning, for a class outside the table.
	static void SetDefaultRelationship(int classType, int classTarget, Disposition_t disposition, int priority);
	// The entity's own record, else the class's, else the default table's; for a
	// null target a record with disposition 0.
	const Relationship_t *FindEntityRelationship(CBaseEntity *pTarget);
	int RelationshipCount() const { return static_cast<int>(m_Relationship.size()); }

	// The push the record gives this character when it carries no force of its own.
	Vector CalcDamageForceVector(const CTakeDamageInfo &info);

	// The "KilledNPC" input.
	void InputKilledNPC(inputparams_t &params);

	float m_flNextAttack = 0.0f;
	int m_eHull = 0;
	int m_bloodColor = 0;
	float m_flFieldOfView = 0.0f;
	Vector m_HackedGunPos{0.0f, 0.0f, 0.0f};
	string_t m_RelationshipString;
	float m_impactEnergyScale = 1.0f;
	int m_LastHitGroup = HITGROUP_GENERIC;
	float m_flDamageAccumulator = 0.0f;
	int m_CurrentWeaponProficiency = WEAPON_PROFICIENCY_POOR;
	std::vector<Relationship_t> m_Relationship;
	int m_iAmmo[MAX_AMMO_TYPES] = {};
	EHANDLE m_hMyWeapons[MAX_WEAPONS];
	EHANDLE m_hActiveWeapon;

private:
	// Drops the entity relationships whose entity is gone.
	void RemoveLostEntityRelationships();
};

// The priority value that keeps a record's priority when its disposition changes.
constexpr int DEF_RELATIONSHIP_PRIORITY = -2147483647 - 1;

// The combat character an entity is, or null.
inline CBaseCombatCharacter *ToBaseCombatCharacter(CBaseEntity *pEntity)
{
	return pEntity ? pEntity->GetCombatCharacter() : nullptr;
}

// Radius damage through the game rules; a blast also warns the AI of danger.
void ApplyRadiusDamage(const CTakeDamageInfo &info, const Vector &source, float radius, int classIgnore,
					   CBaseEntity *pEntityIgnore);

// The direction of the last hit any character took, towards its inflictor;
// zero when that hit had none.
extern Vector g_vecAttackDir;
