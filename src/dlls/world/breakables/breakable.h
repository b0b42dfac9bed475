// CBreakable ("func_breakable"): a brush with health and a material that
// breaks. Damage is scaled by kind (through its prop data, or the console's
// defaults); physics impacts hurt it; a player running into it or standing on
// it may break it. When it breaks it plays its material's break sound, sends
// its debris pieces to the players who see it, may leave an object and an
// explosion behind, and goes. Prop data configures it through
// IBreakableWithPropData, and it answers the player pick-up interface with the
// default answers, noting who last dropped it. The physics box, the pushable
// and the breakable surface build on it.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/entityoutput.h"
#include "dlls/gameinterface/grenades/playerpickupphysics.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/world/breakables/breakablematerial.h"
#include "game_shared/physics/propdata/breakablewithpropdata.h"
#include "ostrum1/text/numberconvert.h"

class CBreakable : public CBaseEntity,
				   public IBreakableWithPropData,
				   public CDefaultPlayerPickupQPhysics,
				   public IPhysicsCollisionEntity
{
public:
	CLASS_ALIASES(CBreakable, CBaseEntity);
	DATADESC_DECLARE();

	// Spawn flags (0x0080 is the pushable's own, see CPushable).
	// Takes no damage and has no touch: breaks only on "Break" or the health inputs.
	static constexpr int kBreakableFlagTriggerOnly = 0x0001;
	// A player touching it fast enough breaks it.
	static constexpr int kBreakableFlagTouch = 0x0002;
	// A player standing on it breaks it after the pressure delay.
	static constexpr int kBreakableFlagPressure = 0x0004;
	// Any physics impact breaks it outright.
	static constexpr int kBreakableFlagPhysicsBreakImmediately = 0x0200;
	// Physics impacts do it no damage.
	static constexpr int kBreakableFlagDontTakePhysicsDamage = 0x0400;

	// The base sections "propdata" 1..24 name.
	static constexpr int PROPDATA_NAME_COUNT = 25;
	// The first characters of a prop-data name that means "none".
	static constexpr const char *PROPDATA_NONE_PREFIX = "None";
	// The objects "spawnobject" 1..25 name.
	static constexpr int SPAWN_OBJECT_COUNT = 27;

	// How the debris flies ("explosion").
	enum DebrisDirection_t
	{
		DEBRIS_RANDOM = 0,
		DEBRIS_AWAY_FROM_ATTACK = 1,
		DEBRIS_ALONG_GIBDIR = 2,
	};

	void Spawn() override;
	void Precache() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	int DrawDebugTextOverlays() override;
	void TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace) override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	const char *DamageDecal(int damageType, int gameMaterial) override;
	bool CreatePhysics() override;
	// The base collision handling, then the impact's damage, queued until the step is over.
	void PhysicsCollision(int index, const gamephyscontact_t *pEvent) override;

	// Whoever last picked it up or dropped it, while that was at most the seconds ago.
	CBaseEntity *HasPhysicsAttacker(float seconds) override;
	void OnPickedUp(CBasePlayer *pPlayer, int reason) override;
	void OnDropped(CBasePlayer *pPlayer, int reason) override;

	// Breaks it now (nothing for unbreakable glass).
	void Break(CBaseEntity *pBreaker);
	// Sets the health and reports it; false when that broke it.
	bool ApplyHealth(int health, CBaseEntity *pActivator);
	// The break: sound, event, debris pieces, "OnBreak", removal, then the
	// object and the explosion it leaves.
	virtual void Die();
	// Whether it has broken and waits for its removal.
	bool IsBroken() const;
	// The sound of one hit on its material.
	void PlayDamageSound();
	// Lets go of whatever stands on it.
	void DropRestingEntities();
	// The debris pieces one break of a box of that size sends, before the limit.
	static int DebrisPieceCount(const Vector &size);
	// Breaks it under a fast player or, after the pressure delay, a standing one.
	void BreakTouch(CBaseEntity *pOther);

	void InputBreak(inputparams_t &params);
	void InputSetHealth(inputparams_t &params);
	void InputAddHealth(inputparams_t &params);
	void InputRemoveHealth(inputparams_t &params);

	// IBreakableWithPropData.
	void SetBulletDamageScale(float scale) override { m_flDmgModBullet = scale; }
	void SetClubDamageScale(float scale) override { m_flDmgModClub = scale; }
	void SetExplosiveDamageScale(float scale) override { m_flDmgModExplosive = scale; }
	float GetBulletDamageScale() override { return m_flDmgModBullet; }
	float GetClubDamageScale() override { return m_flDmgModClub; }
	float GetExplosiveDamageScale() override { return m_flDmgModExplosive; }
	void SetExplosionRadius(float radius) override { m_explodeRadius = radius; }
	void SetExplosionDamage(float damage) override { m_ExplosionMagnitude = FloatToIntTruncated(damage); }
	float GetExplosionRadius() override { return m_explodeRadius; }
	float GetExplosionDamage() override { return static_cast<float>(m_ExplosionMagnitude); }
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
	void SetBlocksLOSFromPropData(bool blocks) override { SetBlocksLOS(blocks); }
	void SetAIWalkableFromPropData(bool walkable) override { SetWalkableByAI(walkable); }
	void AddInteraction(int interaction) override { m_iInteractions |= 1 << interaction; }
	bool HasInteraction(int interaction) override { return (m_iInteractions & (1 << interaction)) != 0; }
	void SetPhysicsMode(int) override {}
	int GetPhysicsMode() override { return 1; }
	void SetBasePropDataName(string_t name) override { m_iszBasePropData = name; }
	string_t GetBasePropDataName() override { return m_iszBasePropData; }

	float m_angle = 0.0f;
	int m_Material = BREAKMAT_GLASS;
	EHANDLE m_hBreaker;
	int m_Explosion = DEBRIS_RANDOM;
	QAngle m_GibDir;
	string_t m_iszGibModel = STRING_NONE;
	string_t m_iszSpawnObject = STRING_NONE;
	int m_ExplosionMagnitude = 0;
	float m_flPressureDelay = 0.0f;
	int m_iMinHealthDmg = 0;
	bool m_bTookPhysicsDamage = false;
	string_t m_iszPropData = STRING_NONE;
	string_t m_iszModelName = STRING_NONE;
	float m_impactEnergyScale = 0.0f;
	COutputNoValue m_OnBreak;
	COutputFloat m_OnHealthChanged;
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
	float m_explodeRadius = 0.0f;
	EHANDLE m_hPhysicsAttacker;
	float m_flLastPhysicsInfluenceTime = 0.0f;

protected:
	// The "break_breakable" event, when a player broke it.
	void AnnounceBreak(CBaseEntity *pBreaker, int flags);
	// The speed and direction its debris flies off with.
	Vector DebrisVelocity() const;
	// One "breakmodel" piece for each 432 square units of the box, within the limit.
	void SendDebris(const Vector &centre, const QAngle &angles, int flags);
	// The bullet, club and explosive multipliers from the console's defaults.
	void ReadDamageModifiersFromConsole();
	// Applies the prop-data base section "propdata" chose, unless it is "None".
	void ApplyPropDataBase();
};

// The prop-data base section the key "propdata" selects by number; null for 0
// and numbers out of range.
const char *BreakablePropDataName(int index);
// The class the key "spawnobject" selects by number; null for 0 and numbers
// out of range.
const char *BreakableSpawnObjectName(int index);
