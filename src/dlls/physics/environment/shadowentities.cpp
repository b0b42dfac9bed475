/*
 * Keeps one list of entity handles, created on first use, and walks it after each physics step to
 * update the awake shadows. Entities must be added to take part. Handles whose entity is gone come
 * up as null.
 */
#include "dlls/physics/environment/shadowentities.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entityhandlelist.h"
#include "ostrum0/dbg.h"

namespace
{
CEntityHandleList &ShadowEntities()
{
	static CEntityHandleList s_ShadowEntities;
	return s_ShadowEntities;
}
} // namespace

void PhysAddShadowEntity(CBaseEntity *pEntity)
{
	ShadowEntities().Add(pEntity);
}

void PhysRemoveShadowEntity(CBaseEntity *pEntity)
{
	ShadowEntities().Remove(pEntity);
}

bool PhysIsShadowEntity(const CBaseEntity *pEntity)
{
	return ShadowEntities().Has(pEntity);
}

void PhysUpdateShadowEntities()
{
	bool bDangling = false;
	ShadowEntities().ForEach([&bDangling](CBaseEntity *pEntity) {
		if (!pEntity)
		{
			Warning("Dangling pointer to physics entity!!!\n");
			bDangling = true;
			return;
		}
		IPhysicsObject *pObject = pEntity->GetPhysicsObject();
		if (pObject && !pObject->IsAsleep())
			pEntity->PhysicsShadowUpdate(pObject);
	});
	// Removal waits until the walk is over, so the list does not change beneath it; one call drops
	// all dead handles.
	if (bDangling)
		ShadowEntities().Remove(nullptr);
}

void PhysClearShadowEntities()
{
	ShadowEntities().Clear();
}
