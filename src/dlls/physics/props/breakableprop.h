// CBreakableProp: a prop that takes damage and breaks. Its health comes from
// the model's prop data; damage is scaled by kind and ignored below a minimum;
// it may burn, explode, break into pieces, break on touch or under a standing
// weight, fade with distance; and it answers the pick-up interface through
// which a carrier holds, drops and throws it.
#pragma once

#include "dlls/gameinterface/grenades/playerpickupphysics.h"
#include "dlls/physics/props/baseprop.h"
#include "game_shared/physics/propdata/breakablewithpropdata.h"

class CTakeDamageInfo;
struct inputparams_t;
class variant_t;
class IPhysicsObject;
using AngularImpulse = Vector;

class CBreakableProp : public CBaseProp, public IBreakableWithPropData, public CDefaultPlayerPickupQPhysics
{
public:
	CLASS_ALIASES(CBreakableProp, CBaseProp);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Spawn flags.
	static constexpr int SF_PROP_NO_IMPACT_DAMAGE = 0x0002;
	static constexpr int SF_PROP_BREAK_ON_TOUCH = 0x0010;
	static constexpr int SF_PROP_BREAK_ON_PRESSURE = 0x0020;

	// Pick-up detach states.
	// Must play its detach animation before it can be carried.
	static constexpr unsigned char CARRY_MUST_LET_GO = 0;
	// Playing the detach animation, on pick-up attempts.
	static constexpr unsigned char CARRY_LETTING_GO = 1;
	// Free to be carried.
	static constexpr unsigned char CARRY_FREE = 2;

	// The engine flag that keeps the player's physics tool off the prop.
	static constexpr int EFL_NO_FORCECANNON_INTERACTION = 0x40000000;
	// The named think that brings the fade scale back to its default.
	static constexpr const char *FADE_RAMP_CONTEXT = "RampToDefaultFadeScale";
	static constexpr float FADE_RAMP_INTERVAL = 0.015f;
	// Seconds after a pick-up or drop before the fade scale starts back.
	static constexpr float FADE_RAMP_DELAY = 2.0f;
	// How long a picking-up player counts as the attacker of an explosion.
	static constexpr float PHYSICS_ATTACKER_WINDOW = 2.0f;

	void Spawn() override;
	void Precache() override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	void Event_Killed(const CTakeDamageInfo &info) override;
	CBaseEntity *HasPhysicsAttacker(float dt) override;
	// Sets the prop on fire when it is flammable and not burning yet.
	void Ignite(float flLifetime, bool bOnlyIfNPC = false, float flSize = 0.0f,
				bool bCalledByLevelDesigner = false) override;
	bool OverridesPropData() override { return false; }

	// The body pieces and forces are taken from when it breaks.
	virtual IPhysicsObject *GetBreakPhysicsObject();
	// Called with the velocity, angular velocity and breaker just before the
	// pieces are made.
	virtual void OnBreak(const Vector &, const AngularImpulse &, CBaseEntity *) {}
	// What becomes of the prop once its pieces are out: it is removed.
	virtual void FinishBreak();
	// Whether the prop has broken already (and is gone, or waits to come back).
	virtual bool IsBrokenApart() const { return IsMarkedForDeletion(); }

	// Breaks the prop now.
	void BreakApart(CBaseEntity *pBreaker, const CTakeDamageInfo &info);
	// Sets the health; true while the prop survives.
	bool ChangeHealth(int health, CBaseEntity *pActivator);
	// For props whose model or class does not fade.
	void DisableDistanceFade();
	// Keeps sight blocking only for props large enough to hide behind.
	void UpdateBlocksLOSFromSize();
	// Break pieces take the fade of the prop they came from.
	void CopyFadeFrom(CBreakableProp *pSource);
	// Fade scale 0 and no ramp back.
	void StopFadeRamp();
	// Starts bringing the fade scale back to its default after the delay.
	void StartFadeRamp(float delay);

	// Inputs.
	void InputBreak(inputparams_t &params);
	void InputSetHealth(inputparams_t &params);
	void InputAddHealth(inputparams_t &params);
	void InputRemoveHealth(inputparams_t &params);
	void InputEnableForcecannonPickup(inputparams_t &params);
	void InputDisableForcecannonPickup(inputparams_t &params);

	// Thinks and touch.
	void BreakThink();
	void RampToDefaultFadeScale();
	void BreakablePropTouch(CBaseEntity *pOther);

	// IPlayerPickupQPhysics.
	bool OnPickupAttempt(CBasePlayer *pPlayer, int reason) override;
	void OnPickedUp(CBasePlayer *pPlayer, int reason) override;
	void OnDropped(CBasePlayer *pPlayer, int reason) override;
	bool HasPreferredCarryAngles(CBasePlayer *pPlayer) override;
	QAngle GetPreferredCarryAngles() override { return m_preferredCarryAngles; }
	Vector GetLaunchAngularImpulse() override;

