// CPhysBox ("func_physbox"): a brush model turned into a movable physics body.
// It can start with its motion held and have it let go later (by input, by
// damage, by a strong enough force), reports its first wake, and carries the
// keys of a player pick-up. It takes damage and breaks as the breakable brush
// it builds on does.
#pragma once

#include "dlls/entities/network/serverclasslist.h"
#include "dlls/world/breakables/breakable.h"

class CPhysBox : public CBreakable
{
public:
	CLASS_ALIASES(CPhysBox, CBreakable);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Spawn flags (beside those of the breakable brush).
	// The body stays asleep at creation; "OnAwakened" fires when it first wakes.
	static constexpr int kPhysBoxFlagAsleep = 0x01000;
	// Players cannot pick it up or use it, unless it is always usable.
	static constexpr int kPhysBoxFlagIgnoreUse = 0x02000;
	// Debris: the debris collision group.
	static constexpr int kPhysBoxFlagDebris = 0x04000;
	// Its motion is switched off at creation.
	static constexpr int kPhysBoxFlagMotionDisabled = 0x08000;
	// A carrier holds it at its preferred carry angles.
	static constexpr int kPhysBoxFlagPreferredCarryAngles = 0x10000;
	// Picking it up switches its motion on when it is off.
	static constexpr int kPhysBoxFlagEnableOnPickup = 0x20000;
	// Marks the entity with the marked-body entity flag at spawn.
	static constexpr int kPhysBoxFlagMarkedBody = 0x40000;
	// Use fires "OnPlayerUse" before any pick-up, and the box is always usable.
	static constexpr int kPhysBoxFlagAlwaysUsable = 0x80000;

	void Spawn() override;
	int ObjectCaps() override;
	int DrawDebugTextOverlays() override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	// A player's use: reported with its flag, then a pick-up unless the box refuses use.
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	// The body from the brush's solid; false when none could be made.
	bool CreatePhysics() override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
	// The breakable's impact handling; then a hit by a body whose mass times
	// speed reaches the force threshold lets the motion go.
	void PhysicsCollision(int index, const gamephyscontact_t *pEvent) override;

	// A box whose motion is held is taken only when the pick-up lets it go.
	void OnPickedUp(CBasePlayer *pPlayer, int reason) override;
	void OnDropped(CBasePlayer *pPlayer, int reason) override;
	bool HasPreferredCarryAngles(CBasePlayer *) override { return HasSpawnFlags(kPhysBoxFlagPreferredCarryAngles); }
	QAngle GetPreferredCarryAngles() override { return m_angPreferredCarryAngles; }

	// Wakes the body, switches its motion on, clears both thresholds and fires
	// "OnMotionEnabled".
	void EnableMotion();

	void InputWake(inputparams_t &params);
	void InputSleep(inputparams_t &params);
	void InputEnableMotion(inputparams_t &params);
	void InputDisableMotion(inputparams_t &params);
	void InputForceDrop(inputparams_t &params);
	void InputDisableFloating(inputparams_t &params);

	int m_damageType = 0;
	float m_massScale = 0.0f;
	string_t m_iszOverrideScript = STRING_NONE;
	int m_damageToEnableMotion = 0;
	float m_flForceToEnableMotion = 0.0f;
	QAngle m_angPreferredCarryAngles;
	bool m_bNotSolidToWorld = false;
	COutputNoValue m_OnDamaged;
	COutputNoValue m_OnAwakened;
	COutputNoValue m_OnMotionEnabled;
	COutputNoValue m_OnPhysGunPickup;
	COutputNoValue m_OnPhysGunDrop;
	COutputNoValue m_OnPlayerUse;
	EHANDLE m_hCarryingPlayer;
};
