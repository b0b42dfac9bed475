// CPhysicsSystem: the client's physics: the physics services it connects
// through the physics factory, one physics environment per level (made when
// the level's entities exist, destroyed after they are gone) with the world's
// solids in it, the objects the client made in it and the per-frame step: the environment advances by the
// frame time and every awake object hands its placement to its entity.
#pragma once

#include "game_shared/gamesystem.h"
#include "ostrum1/interface/interface.h"

#include <unordered_map>
#include <vector>

class IQPhysics;
class IQPhysicsCollision;
class IQPhysicsSurfaceProps;
class IPhysicsEnvironment;
class IPhysicsObject;

class CPhysicsSystem : public CAutoGameSystem
{
public:
	// Obtains "QPhysics030", "QPhysicsSurfaceProps001" and "QPhysicsCollision007";
	// false when any is missing.
	bool Connect(InterfaceFactory physicsFactory);
	// Each awake object the client made moves its entity to the object's placement.
	void PhysicsSimulate();
	// The platform's environment keeps nothing to reset; counted for the tests.
	void Reset() { ++m_nResets; }

	// The level's environment: made at the post-entity level start with the
	// world model's solids, destroyed (with every object left in it) at the
	// post-entity level shutdown.
	void LevelInitPostEntity() override;
	void LevelShutdownPostEntity() override;
	void CreateEnvironment();
	void DestroyEnvironment();

	// The objects made through the client's physics operations.
	void AddObject(IPhysicsObject *pObject);
	void RemoveObject(IPhysicsObject *pObject);
	int ObjectCount() const { return static_cast<int>(m_Objects.size()); }

	IQPhysics *GetPhysics() const { return m_pPhysics; }
	IQPhysicsSurfaceProps *GetSurfaceProps() const { return m_pSurfaceProps; }
	IQPhysicsCollision *GetCollision() const { return m_pCollision; }
	IPhysicsEnvironment *GetEnvironment() const { return m_pEnvironment; }
	// The world model's first solid in the level's environment; null without one.
	IPhysicsObject *GetWorldPhysicsObject() const { return m_pWorldObject; }
	int StepCount() const { return m_nSteps; }
	int ResetCount() const { return m_nResets; }

private:
	IQPhysics *m_pPhysics = nullptr;
	IQPhysicsSurfaceProps *m_pSurfaceProps = nullptr;
	IQPhysicsCollision *m_pCollision = nullptr;
	IPhysicsEnvironment *m_pEnvironment = nullptr;
	IPhysicsObject *m_pWorldObject = nullptr;
	std::vector<IPhysicsObject *> m_Objects;
	// Where each object sits in m_Objects, so that removal does not search.
	std::unordered_map<IPhysicsObject *, size_t> m_ObjectSlots;
	int m_nSteps = 0;
	int m_nResets = 0;
};

CPhysicsSystem &ClientPhysicsSystem();
