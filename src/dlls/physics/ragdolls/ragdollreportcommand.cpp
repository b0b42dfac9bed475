// "ragdoll_report": lists every ragdoll prop of the running level with its
// elements: the bone each rides on, its parent element, whether a joint holds
// it to that parent, its mass and whether it sleeps. The way to see that a
// ragdoll came back whole from a saved game.
#include "dlls/entities/list/entitylist.h"
#include "dlls/physics/ragdolls/ragdollprop.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
void ReportRagdollElements(const CRagdollProp &ragdoll)
{
	const RagdollObjectList &list = ragdoll.GetRagdoll();
	Msg("Ragdoll %s (%s): %d elements\n", ragdoll.GetDebugName(), STRING(ragdoll.GetModelName()), list.listCount);
	for (int i = 0; i < list.listCount; ++i)
	{
		const RagdollElement &element = list.list[i];
		const IPhysicsObject *pObject = element.pObject;
		Msg("  element %d: bone %d, parent %d, %s, mass %.2f, %s\n", i, list.boneIndex[i], element.parentIndex,
			element.pConstraint ? "joint" : "no joint", pObject ? pObject->GetMass() : 0.0f,
			!pObject ? "no object" : (pObject->IsAsleep() ? "asleep" : "awake"));
	}
}

void ReportRagdolls()
{
	int count = 0;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (const auto *pRagdoll = dynamic_cast<const CRagdollProp *>(pEntity))
		{
			ReportRagdollElements(*pRagdoll);
			++count;
		}
	}
	Msg("%d ragdolls\n", count);
}
} // namespace

ConCommand ragdoll_report("ragdoll_report", ReportRagdolls,
						  "Lists every ragdoll prop with its elements, their parents, joints, masses and sleep.");
