// CPhysicsProp ("prop_physics", "physics_prop", "prop_physics_override"): a
// studio model with a rigid body made from the model's collision data. This
// first form stands on the animated entity: its body is built with the prop's
// mass and inertia scales, a pending mass-centre override and its override
// script; it floats in water until told not to; its motion can be held until
// an input lets it go; its collisions get the base handling (impact sounds,
// shake, dust). Prop data, damage and the carry interactions are not part of
// it yet.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/io/entityoutput.h"
#include "dlls/physics/collisionevent.h"

class CPhysicsProp : public CBaseAnimating, public IPhysicsCollisionEntity
{
public:
	CLASS_ALIASES(CPhysicsProp, CBaseAnimating);
	DATADESC_DECLARE();

	static constexpr int SF_PHYSPROP_START_ASLEEP = 0x0001;
	static constexpr int SF_PHYSPROP_DEBRIS = 0x0004;
	static constexpr int SF_PHYSPROP_MOTIONDISABLED = 0x0008;
	static constexpr int SF_PHYSPROP_MARKED_BODY = 0x0080;
	static constexpr int SF_PHYSPROP_PREVENT_PICKUP = 0x0200;
	static constexpr int SF_PHYSPROP_DEBRIS_WITH_TRIGGER = 0x1000;

	void Spawn() override;
	void Precache() override;
	bool CreatePhysics() override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
	void PhysicsCollision(int index, const gamephyscontact_t *pEvent) override;

	// Wakes the body, switches its motion on and fires "OnMotionEnabled".
	void EnableMotion();

	void InputWake(inputparams_t &params);
	void InputSleep(inputparams_t &params);
	void InputEnableMotion(inputparams_t &params);
	void InputDisableMotion(inputparams_t &params);
	void InputDisableFloating(inputparams_t &params);

	float m_massScale = 0.0f;
	float m_inertiaScale = 0.0f;
	int m_damageType = 0;
	string_t m_iszOverrideScript = STRING_NONE;
	int m_damageToEnableMotion = 0;
	float m_flForceToEnableMotion = 0.0f;
	bool m_bAwake = false;
	COutputNoValue m_MotionEnabled;
	COutputNoValue m_OnAwakened;
};
