// The named blood effects: a spray of the effect's scale and flags, and a
// bullet's splash; both in the colour of the victim's blood code.
#include "cl_dll/clienteffects/fx/fxbloodspray.h"

#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/bloodcolorlookup.h"
#include "game_shared/effectdata.h"

namespace
{
void BloodSprayCallback(const CEffectData &data)
{
	SpawnBloodSpray(data.m_vOrigin, data.m_vNormal, data.m_flScale, LookupBloodColor(data.m_nColor), data.m_fFlags);
}

void BloodImpactCallback(const CEffectData &data)
{
	SpawnBloodImpact(data.m_vOrigin, data.m_vNormal, LookupBloodColor(data.m_nColor));
}

const CClientEffectRecord s_BloodSprayEffect("bloodspray", BloodSprayCallback);
const CClientEffectRecord s_BloodImpactEffect("BloodImpact", BloodImpactCallback);
} // namespace
