// The server's side of the "Physics" save block: deleted entities' remembered
// fields are forgotten while a restore runs, the collision listener's fluid
// timers follow the object headers, a rebuilt object takes its entity's own
// model first, and an entity whose physics was not saved makes it afresh.
#include "game_shared/physics/save/physsaveside.h"

#include "dlls/physics/collisionevent.h"
#include "dlls/physics/save/physfluidtimerrecord.h"
#include "dlls/physics/solids/physicsgametrace.h"
#include "game_shared/physics/save/physsaveblockhandler.h"
#include "game_shared/saverestore/isaverestore.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"

namespace
{
// The handler is on the entity list's listeners.
bool g_bPhysSaveListening = false;
} // namespace

void CPhysSaveRestoreBlockHandler::OnEntityDeleted(CBaseEntity *pEntity)
{
	m_PendingRestores.erase(pEntity);
}

void PhysSaveRestoreBegins(CPhysSaveRestoreBlockHandler &handler)
{
	if (g_bPhysSaveListening)
		return;
	gEntList.AddListenerEntity(&handler);
	g_bPhysSaveListening = true;
}

void PhysSaveRestoreEnds(CPhysSaveRestoreBlockHandler &handler)
{
	if (!g_bPhysSaveListening)
		return;
	gEntList.RemoveListenerEntity(&handler);
	g_bPhysSaveListening = false;
}

int PhysSaveWriteSideRecords(ISave *pSave)
{
	int nWritten = 0;
	for (const CCollisionEvent::fluidtimer_t &timer : PhysCollisionEvents().FluidTimers())
	{
		// A timer outlives an entity removed inside its window.
		if (!gEntList.IsEntityPtr(timer.pEntity))
			continue;
		PhysFluidTimerRecord_t record;
		record.hEntity = timer.pEntity;
		record.flFirstContact = timer.flFirstContact;
		pSave->WriteAll(&record, &PhysFluidTimerRecord_t::m_DataMap);
		++nWritten;
	}
	return nWritten;
}

void PhysSaveReadSideRecords(IRestore *pRestore, int count)
{
	for (int i = 0; i < count; ++i)
	{
		const int before = pRestore->GetReadPos();
		PhysFluidTimerRecord_t record;
		if (!pRestore->ReadAll(&record, &PhysFluidTimerRecord_t::m_DataMap) || pRestore->GetReadPos() == before)
		{
			Warning("Physics save block: %d of %d fluid timers read, the rest is unreadable\n", i, count);
			return;
		}
		if (CBaseEntity *pEntity = record.hEntity.Get())
			PhysCollisionEvents().RestoreFluidTimer(pEntity, record.flFirstContact);
	}
}

IPhysicsObject *PhysSaveWorldObject()
{
	return PhysGetWorldObject();
}

IPhysicsGameTrace *PhysSaveGameTrace()
{
	return &PhysGameTrace();
}

int PhysSaveRebuildModelIndex(CBaseEntity *pEntity, const char *pszModelName)
{
	if (pEntity->GetModelIndex() != 0)
		return pEntity->GetModelIndex();
	return g_pModelInfo ? g_pModelInfo->GetModelIndex(pszModelName) : -1;
}

const char *PhysSaveRestoreName(const char *pszSavedName)
{
	return pszSavedName;
}

const char *PhysSaveEntityName(CBaseEntity *pEntity)
{
	return pEntity->GetDebugName();
}

bool PhysSaveCreatePhysics(CBaseEntity *pEntity)
{
	return pEntity->CreatePhysics();
}
