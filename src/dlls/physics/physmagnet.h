// CPhysMagnet ("phys_magnet"): a physics model that welds the metal bodies it
// collides with to itself with breakable constraints, keeps what it holds in
// grabbing order with their total mass, lets them all go when switched off and
// hears of welds that break. It may also pull loose bodies under it, or destroy
// what touches it instead of holding it.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/physics/collisionevent.h"
#include "interfaces/iqphysics.h"

#include <vector>

// One object a magnet holds: the weld and the entity held by it.
struct magnetted_objects_t
{
	CLASS_ALIASES_ROOT(magnetted_objects_t);
	DATADESC_DECLARE();
	virtual ~magnetted_objects_t() = default;

	IPhysicsConstraint *pConstraint = nullptr;
	EHANDLE hEntity;
};

class CPhysMagnet : public CBaseAnimating, public IPhysicsConstraintEvent, public IPhysicsCollisionEntity
{
public:
	CLASS_ALIASES(CPhysMagnet, CBaseAnimating);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Spawn flags.
	// The magnet's physics object stays asleep at spawn.
	static constexpr int kMagnetFlagAsleep = 0x01;
	// The magnet's motion is switched off at spawn.
	static constexpr int kMagnetFlagMotionDisabled = 0x02;
	// Pulls nearby objects towards itself.
	static constexpr int kMagnetFlagSuck = 0x04;
	// Welds with a ball-and-socket joint at the contact, so what it holds can swing.
	static constexpr int kMagnetFlagAllowRotation = 0x08;
	// Destroys what touches it (a jeep aside) instead of grabbing it.
	static constexpr int kMagnetFlagDestroyTouching = 0x10;

	~CPhysMagnet() override;

	void Spawn() override;
	void Precache() override;
	void Touch(CBaseEntity *) override {}
	// The magnet's own body from its model.
	bool CreatePhysics() override;
	// Keeps the welds the "Physics" save block restored; a held entity whose
	// weld did not come back is welded again where it lies now.
	void OnRestore() override;
	// Grabs a touching metal body while switched on (see the algorithm in the .cpp).
	void PhysicsCollision(int index, const gamephyscontact_t *pEvent) override;
	// A weld broke: its entity is let go and "OnDetach" fires.
	void ConstraintBroken(IPhysicsConstraint *pConstraint) override;

	// Lets every held object go and empties the list.
	void DetachAll();
	int GetNumAttachedObjects() const { return static_cast<int>(m_MagnettedEntities.size()); }

	void InputToggle(inputparams_t &params);
	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);

	COutputNoValue m_OnMagnetAttach;
	COutputNoValue m_OnMagnetDetach;
	float m_massScale = 0.0f;
	string_t m_iszOverrideScript = STRING_NONE;
	float m_forceLimit = 0.0f;
	float m_torqueLimit = 0.0f;
	std::vector<magnetted_objects_t> m_MagnettedEntities;
	// The welds are made in no group: saved as none.
	IPhysicsConstraintGroup *m_pConstraintGroup = nullptr;
	bool m_bActive = true;
	bool m_bHasHitSomething = false;
	float m_flTotalMass = 0.0f;
	float m_flRadius = 0.0f;
	float m_flNextSuckTime = 0.0f;
	int m_iMaxObjectsAttached = 0;

private:
	// The magnet's own body from its model, its mass scale and spawn flags.
	void CreateMagnetPhysics();
	// Whether the body of the entity that met the magnet is of a metal surface,
	// or the entity's model is named metal.
	static bool IsMetal(CBaseEntity *pEntity, const IPhysicsObject *pObject);
	// Welds the body to the magnet's: at the contact point with spawn flag 0x08,
	// otherwise where it is now. Null when the environment refuses.
	IPhysicsConstraint *Weld(IPhysicsObject *pObject, const Vector &contactPoint);
	// Pulls the loose bodies under the magnet towards it, at most every 2 s.
	void DoMagnetSuck(CBaseEntity *pSkip);
	// Removes the entry of the weld, if any, and lowers the held mass by its entity's.
	void ForgetWeld(IPhysicsConstraint *pConstraint);
	// Drops the entries of entities removed while held, with their welds, and
	// sums the held mass again from the entities that are left.
	void ForgetRemovedEntities();
	// A body the collision callback chose, welded once the step is over.
	struct pendingweld_t
	{
		EHANDLE hEntity;
		Vector contactPoint;
	};
	bool IsHeldOrPending(CBaseEntity *pEntity) const;
	int GetNumPendingWelds() const { return static_cast<int>(m_PendingWelds.size()); }
	// After the step: welds the bodies chosen during it, while still switched on.
	void RunPendingWelds();
	// After the step: kills what takes damage, removes anything else.
	void DestroyTouching(CBaseEntity *pOther);

	std::vector<pendingweld_t> m_PendingWelds;
};
