// CPhysConstraint: the base of the constraint entities that join two physics
// objects (or one object and the world). At activation it finds the objects
// its names attach to, has its kind fill the library's record and stands for
// the constraint made from it: switched on and off, following teleports of
// either end, and breaking (sound, "OnBreak", removal) when the library
// reports it broken or when told to.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"
#include "interfaces/iqphysicsconstraints.h"

class IPhysicsConstraintGroup;
struct inputparams_t;

// Where a constraint attaches: [0] the reference object, [1] the attached one.
struct constraint_attachment_t
{
	IPhysicsObject *pObjects[2] = {nullptr, nullptr};
	// Each in the space of the object of the same index.
	Vector anchorPosition[2] = {Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)};
	float massScale[2] = {1.0f, 1.0f};
	// Attach1's object went into slot [1] because attach2 found nothing.
	bool bSwapped = false;
};

// The limits of the level's keys are in pounds of force: this turns them into the library's units.
constexpr float CONSTRAINT_LIMIT_SCALE = 0.45454544f;

// A unit axis with a component within the tolerance of ±1 becomes exactly
// that coordinate axis (the first such component in x, y, z order).
void ConstraintSnapAxis(Vector &axis, float tolerance = 0.01f);

class CPhysConstraint : public CLogicalEntity
{
public:
	CLASS_ALIASES(CPhysConstraint, CLogicalEntity);
	DATADESC_DECLARE();

	// Spawn flags of every constraint kind (the hinge adds its own).
	// The attached objects do not collide with each other while it exists.
	static constexpr int kConstraintFlagDisableCollision = 0x01;
	// Kind-specific: the slider's span, the pulley's and length's rigidity,
	// the ragdoll constraint's angular limits only.
	static constexpr int kConstraintFlagKindOption = 0x02;
	// The constraint is created switched off.
	static constexpr int kConstraintFlagStartInactive = 0x04;

	~CPhysConstraint() override;

	void Spawn() override;
	void Precache() override;
	void Activate() override;
	// Moves the other end along when one end is teleported (once a tick).
	void NotifySystemEvent(CBaseEntity *pNotify, notify_system_event_t eventType,
						   const notify_system_event_params_t &params) override;
	// Switches the constraint off and lets its objects collide again.
	virtual void Deactivate();
	// The kind's record filled from the entity and the attachment; null when refused.
	virtual IPhysicsConstraint *CreateConstraint(IPhysicsConstraintGroup *pGroup,
												 const constraint_attachment_t &attach) = 0;

	IPhysicsConstraint *GetConstraint() const { return m_pConstraint; }

	void InputBreak(inputparams_t &params);
	void InputOnBreak(inputparams_t &params);
	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);

	IPhysicsConstraint *m_pConstraint = nullptr;
	string_t m_nameSystem = STRING_NONE;
	string_t m_nameAttach1 = STRING_NONE;
	string_t m_nameAttach2 = STRING_NONE;
	string_t m_breakSound = STRING_NONE;
	float m_forceLimit = 0.0f;
	float m_torqueLimit = 0.0f;
	int m_nLastTeleportTick = -1;
	COutputNoValue m_OnBreak;

protected:
	// The breakable block of the records: the limits converted, the
	// attachment's mass scales and the start-inactive flag.
	void FillBreakableBlock(jointbreakdesc_t &block, const constraint_attachment_t &attach) const;
	// The objects of "attach1" and "attach2" (through anchors), the world
	// filling an empty reference slot; false when neither names an object.
	bool FindAttachedObjects(constraint_attachment_t &attach);
	// Switches the constraint off, plays the break sound, fires "OnBreak" and removes the entity.
	void Break();

private:
	bool ActivateConstraint();
	void RegisterForTeleports(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
	Vector BreakSoundOrigin() const;
	void DisableCollisionsIfFlagged(IPhysicsObject *pObject0, IPhysicsObject *pObject1);
};
