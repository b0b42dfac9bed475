/*
 * Turns a pair of point entities into one usable ladder: the end whose target resolves to another
 * endpoint builds the ladder from both origins, then removes its partner and itself.
 */
#include "dlls/world/ladders/funcladderendpoint.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/ladders/funcladder.h"
#include "ostrum0/dbg.h"

ENTITY_FACTORY(func_ladderendpoint, CFuncLadderEndPoint);

void CFuncLadderEndPoint::Activate()
{
	BaseClass::Activate();
	// When the ends target each other, the partner may have built the ladder already and marked
	// this end; going on would build a second one.
	if (IsMarkedForDeletion())
		return;
	CFuncLadderEndPoint *pOther = FindPartner();
	if (!pOther)
	{
		DevMsg(1, "func_ladderendpoint(%s) without matching target\n", STRING(GetEntityName()));
		return;
	}
	BuildLadder(pOther);
	UTIL_Remove(pOther);
	UTIL_Remove(this);
}

CFuncLadderEndPoint *CFuncLadderEndPoint::FindPartner()
{
	// By its type, not its class name: a level block may rename its class.
	return dynamic_cast<CFuncLadderEndPoint *>(GetNextTarget());
}

void CFuncLadderEndPoint::BuildLadder(CFuncLadderEndPoint *pOther)
{
	auto *pLadder = static_cast<CFuncLadder *>(CreateEntityByName("func_useableladder"));
	if (!pLadder)
		return;
	pLadder->PlaceMountPoints(GetAbsOrigin(), pOther->GetAbsOrigin());
	pLadder->SetAbsOrigin(GetAbsOrigin());
	pLadder->SetParent(GetMoveParent(), m_iParentAttachment);
	pLadder->SetName(GetEntityName());
	// Spawned last, so Spawn finds the mount points, parent and name already set.
	DispatchSpawn(pLadder);
}
