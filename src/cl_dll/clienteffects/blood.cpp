#include "cl_dll/clienteffects/blood.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "game_shared/keptrecords.h"

namespace
{
std::vector<spawnedblood_t> &Spawned()
{
	static std::vector<spawnedblood_t> s_Blood;
	return s_Blood;
}

std::vector<blooddecal_t> &Decals()
{
	static std::vector<blooddecal_t> s_Decals;
	return s_Decals;
}
} // namespace

void SpawnBlood(const Vector &origin, const Vector &direction, int bloodColor, float amount)
{
	KeepRecord(Spawned(), spawnedblood_t{origin, direction, bloodColor, amount});
}

void UTIL_BloodDecalTrace(const traceresult_t *pTrace, int bloodColor)
{
	if (!pTrace || pTrace->m_flFraction == 1.0f)
		return;
	const C_BaseEntity *pHit = TraceHitEntity(*pTrace);
	KeepRecord(Decals(), blooddecal_t{pTrace->m_vecEndPos, pHit ? pHit->entindex() : -1, bloodColor});
}

const std::vector<spawnedblood_t> &SpawnedBlood()
{
	return Spawned();
}

const std::vector<blooddecal_t> &BloodDecals()
{
	return Decals();
}

void ClearBloodRecords()
{
	Spawned().clear();
	Decals().clear();
}
