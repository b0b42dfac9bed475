// What scenes ask of an NPC: the scene lock time, facing, scripts holding the
// NPC, the route time left, and its own lookup of named entities.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_motor.h"
#include "dlls/ai/ai_navigator.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/directions.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <strings.h>

// The lock can only grow. At time 100 with a lock until 105, a request for 3 seconds leaves 105
// and one for 8 seconds makes it 108.
void CAI_BaseNPC::ExtendSceneTime(float seconds)
{
	m_flSceneTime = std::max(m_flSceneTime, CurrentTime() + seconds);
}

float CAI_BaseNPC::CalcIdealYaw(const Vector &target)
{
	return UTIL_VecToYaw(target - GetAbsOrigin());
}

void CAI_BaseNPC::AddFacingTargetEntity(CBaseEntity *pTarget, float importance, float duration, float ramp)
{
	m_pMotor->AddFacingTarget(pTarget, importance, duration, ramp);
}

bool CAI_BaseNPC::CanThinkWhileScripted()
{
	return m_lifeState == LIFESTATE_ALIVE;
}

// Returns false when the NPC is dying, after moving it to the dead state; SelectIdealState depends
// on that answer. Otherwise the script is let go and the NPC state is left for the caller to
// choose.
bool CAI_BaseNPC::LeaveScript()
{
	if (m_lifeState == LIFESTATE_DYING)
	{
		SetNPCState(NPC_STATE_DEAD);
		return false;
	}
	if (CBaseEntity *pCine = m_hCine.Get())
	{
		DevMsg(2, "Cancelling script: %s\n", STRING(pCine->GetEntityName()));
		m_hCine = nullptr;
	}
	return true;
}

float CAI_BaseNPC::GetPathTimeToGoal()
{
	return m_pNavigator->GetPathTimeToGoal();
}

// The names with an exclamation mark are matched first, without regard to case, and may yield
// null; they do not fall through to the entity list.
CBaseEntity *CAI_BaseNPC::FindNamedEntity(const char *pszName)
{
	if (!pszName)
		return nullptr;
	if (strcasecmp(pszName, "!self") == 0)
		return this;
	if (strcasecmp(pszName, "!enemy") == 0)
		return GetEnemy();
	if (strcasecmp(pszName, "!player") == 0)
		return UTIL_GetLocalPlayer();
	if (strcasecmp(pszName, "!target1") == 0)
		return GetTarget();
	return gEntList.FindEntityByName(nullptr, pszName, this);
}
