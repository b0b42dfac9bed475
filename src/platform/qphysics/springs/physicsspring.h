// CDampedSpring: a damped spring between a point of each of two bodies.
// Bullet has none, so the environment has it push its bodies before each
// substep; a static or destroyed end takes no force.
#pragma once

#include "interfaces/iqphysics.h"
#include "qphysics/save/savedthing.h"

#include <LinearMath/btVector3.h>

class CPhysicsObject;
struct SpringSaveState_t;

class CDampedSpring final : public IPhysicsSpring, public CSavedThing
{
public:
	CDampedSpring(CPhysicsObject *pStart, CPhysicsObject *pEnd, const springdesc_t &params);

	void GetEndpoints(Vector *pStart, Vector *pEnd) const override;
	void SetConstant(float constant) override;
	void SetDamping(float damping) override;
	void SetNaturalLength(float length) override;
	IPhysicsObject *GetStartObject() const override;
	IPhysicsObject *GetEndObject() const override;

	// Pushes both ends by the spring's force for the coming substep.
	void ApplyForces();
	bool Involves(const CPhysicsObject *pObject) const;
	void Forget(const CPhysicsObject *pObject);
	// Save and restore (save/controllerrecords.cpp); the environment finds the ends.
	void CaptureSaveState(SpringSaveState_t &state) const;
	void ApplySaveState(const SpringSaveState_t &state);

private:
	void WakeBodies();

	CPhysicsObject *m_pStart;
	CPhysicsObject *m_pEnd;
	// Each end in its body's Bullet (centre-of-mass) space, metres.
	btVector3 m_StartInBody;
	btVector3 m_EndInBody;
	float m_flConstant;
	float m_flNaturalLength;
	float m_flDamping;
	float m_flRelativeDamping;
	bool m_bOnlyStretch;
};
