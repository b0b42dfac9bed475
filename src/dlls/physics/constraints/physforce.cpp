/*
 * Switches a constant push on one physics object on and off, where the existence of m_pController
 * is itself the "on" state. ActivateForce has the derived kind build the push, stores it in
 * m_integrator and attaches the object to a controller that calls back into that member. ForceOff
 * destroys the controller, by input or by the timer ForceOn sets.
 */
#include "dlls/physics/constraints/physforce.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/physkeylimits.h"
#include "game_shared/physics/save/physobjsaveops.h"

DATADESC_BEGIN(CPhysForce)
	DATADESC_CUSTOM(m_pController, GetPhysObjSaveRestoreOps(PHYSSAVE_MOTION_CONTROLLER)),
	DATADESC_KEY(m_nameAttach, FIELD_STRING, "attach1"),
	DATADESC_KEY(m_force, FIELD_FLOAT, "force"),
	DATADESC_KEY(m_forceTime, FIELD_FLOAT, "forcetime"),
	DATADESC_MEMBER(m_attachedObject, FIELD_EHANDLE),
	DATADESC_EMBEDDED(m_integrator),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Activate", InputActivate),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Deactivate", InputDeactivate),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "scale", InputForceScale),
	DATADESC_THINK(ForceOff),
DATADESC_END(CPhysForce)

CPhysForce::~CPhysForce()
{
	if (m_pController && physenv)
		physenv->DestroyMotionController(m_pController);
	m_pController = nullptr;
}

void CPhysForce::Spawn()
{
	m_integrator.m_controlType =
		HasSpawnFlags(SF_FORCE_LOCAL) ? MOTION_RESULT_LOCAL_ACCELERATION : MOTION_RESULT_WORLD_ACCELERATION;
	if (HasSpawnFlags(SF_FORCE_START_ON))
		ForceOn();
}

void CPhysForce::Activate()
{
	BaseClass::Activate();
	// A restored controller's objects may be asleep, and a sleeping object would not feel the
	// push.
	if (m_pController)
		m_pController->WakeObjects();
	// After a load, the attached object, the push and the controller come from the save, so
	// nothing is looked up or built again.
	if (m_bWasRestored)
		return;
	if (!m_attachedObject.Get())
		m_attachedObject = gEntList.FindEntityByName(nullptr, STRING(m_nameAttach));
	SetupForces();
	if (m_pController)
		ActivateForce();
	else if (HasSpawnFlags(SF_FORCE_START_ON))
		ForceOn();
}

void CPhysForce::OnRestore()
{
	BaseClass::OnRestore();
	// The handler is a member of this entity, so a restored controller must be pointed at its
	// present address.
	if (m_pController)
		m_pController->SetEventHandler(&m_integrator);
	m_bWasRestored = true;
}

IPhysicsObject *CPhysForce::AttachedPhysicsObject() const
{
	CBaseEntity *pAttached = m_attachedObject.Get();
	return pAttached ? pAttached->GetPhysicsObject() : nullptr;
}

void CPhysForce::ActivateForce()
{
	IPhysicsObject *pObject = AttachedPhysicsObject();
	if (!pObject || !physenv)
		return;
	// The push of a force of 1 holds the key within what a save holds.
	const float force = m_force;
	// BuildForces takes no force argument, so m_force is set to 1 for a trial build. From that
	// unit push the allowed force is worked out, and the second build uses it.
	m_force = 1.0f;
	Vector linear;
	AngularImpulse angular;
	BuildForces(pObject, linear, angular);
	m_force = PhysPushWithin(*this, "force", force, linear, angular);
	BuildForces(pObject, linear, angular);
	m_integrator.SetVectors(linear, angular);
	if (!m_pController)
		m_pController = physenv->CreateMotionController(&m_integrator);
	m_pController->AttachObject(pObject, true);
	pObject->Wake();
}

void CPhysForce::ForceOn()
{
	// A repeated "Activate" neither rebuilds the push nor extends the running time.
	if (m_pController)
		return;
	ActivateForce();
	if (m_forceTime != 0.0f)
	{
		SetThink(&CPhysForce::ForceOff);
		SetNextThink(CurrentTime() + m_forceTime);
	}
}

void CPhysForce::ForceOff()
{
	if (!m_pController)
		return;
	if (physenv)
		physenv->DestroyMotionController(m_pController);
	m_pController = nullptr;
	SetThink(nullptr);
	SetNextThink(-1.0f);
	// An object resting against the push would otherwise stay asleep and hang where it is.
	if (IPhysicsObject *pObject = AttachedPhysicsObject())
		pObject->Wake();
}

void CPhysForce::InputActivate(inputparams_t &)
{
	ForceOn();
}

void CPhysForce::InputDeactivate(inputparams_t &)
{
	ForceOff();
}

void CPhysForce::InputForceScale(inputparams_t &params)
{
	// Switching on first fills m_integrator with the push that the scale is then held against.
	if (!m_pController)
		ForceOn();
	m_integrator.SetScale(PhysPushWithin(*this, "scale", params.value.Float(), m_integrator.m_linearSave,
										 m_integrator.m_angularSave));
	if (m_pController)
		m_pController->WakeObjects();
}