	// Whether the model has interactions that make a prop with health breakable.
	bool HasBreakInteraction();
	// The fuse of an explosive-resistant prop hit by an explosion from that far
	// (between the world-space centres).
	static float ExplosiveResistFuse(float distance);
	// The health an explosive-resistant prop keeps for the fuse.
	static int ExplosiveResistKeep(float fuse, int health);

	// IBreakableWithPropData.
	void SetBulletDamageScale(float scale) override { m_flDmgModBullet = scale; }
	void SetClubDamageScale(float scale) override { m_flDmgModClub = scale; }
	void SetExplosiveDamageScale(float scale) override { m_flDmgModExplosive = scale; }
	float GetBulletDamageScale() override { return m_flDmgModBullet; }
	float GetClubDamageScale() override { return m_flDmgModClub; }
	float GetExplosiveDamageScale() override { return m_flDmgModExplosive; }
	void SetExplosionRadius(float radius) override { m_explodeRadius = radius; }
	void SetExplosionDamage(float damage) override { m_explodeDamage = damage; }
	float GetExplosionRadius() override { return m_explodeRadius; }
	float GetExplosionDamage() override { return m_explodeDamage; }
	void SetPhysicsDamageTableName(string_t name) override { m_iszPhysicsDamageTableName = name; }
	string_t GetPhysicsDamageTableName() override { return m_iszPhysicsDamageTableName; }
	void SetBreakModelSet(string_t name) override { m_iszBreakableModel = name; }
	string_t GetBreakModelSet() override { return m_iszBreakableModel; }
	void SetBreakSkin(int skin) override { m_iBreakableSkin = skin; }
	int GetBreakSkin() override { return m_iBreakableSkin; }
	void SetBreakPieceCount(int count) override { m_iBreakableCount = count; }
	int GetBreakPieceCount() override { return m_iBreakableCount; }
	void SetMaxBreakPieceSize(int size) override { m_iMaxBreakableSize = size; }
	int GetMaxBreakPieceSize() override { return m_iMaxBreakableSize; }
	void SetBlocksLOSFromPropData(bool blocks) override;
	void SetAIWalkableFromPropData(bool walkable) override;
	void AddInteraction(int interaction) override { m_iInteractions |= 1 << interaction; }
	bool HasInteraction(int interaction) override { return (m_iInteractions & (1 << interaction)) != 0; }
	void SetPhysicsMode(int) override {}
	int GetPhysicsMode() override { return 1; }
	void SetBasePropDataName(string_t name) override { m_iszBasePropData = name; }
	string_t GetBasePropDataName() override { return m_iszBasePropData; }

	COutputNoValue m_OnBreak;
	COutputFloat m_OnHealthChanged;
	float m_impactEnergyScale = 0.0f;
	int m_iMinHealthDmg = 0;
	QAngle m_preferredCarryAngles;
	int m_createTick = 0;
	float m_flPressureDelay = 0.0f;
	EHANDLE m_hBreaker;
	int m_PerformanceMode = 0;
	float m_flDmgModBullet = 1.0f;
	float m_flDmgModClub = 1.0f;
	float m_flDmgModExplosive = 1.0f;
	string_t m_iszPhysicsDamageTableName = STRING_NONE;
	string_t m_iszBreakableModel = STRING_NONE;
	int m_iBreakableSkin = 0;
	int m_iBreakableCount = 0;
	int m_iMaxBreakableSize = 0;
	string_t m_iszBasePropData = STRING_NONE;
	int m_iInteractions = 0;
	float m_explodeDamage = 0.0f;
	float m_explodeRadius = 0.0f;
	int m_iNumBreakableChunks = 0;
	EHANDLE m_hPhysicsAttacker;
	float m_flLastPhysicsInfluenceTime = 0.0f;
	bool m_bBlockLOSSetByPropData = false;
	bool m_bIsWalkableSetByPropData = false;
	bool m_bOriginalBlockLOS = false;
	unsigned char m_nPhysgunState = CARRY_FREE;
	COutputNoValue m_OnForceCannonDetach;
	float m_fadeMinDist = 0.0f;
	float m_fadeMaxDist = 0.0f;
	float m_flFadeScale = 0.0f;
	float m_flDefaultFadeScale = 0.0f;
	EHANDLE m_hLastAttacker;
};

class ConVar;
// "breakable_multiplayer": with more than one client, a break is sent to the
// clients instead of making pieces on the server.
ConVar &BreakableMultiplayer();
// "breakable_disable_gib_limit": props in the no-pieces performance mode
// make their pieces all the same.
ConVar &BreakableDisableGibLimit();
// "func_breakdmg_bullet", "func_breakdmg_club", "func_breakdmg_explosive": the
// multipliers of breakables that have no prop data.
ConVar &BreakableBulletScale();
ConVar &BreakableClubScale();
ConVar &BreakableExplosiveScale();

// The damage a breakable takes from a damage record: scaled by the prop data's
// multipliers, or without prop data by the "func_breakdmg_*" variables.
float ScaleBreakableDamage(const CTakeDamageInfo &info, IBreakableWithPropData *pPropData);
