// CPhysicsProp ("prop_physics", "physics_prop", "prop_physics_override"): a
// breakable prop with a rigid body made from the model's collision data. Its
// motion can be held until an input, enough damage or a hard enough hit lets
// it go; its collisions deal impact damage; and a carrier that picks it up,
// drops, throws or launches it switches on the launch interactions of its
// model: sticking into walls, breaking or painting on the first impact,
// impaling a character, spinning in flight, and ten times the impact damage
// on the first hit after a launch.
#pragma once

#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/props/breakableprop.h"

class CBasePlayer;
class CEnableMotionFixup;

class CPhysicsProp : public CBreakableProp, public IPhysicsCollisionEntity
{
public:
	CLASS_ALIASES(CPhysicsProp, CBreakableProp);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Spawn flags (beside those the breakable prop reads).
	// Starts asleep; cleared, firing "OnAwakened", when it first wakes.
	static constexpr int kPhysPropFlagStartAsleep = 0x0001;
	// Takes no impact damage from collisions.
	static constexpr int kPhysPropFlagDontTakePhysicsDamage = 0x0002;
	// Debris: the debris collision group.
	static constexpr int kPhysPropFlagDebris = 0x0004;
	// Starts with its motion switched off.
	static constexpr int kPhysPropFlagMotionDisabled = 0x0008;
	// A player's pick-up frees a motion-disabled prop; sticking into a wall sets it.
	static constexpr int kPhysPropFlagEnableOnPickup = 0x0040;
	// Marks the entity with the marked-body entity flag at spawn.
	static constexpr int kPhysPropFlagMarkedBody = 0x0080;
	// Use fires "OnPlayerUse", and the prop is always offered for pick-up.
	static constexpr int kPhysPropFlagAlwaysUsable = 0x0100;
	// Players may not pick it up.
	static constexpr int kPhysPropFlagPreventPickup = 0x0200;
	// A player's push does not count towards the force that frees its motion.
	static constexpr int kPhysPropFlagNoPlayerForce = 0x0400;
	// Set by the code while a ragdoll is impaled on the prop.
	static constexpr int kPhysPropFlagHasAttachedRagdolls = 0x0800;
	// With the debris flag: the debris group that still touches triggers.
	static constexpr int kPhysPropFlagDebrisWithTrigger = 0x1000;

	// The think context that clears the launch mark of the body.
	static constexpr const char *CLEAR_FLAGS_CONTEXT = "PROP_CLEARFLAGS";
	// How long a carrier's last touch makes it the attacker of impaling.
	static constexpr float PHYSICS_ATTACKER_SECONDS = 2.0f;

	void Spawn() override;
	void Precache() override;
	int ObjectCaps() override;
	int DrawDebugTextOverlays() override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	// The body from the model's solid; false when none could be made.
	bool CreatePhysics() override;
	// Ragdolls it impaled let go before it goes.
	void UpdateOnRemove() override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
	void PhysicsCollision(int index, const gamephyscontact_t *pEvent) override;
	bool OverridesPropData() override { return ClassMatches("prop_physics_override"); }

	// The carrier's pick-up and drop.
	void OnPickedUp(CBasePlayer *pPlayer, int reason) override;
	void OnDropped(CBasePlayer *pPlayer, int reason) override;

	// Frees the prop: back to its motion fixup when it has one, the body woken
	// and moving, "OnMotionEnabled" fired; an impaled ragdoll is let go.
	void EnableMotion();
	// Replaces the prop's fixup with one at the place and angles.
	void CreateMotionFixup(const Vector &origin, const QAngle &angles);
	CEnableMotionFixup *FindMotionFixup();
	void RemoveMotionFixup();

	void InputWake(inputparams_t &params);
	void InputSleep(inputparams_t &params);
	void InputEnableMotion(inputparams_t &params);
	void InputDisableMotion(inputparams_t &params);
	void InputDisableFloating(inputparams_t &params);
	// Think: the body's launch mark goes after its first collision.
	void ClearFlagsThink();

	COutputNoValue m_MotionEnabled;
	COutputNoValue m_OnAwakened;
	COutputNoValue m_OnPhysGunPickup;
	COutputNoValue m_OnPhysGunDrop;
	COutputNoValue m_OnPlayerUse;
	float m_massScale = 0.0f;
	float m_inertiaScale = 0.0f;
	int m_damageType = 0;
	string_t m_iszOverrideScript = STRING_NONE;
	int m_damageToEnableMotion = 0;
	float m_flForceToEnableMotion = 0.0f;
	bool m_bThrownByPlayer = false;
	bool m_bFirstCollisionAfterLaunch = false;
	bool m_bAwake = false;

private:
	// Lets go of the ragdolls impaled on the prop.
	void DetachImpaledRagdolls();
	// A hit hard enough frees a prop held by "forcetoenablemotion".
	void CheckForceToEnableMotion(int index, const gamephyscontact_t &event);
	void QueueImpactDamage(int index, const gamephyscontact_t &event);
	// The interactions of the first collision after a launch.
	void HandleFirstCollisionInteractions(int index, const gamephyscontact_t &event);
	void HandleAnyCollisionInteractions(int index, const gamephyscontact_t &event);
	// Sticks the prop into the world it hit head-on, fast enough and not into
	// glass, metal or computer surfaces.
	void StickInWorld(int index, const gamephyscontact_t &event);
	void PaintSplat(int index, const gamephyscontact_t &event);
	// The victim's bone an impaling prop's flight from start to end meets, the
	// first of the physics element hit; -1 when it meets no limb of the victim.
	int ImpaledBone(CBaseEntity *pVictim, const Vector &start, const Vector &end);
};
