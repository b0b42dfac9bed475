// CPhysicsSystem: the client's physics: the physics services it connects
// through the physics factory, one physics environment per level (made when
// the level's entities exist, destroyed after they are gone) with the world's
// and the static props' solids in it and the client's collision listener on it, the objects the
// client made in it, the per-frame step (the environment advances by the
// frame time x "cl_phys_timescale" and every awake object hands its placement
// to its entity) and the impact sounds the step queued, played once it is over.
#pragma once

#include "game_shared/gamesystem.h"
#include "game_shared/physics/impactsoundentry.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/vector.h"

#include <unordered_map>
#include <vector>

class C_BaseEntity;
class CPhysCollide;
class IQPhysics;
class IQPhysicsCollision;
class IQPhysicsSurfaceProps;
class IPhysicsEnvironment;
class IPhysicsObject;
class IPhysicsObjectPairHash;

class CPhysicsSystem : public CAutoGameSystem
{
public:
	~CPhysicsSystem() override;

	// Obtains "QPhysics030", "QPhysicsSurfaceProps001" and "QPhysicsCollision007";
	// false when any is missing.
	bool Connect(InterfaceFactory physicsFactory);
	// Steps the level's environment, hands the awake objects' placements to
	// their entities and runs the listener's work of the step; then, with or
	// without an environment, plays the queued impact sounds.
	void PhysicsSimulate();
	// The HUD's reset reaches the physics too; the platform's environment keeps
	// nothing that needs resetting then.
	void Reset() {}

	// Empties the impact sounds.
	void LevelInitPreEntity() override;
	// The level's environment: made at the post-entity level start with the
	// world model's solids and the static props' objects, put into its
	// quick-delete mode before the entities release their objects, destroyed
	// (with every object left in it, the pair hash, the kept boxes and the
	// models' solid pair rules) at the post-entity level shutdown.
	void LevelInitPostEntity() override;
	void LevelShutdownPreEntity() override;
	void LevelShutdownPostEntity() override;
	void CreateEnvironment();
	void DestroyEnvironment();

	// The box collision model of the bounds, one per box, destroyed with the
	// level's environment; null without the collision service.
	CPhysCollide *KeptBoxCollide(const Vector &mins, const Vector &maxs);
	int KeptBoxCount() const { return static_cast<int>(m_KeptBoxes.size()); }

	// The objects made through the shared object routines for client entities.
	void AddObject(IPhysicsObject *pObject);
	void RemoveObject(IPhysicsObject *pObject);
	int ObjectCount() const { return static_cast<int>(m_Objects.size()); }

	// Queues an impact sound of the owner from the world (index 0) on channel 6.
	void QueueImpactSound(C_BaseEntity *pOwner, IPhysicsObject *pObject, int surfaceProps, int surfacePropsHit,
						  float volume, float impactSpeed);
	const std::vector<impactsound_t> &QueuedImpactSounds() const { return m_ImpactSounds; }

	IQPhysics *GetPhysics() const { return m_pPhysics; }
	IQPhysicsSurfaceProps *GetSurfaceProps() const { return m_pSurfaceProps; }
	IQPhysicsCollision *GetCollision() const { return m_pCollision; }
	IPhysicsEnvironment *GetEnvironment() const { return m_pEnvironment; }
	// The pairs of entities or objects that must not collide; null while no level runs.
	IPhysicsObjectPairHash *GetPairHash() const { return m_pPairHash; }
	// The world model's first solid in the level's environment; null without one.
	IPhysicsObject *GetWorldPhysicsObject() const { return m_pWorldObject; }

private:
	struct KeptBox_t
	{
		Vector m_vecMins;
		Vector m_vecMaxs;
		CPhysCollide *m_pCollide;
	};

	void UpdateActiveObjects();
	void DestroyKeptBoxes();

	IQPhysics *m_pPhysics = nullptr;
	IQPhysicsSurfaceProps *m_pSurfaceProps = nullptr;
	IQPhysicsCollision *m_pCollision = nullptr;
	IPhysicsEnvironment *m_pEnvironment = nullptr;
	IPhysicsObjectPairHash *m_pPairHash = nullptr;
	IPhysicsObject *m_pWorldObject = nullptr;
	std::vector<IPhysicsObject *> m_Objects;
	// Where each object sits in m_Objects, so that removal does not search.
	std::unordered_map<IPhysicsObject *, size_t> m_ObjectSlots;
	std::vector<KeptBox_t> m_KeptBoxes;
	std::vector<impactsound_t> m_ImpactSounds;
};

CPhysicsSystem &ClientPhysicsSystem();
// Connects the client's physics services and loads the surface properties
// through the client's file system; false when a physics service is missing
// (the client does not start).
bool BindClientPhysicsInterfaces(InterfaceFactory physicsFactory);
