// CBaseGrenade ("grenade"): the explosive projectile. It flies under the
// entity framework's ballistic movement, warns AI characters with danger
// sounds, and ends in an explosion: radius damage, an explosion temporary
// entity, a scorch decal, a sound and a screen shake. Its kinds (concussion,
// contact, timed) choose their think and touch functions from the ones here.
#pragma once

#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/grenades/playerpickupphysics.h"
#include "game_shared/collision/collisiongroups.h"

#include <span>

struct traceresult_t;

// A member the client's prediction runs for the grenade.
struct GrenadePredictionField_t
{
	const char *m_pszName;
	int m_FieldType; // a data-description field type
	bool m_bInSendTable;
};

class CBaseGrenade : public CBaseCombatCharacter, public CDefaultPlayerPickupQPhysics
{
public:
	CLASS_ALIASES(CBaseGrenade, CBaseCombatCharacter);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Seconds of danger sound before a pre-detonation explodes.
	static constexpr float PRE_DETONATE_TIME = 1.5f;

	CBaseGrenade();
	~CBaseGrenade() override;

	void Precache() override;
	int ObjectCaps() override;
	void Event_Killed(const CTakeDamageInfo &info) override;
	int BloodColor() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;

	// The grenade's own operations, in this order.
	virtual void Explode(traceresult_t *pTrace, int bitsDamageType);
	virtual void Detonate();
	virtual Vector GetBlastForce();
	virtual void BounceSound();
	virtual float GetShakeAmplitude();
	virtual float GetShakeRadius();
	virtual float GetDamageRadius();
	virtual void SetDamageRadius(float radius);
	virtual float GetDamage();
	virtual void SetDamage(float damage);

	// The combat character that threw it: the thrower's handle, else the owner; null for none.
	CBaseCombatCharacter *GetThrower();
	void SetThrower(CBaseCombatCharacter *pThrower);

	// Think, touch and use functions.
	void DetonateUse(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value);
	void PreDetonate();
	void Smoke();
	void ExplodeTouch(CBaseEntity *pOther);
	void DangerSoundThink();
	void BounceTouch(CBaseEntity *pOther);
	void SlideTouch(CBaseEntity *pOther);
	void TumbleThink();

	// The fields the client build predicts, each carried by the network table.
	static std::span<const GrenadePredictionField_t> PredictionFields();

	bool m_bHasWarnedAI = false;
	bool m_bIsLive = false;
	float m_DmgRadius = 100.0f;
	float m_flDetonateTime = 0.0f;
	float m_flWarnAITime = 0.0f;
	float m_flDamage = 0.0f;
	string_t m_iszBounceSound;
	EHANDLE m_hThrower;

protected:
	// What every kind's spawn shares: ballistic flight that bounces, a box of
	// the model, the grenade collision group, angles along the velocity.
	void SetUpFlight(const char *pszModel);
	// The flight of the kinds that explode on touch: a point that falls at
	// two thirds of the world's gravity, spinning forward, and can be killed.
	void SetUpTouchFlight();
	// A line along the velocity through the origin, 32 units each way, as a
	// touching grenade explodes along it.
	void TraceAlongVelocity(traceresult_t &trace);
	// Removes the grenade when it has left the world; true when it did.
	bool RemoveWhenOutOfWorld();
};

// Contents masks the grenade's traces use.
enum
{
	// What a touching grenade's explosion trace stops at.
	MASK_GRENADE_TOUCH = 0x400B,
	// What a detonating grenade looks for below it.
	MASK_GRENADE_DETONATE = 0x600400B,
};

// How often a tumbling grenade thinks, in seconds.
constexpr float TUMBLE_INTERVAL = 0.1f;

// The model of every kind (the timed kind names it with a capital W).
constexpr const char *GRENADE_MODEL = "models/weapons/w_grenade.mdl";
