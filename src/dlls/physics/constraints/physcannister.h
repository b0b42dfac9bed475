// CPhysicsCannister ("physics_cannister"): a pressurised gas cannister. A bullet
// on one of its hit groups, a blast or the "Activate" input makes it vent gas
// from its "nozzle" attachment, pushed by the escaping gas for as long as its
// fuel lasts, with a vapour jet and a looping gas sound; enough damage, or a
// bullet, burn or blast while it vents, makes it explode into break pieces.
#pragma once

#include "dlls/entities/io/entityoutput.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/grenades/playerpickupphysics.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/constraints/thrustcontroller.h"

class CSteamJet;

class CPhysicsCannister : public CBaseCombatCharacter,
						  public CDefaultPlayerPickupQPhysics,
						  public IPhysicsCollisionEntity
{
public:
	CLASS_ALIASES(CPhysicsCannister, CBaseCombatCharacter);
	DATADESC_DECLARE();

	// Spawn flag: the physics object is created asleep.
	static constexpr int kCannisterFlagAsleep = 0x01;

	~CPhysicsCannister() override;

	void Spawn() override;
	void Precache() override;
	bool CreatePhysics() override;
	int ObjectCaps() override;
	void OnRestore() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	// Rays are tested against the hitboxes only inside the collision bounds.
	bool TestCollision(const raydesc_t &ray, unsigned int mask, traceresult_t &trace) override;
	void TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace) override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
	void PhysicsCollision(int index, const gamephyscontact_t *pEvent) override;
	CBaseEntity *HasPhysicsAttacker(float timeSpan) override;

	void OnPickedUp(CBasePlayer *pPlayer, int reason) override;
	void OnDropped(CBasePlayer *pPlayer, int reason) override;

	// Starts the thrust, the jet and the gas sound (not while active or without fuel).
	void CannisterActivate(CBaseEntity *pActivator, const Vector &thrustOffset);
	// Ends the thrust for good (the fuel is gone).
	void ShutdownThrust();
	// Lets the jet fade and removes it 5 s later.
	void ShutdownJet();
	// Break pieces, an explosion, and the cannister is removed.
	void Explode(CBaseEntity *pAttacker);
	// Four times the thrust for 10 s, exploding on a hard hit or on touching something it can hurt.
	void Launch(CBaseEntity *pActivator);
	// The push's world direction; stores the nozzle's world position.
	Vector CalcThrustDirection(const Vector &offset);

	void InputActivate(inputparams_t &params);
	void InputDeactivate(inputparams_t &params);
	void InputExplode(inputparams_t &params);
	void InputWake(inputparams_t &params);
	void BeginShutdownThink();
	void ExplodeTouch(CBaseEntity *pOther);

	COutputNoValue m_onActivate;
	Vector m_thrustOrigin{0.0f, 0.0f, 0.0f};
	CThrustController m_thruster;
	IPhysicsMotionController *m_pController = nullptr;
	CHandle<CSteamJet> m_pJet;
	bool m_active = false;
	float m_thrustTime = 0.0f;
	float m_damage = 0.0f;
	float m_damageRadius = 0.0f;
	float m_activateTime = 0.0f;
	string_t m_gasSound = STRING_NONE;
	bool m_bFired = false;
	EHANDLE m_hPhysicsAttacker;
	float m_flLastPhysicsInfluenceTime = 0.0f;
	EHANDLE m_hLauncher;

private:
	// Attenuation of the gas sound's recipients.
	static constexpr float GAS_SOUND_ATTENUATION = 0.8f;
	void StartJet(const Vector &direction);
	void StopGasSound();
};

// The jet's look for a thrust: speed and emission rate.
struct CannisterJetLook
{
	float m_flSpeed;
	float m_flRate;
	float m_flSpreadSpeed;
};
CannisterJetLook CannisterJetLookForThrust(float thrust);
