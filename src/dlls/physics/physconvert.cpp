/*
 * Replaces entities found by name with simple physics brushes or props. ConvertTarget gathers its
 * targets, then takes them one at a time: it frees the target from its parent, has
 * CreateSimplePhysicsObject build the replacement, and hands over name and children before
 * removing the target. CreateSimplePhysicsObject first tries TransferPhysicsObject to move the
 * existing body across and builds a new one only when that returns false.
 */
#include "dlls/physics/physconvert.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/base/entityhierarchy.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"

#include <vector>

ENTITY_FACTORY(phys_convert, CPhysConvert);

DATADESC_BEGIN(CPhysConvert)
	DATADESC_OUTPUT(m_OnConvert, "OnConvert"),
	DATADESC_KEY(m_swapModel, FIELD_STRING, "swapmodel"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ConvertTarget", InputConvertTarget),
DATADESC_END(CPhysConvert)

bool TransferPhysicsObject(CBaseEntity *pOld, CBaseEntity *pNew, bool wake)
{
	IPhysicsObject *pPhysics = pOld->GetPhysicsObject();
	if (!pPhysics || pPhysics->IsStatic())
		return false;
	// The old entity lets go before the new one takes the body, so the two never own it together;
	// pPhysics was read first to keep hold of it.
	pOld->SwapPhysicsObject(nullptr);
	pPhysics->ReleaseFromOwner();
	pNew->SetPhysicsObject(pPhysics);
	pPhysics->SetGameData(pNew);
	pNew->PhysicsObjectUpdate(pPhysics);
	pPhysics->EnableMotion(true);
	pPhysics->EnableCollisions(true);
	pPhysics->RecheckCollisionFilter();
	if (wake)
		pPhysics->Wake();
	return true;
}

CBaseEntity *CreateSimplePhysicsObject(CBaseEntity *pEntity, bool createAsleep)
{
	CBaseEntity *pNew =
		CreateEntityByName(UTIL_IsBrushModel(pEntity) ? "simple_physics_brush" : "simple_physics_prop");
	if (!pNew)
		return nullptr;
	pNew->KeyValue("model", STRING(pEntity->GetModelName()));
	pNew->SetAbsOrigin(pEntity->GetAbsOrigin());
	pNew->SetAbsAngles(pEntity->GetAbsAngles());
	// A replacement that removed itself while spawning (a prop without a model)
	// is none: the entity keeps its physics object and stays as it was.
	if (DispatchSpawn(pNew) < 0)
		return nullptr;
	if (!TransferPhysicsObject(pEntity, pNew, !createAsleep))
		pNew->PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, createAsleep);
	return pNew;
}

// A player's body is its movement's: handed to a prop, it would leave the
// player removed.
bool CPhysConvert::IsConvertible(CBaseEntity *pTarget) const
{
	if (!pTarget->IsPlayer())
		return true;
	DevWarning("phys_convert %s cannot convert the player\n", GetDebugName());
	return false;
}

void CPhysConvert::InputConvertTarget(inputparams_t &params)
{
	ConvertTarget(params.pActivator);
}

void CPhysConvert::ConvertTarget(CBaseEntity *pActivator)
{
	const bool createAsleep = HasSpawnFlags(kPhysConvertFlagAsleep);
	// Fires before the search, so it fires even when no target is found.
	m_OnConvert.FireOutput(pActivator, this);

	CBaseEntity *pSwap =
		m_swapModel != STRING_NONE ? gEntList.FindEntityByName(nullptr, STRING(m_swapModel), pActivator) : nullptr;

	// The list is complete before the first conversion, because a replacement takes its target's
	// name and a search still running could find it as well.
	std::vector<CBaseEntity *> targets;
	for (CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_target), pActivator);
		 pTarget && static_cast<int>(targets.size()) < MAX_CONVERT_TARGETS;
		 pTarget = gEntList.FindEntityByName(pTarget, STRING(m_target), pActivator))
	{
		if (IsConvertible(pTarget))
			targets.push_back(pTarget);
	}
	// A swap model is applied to the first target only: of three found, the other two are dropped.
	if (pSwap && targets.size() > 1)
		targets.erase(targets.begin() + 1, targets.end());

	for (CBaseEntity *pTarget : targets)
	{
		if (pTarget->GetMoveType() == MOVETYPE_QPHYSICS)
		{
			Msg("ERROR phys_convert %s ! Already MOVETYPE_QPHYSICS\n", STRING(pTarget->GetEntityName()));
			continue;
		}
		UnlinkFromParent(pTarget);
		if (pSwap)
		{
			// The body built from the old model must go, or TransferPhysicsObject would hand it to
			// the replacement instead of a body made for the new model.
			pTarget->DestroyPhysicsObject();
			pTarget->SetModel(STRING(pSwap->GetModelName()));
		}
		CBaseEntity *pNew = CreateSimplePhysicsObject(pTarget, createAsleep);
		if (!pNew)
			continue;
		pNew->SetName(pTarget->GetEntityName());
		TransferChildren(pTarget, pNew);
		// The replacement stands in the same place, so the old entity stops being solid and
		// visible before its removal.
		pTarget->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
		pTarget->AddEffects(EF_HIDDEN);
		UTIL_Remove(pTarget);
	}
}
