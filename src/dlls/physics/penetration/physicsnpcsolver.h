// CPhysicsNPCSolver ("physics_npc_solver"): keeps an NPC and a physics object
// that ended up inside each other from fighting it out in the simulation. It
// either keeps the NPC's navigation off the object while the two touch, or
// switches collisions between them off and pushes the object out with a
// motion controller; everything is put back when the two are apart.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "interfaces/iqphysicscontrollers.h"

class CAI_BaseNPC;

class CPhysicsNPCSolver : public CLogicalEntity, public IMotionEvent
{
public:
	CLASS_ALIASES(CPhysicsNPCSolver, CLogicalEntity);
	DATADESC_DECLARE();

	// The push's speed and the object's speed from which it is left alone.
	static constexpr float PUSH_SPEED = 150.0f;
	static constexpr float PUSHED_ENOUGH_SPEED = 75.0f;
	// Contacts on the NPC's head: the object is slower than this, the contact
	// this close to the top of the NPC's box.
	static constexpr float HEAD_REST_SPEED = 10.0f;
	static constexpr float HEAD_CONTACT_HEIGHT = 2.0f;
	static constexpr int CONTROLLER_PRIORITY = 2;

	CPhysicsNPCSolver();
	~CPhysicsNPCSolver() override;

	void Init(CAI_BaseNPC *pNPC, CBaseEntity *pPhysicsEntity, bool disableCollisions, float separationDuration);
	void Spawn() override;
	void OnRestore() override;
	void Think() override;
	void UpdateOnRemove() override;
	MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
						  Vector &linear, AngularImpulse &angular) override;

	// Whether the solver joins exactly this NPC and this entity.
	bool Joins(const CBaseEntity *pNPC, const CBaseEntity *pPhysicsEntity) const;
	// Whether the NPC's box, grown by a unit, overlaps the physics entity; false when either is gone.
	bool IsIntersecting();
	IPhysicsMotionController *GetController() const { return m_pController; }

	EHANDLE m_hNPC;
	EHANDLE m_hEntity;
	float m_separationDuration = 0.0f;
	float m_cancelTime = 0.0f;
	bool m_allowIntersection = false;
	// Link of the list of live NPC solvers.
	CPhysicsNPCSolver *m_pNext = nullptr;

private:
	void StartPushing();
	void CreateController();
	// Whether the physics entity still touches the NPC; a touch on the NPC's
	// head, or an overlap of a penetrating object, starts the push.
	bool CheckTouching();
	bool IsOnHead(IPhysicsObject *pObject, const Vector &contactPoint, CBaseEntity *pNPC) const;

	IPhysicsMotionController *m_pController = nullptr;
};

// The first live NPC solver; the others follow through m_pNext.
CPhysicsNPCSolver *FirstNPCSolver();
