/*
 * Builds a trigger volume out of a physics object and switches it by turning that object's
 * collisions on or off. Spawn sets the entity up and calls CreatePhysics last, Activate looks up
 * the filter, and UpdateOnRemove takes the trigger role away again. The three inputs all go
 * through SetEnabled, which keeps m_bDisabled and the physics object in step.
 */
#include "dlls/world/triggers/baseqphysicstrigger.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/world/filters/basefilter.h"
#include "dlls/world/triggers/basetrigger.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/convar/convar.h"

DATADESC_BEGIN(CBaseQPhysicsTrigger)
	DATADESC_KEY(m_bDisabled, FIELD_BOOLEAN, "StartDisabled"),
	DATADESC_KEY(m_iFilterName, FIELD_STRING, "filtername"),
	DATADESC_MEMBER(m_hFilter, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CBaseQPhysicsTrigger)

void CBaseQPhysicsTrigger::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_PHYSICS);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_NONE);
	SetModel(STRING(GetModelName()));
	if (showtriggers.GetInt() == 0)
		AddEffects(EF_HIDDEN);
	CreatePhysics();
}

bool CBaseQPhysicsTrigger::CreatePhysics()
{
	IPhysicsObject *pObject =
		HasSpawnFlags(SF_QPHYSICS_TRIGGER_MOVING) ? PhysicsInitShadow(false, false) : PhysicsInitStatic();
	if (!pObject)
		return false;
	// The flag is added to those already set, so the object keeps its other callbacks.
	pObject->SetCallbackFlags(pObject->GetCallbackFlags() | PHYSCALLBACKFLAG_TRIGGER);
	// Bodies already there were weighed against a plain object when it was made.
	pObject->RecheckCollisionFilter();
	if (HasSpawnFlags(SF_QPHYSICS_TRIGGER_MOVING))
		pObject->Wake();
	return true;
}

void CBaseQPhysicsTrigger::UpdateOnRemove()
{
	if (IPhysicsObject *pObject = GetPhysicsObject())
	{
		// This must come before the base class's removal, while the physics object can still be
		// reached; the recheck makes its contacts be judged without the trigger flag.
		pObject->SetCallbackFlags(pObject->GetCallbackFlags() & ~PHYSCALLBACKFLAG_TRIGGER);
		pObject->RecheckCollisionFilter();
	}
	BaseClass::UpdateOnRemove();
}

void CBaseQPhysicsTrigger::Activate()
{
	if (m_iFilterName != STRING_NONE)
		m_hFilter = dynamic_cast<CBaseFilter *>(gEntList.FindEntityByName(nullptr, STRING(m_iFilterName)));
	BaseClass::Activate();
}

bool CBaseQPhysicsTrigger::PassesTriggerFilters(CBaseEntity *pOther)
{
	// Players are let through by name of kind, since their move type need not be the physics one.
	if (pOther->GetMoveType() != MOVETYPE_QPHYSICS && !pOther->IsPlayer())
		return false;
	return TriggerAdmits(GetSpawnFlags(), dynamic_cast<CBaseFilter *>(m_hFilter.Get()), pOther);
}

void CBaseQPhysicsTrigger::SetEnabled(bool bEnabled)
{
	m_bDisabled = !bEnabled;
	if (IPhysicsObject *pObject = GetPhysicsObject())
		pObject->EnableCollisions(bEnabled);
}

void CBaseQPhysicsTrigger::InputEnable(inputparams_t &)
{
	if (m_bDisabled)
		SetEnabled(true);
}

void CBaseQPhysicsTrigger::InputDisable(inputparams_t &)
{
	if (!m_bDisabled)
		SetEnabled(false);
}

void CBaseQPhysicsTrigger::InputToggle(inputparams_t &)
{
	// The old disabled state is the new enabled state: true here enables the volume and stores
	// false.
	SetEnabled(m_bDisabled);
}
