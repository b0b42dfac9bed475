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
class IPhysicsObject;
using AngularImpulse = Vector;

class CBreakableProp : public CBaseProp, public IBreakableWithPropData, public CDefaultPlayerPickupQPhysics
{
public:
	CLASS_ALIASES(CBreakableProp, CBaseProp);

	// Spawn flags.
	static constexpr int SF_PROP_NO_IMPACT_DAMAGE = 0x0002;
	static constexpr int SF_PROP_BREAK_ON_TOUCH = 0x0010;
	static constexpr int SF_PROP_BREAK_ON_PRESSURE = 0x0020;

	// Pick-up detach states.
	static constexpr unsigned char PHYSGUN_MUST_DETACH = 0;
	static constexpr unsigned char PHYSGUN_DETACHING = 1;
	static constexpr unsigned char PHYSGUN_FREE = 2;

	void Spawn() override;
	void Precache() override;
	bool OverridesPropData() override { return false; }

	// The body pieces and forces are taken from when it breaks.
	virtual IPhysicsObject *GetBreakPhysicsObject();
	// Called just before the pieces are made.
	virtual void OnBreak(const Vector &velocity, const AngularImpulse &angularVelocity, CBaseEntity *pBreaker) {}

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
	unsigned char m_nPhysgunState = PHYSGUN_FREE;
	COutputNoValue m_OnForceCannonDetach;
	float m_fadeMinDist = 0.0f;
	float m_fadeMaxDist = 0.0f;
	float m_flFadeScale = 0.0f;
	float m_flDefaultFadeScale = 0.0f;
	EHANDLE m_hLastAttacker;
};

// The damage a breakable takes from a damage record: scaled by the prop data's
// multipliers, or without prop data by the "func_breakdmg_*" variables.
float ScaleBreakableDamage(const CTakeDamageInfo &info, IBreakableWithPropData *pPropData);
