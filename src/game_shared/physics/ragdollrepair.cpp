// Limbs of a ragdoll put back to their joints when they went through solid:
// it traces through the world of the library it is built into.
#include "game_shared/physics/ragdoll.h"

#include "game_shared/contentsmasks.h"
#include "game_shared/physics/contactqueries.h"
#include "game_shared/physics/physicsside.h"
#include "interfaces/iqphysicsconstraints.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/tracerecords.h"

void RagdollRepairSeparation(RagdollObjectList &ragdoll, CBaseEntity *pOwner)
{
	// Bits for the closing report: 1 is always set, 2 means a jointed limb was checked, 4 that one
	// was traced, 8 that one was moved. A pass that moved a limb prints 000f.
	unsigned long flags = 1;
	bool bTeleported = false;
	// Parents come first, so a limb is measured against its parent after that parent's own repair.
	for (int i = 0; i < RagdollElementCount(ragdoll); ++i)
	{
		RagdollElement &element = ragdoll.list[i];
		if (!element.pConstraint || !element.pObject || !RagdollParentPrecedes(element.parentIndex, i) ||
			!ragdoll.list[element.parentIndex].pObject)
			continue;
		flags |= 2;
		Vector expected;
		ragdoll.list[element.parentIndex].pObject->LocalToWorld(&expected, element.originParentSpace);
		Vector position;
		QAngle angles;
		element.pObject->GetPosition(&position, &angles);
		const Vector delta = expected - position;
		// A gap of up to 1 unit is tolerated, and a wider one matters only if something touches
		// the limb on the side towards its joint.
		if (delta.LengthSqr() <= 1.0f || !PhysHasContactWithOtherInDirection(element.pObject, delta))
			continue;
		flags |= 4;
		traceresult_t trace{};
		PhysTraceLine(position, expected, MASK_MOVE_SOLID, pOwner, trace);
		// A clear path leaves the limb where it is; a blocked one moves it, keeping its angles.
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
