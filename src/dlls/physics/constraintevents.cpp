/*
 * Passes the news of a broken constraint to the entity stored as its game data, through one shared
 * listener object.
 */
#include "dlls/physics/constraintevents.h"

#include "dlls/entities/base/baseentity.h"

void CPhysConstraintEvents::ConstraintBroken(IPhysicsConstraint *pConstraint)
{
	auto *pEntity = static_cast<CBaseEntity *>(pConstraint->GetGameData());
	if (!pEntity)
		return;
	if (auto *pListener = dynamic_cast<IPhysicsConstraintEvent *>(pEntity))
	{
		pListener->ConstraintBroken(pConstraint);
		// Returning here keeps a listener from also receiving the input.
		return;
	}
	pEntity->AcceptInput("ConstraintBroken", nullptr, nullptr, variant_t(), 0);
}

CPhysConstraintEvents &PhysConstraintEvents()
{
	static CPhysConstraintEvents s_ConstraintEvents;
	return s_ConstraintEvents;
}
