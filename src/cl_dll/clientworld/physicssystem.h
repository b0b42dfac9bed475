// CPhysicsSystem: the client's physics: the physics services it connects
// through the physics factory, the per-frame step and the reset. Nothing
// creates a client physics environment yet, so the step and the reset only
// count.
#pragma once

#include "ostrum1/interface/interface.h"

class IQPhysics;
class IQPhysicsCollision;
class IQPhysicsSurfaceProps;

class CPhysicsSystem
{
public:
	// Obtains "QPhysics030", "QPhysicsSurfaceProps001" and "QPhysicsCollision007";
	// false when any is missing.
	bool Connect(InterfaceFactory physicsFactory);
	// Steps the physics environment once per frame.
	void PhysicsSimulate() { ++m_nSteps; }
	void Reset() { ++m_nResets; }

	IQPhysics *GetPhysics() const { return m_pPhysics; }
	IQPhysicsSurfaceProps *GetSurfaceProps() const { return m_pSurfaceProps; }
	IQPhysicsCollision *GetCollision() const { return m_pCollision; }
	int StepCount() const { return m_nSteps; }
	int ResetCount() const { return m_nResets; }

private:
	IQPhysics *m_pPhysics = nullptr;
	IQPhysicsSurfaceProps *m_pSurfaceProps = nullptr;
	IQPhysicsCollision *m_pCollision = nullptr;
	int m_nSteps = 0;
	int m_nResets = 0;
};

CPhysicsSystem &ClientPhysicsSystem();
