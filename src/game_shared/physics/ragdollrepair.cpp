// Limbs of a server ragdoll put back to their joints when they went through
// solid: it traces through the server's world.
#include "game_shared/physics/ragdoll.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/physics/solids/contactqueries.h"
#include "game_shared/contentsmasks.h"
#include "interfaces/iqphysicsconstraints.h"
#include "ostrum0/dbg.h"

void RagdollRepairSeparation(RagdollObjectList &ragdoll, CBaseEntity *pOwner)
{
	unsigned long flags = 1;
	bool bTeleported = false;
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		RagdollElement &element = ragdoll.list[i];
		if (!element.pConstraint || element.parentIndex < 0)
			continue;
		flags |= 2;
		Vector expected;
		ragdoll.list[element.parentIndex].pObject->LocalToWorld(&expected, element.originParentSpace);
		Vector position;
		QAngle angles;
		element.pObject->GetPosition(&position, &angles);
		const Vector delta = expected - position;
		if (delta.LengthSqr() <= 1.0f || !PhysHasContactWithOtherInDirection(element.pObject, delta))
			continue;
		flags |= 4;
		traceresult_t trace;
		UTIL_TraceLine(position, expected, MASK_MOVE_SOLID, pOwner, 0, &trace);
		if (trace.m_flFraction < 1.0f || trace.m_bStartSolid || trace.m_bAllSolid)
		{
			element.pObject->SetPosition(expected, angles, true);
			flags |= 8;
			bTeleported = true;
		}
	}
	if (!bTeleported && ragdoll.pGroup)
		ragdoll.pGroup->ClearErrorState();
	DevMsg(2, "Ragdoll separation flags: %04lx (%d)\n", flags, g_pFrameState ? g_pFrameState->m_nTickCount : 0);
}
