// "cl_localtempents_log": prints the living local temporary entities of the
// pool, oldest first, each with its model, where it is, how fast it moves and
// its behaviour bits, so that a run of the host shows gibs and shells settle.
#include "cl_dll/clienteffects/tempents/tempents.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
const char *TempEntModelName(const C_LocalTempEntity &temp)
{
	const modeldata_t *pModel = temp.GetModel();
	const char *pszName = pModel && g_pModelInfo ? g_pModelInfo->GetModelName(pModel) : nullptr;
	return pszName ? pszName : "(none)";
}

void PrintLocalTempEnt(C_LocalTempEntity *pTemp)
{
	const Vector &origin = pTemp->GetAbsOrigin();
	const Vector &velocity = pTemp->GetVelocity();
	Msg("  \"%s\" at (%g %g %g) velocity (%g %g %g) flags 0x%x die %g\n", TempEntModelName(*pTemp),
		static_cast<double>(origin.x), static_cast<double>(origin.y), static_cast<double>(origin.z),
		static_cast<double>(velocity.x), static_cast<double>(velocity.y), static_cast<double>(velocity.z),
		pTemp->m_nFlags, static_cast<double>(pTemp->m_flDieTime));
}

void PrintLocalTempEnts()
{
	const auto *pPool = dynamic_cast<const CTempEnts *>(g_pTempEnts);
	if (!pPool)
	{
		Msg("local temporary entities: no pool\n");
		return;
	}
	const double flTime = g_pFrameState ? static_cast<double>(g_pFrameState->m_flCurTime) : 0.0;
	Msg("local temporary entities: %d live, time %g\n", pPool->ActiveCount(), flTime);
	pPool->ForEachActive(PrintLocalTempEnt);
}

ConCommand cl_localtempents_log("cl_localtempents_log", &PrintLocalTempEnts,
								"Prints the living local temporary entities: model, place, velocity, flags, die time.");
} // namespace
