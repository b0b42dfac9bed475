// What a bullet leaves where it lands: the tracer drawn to it, the impact
// effect, the decal and the decal a kind of damage chooses.
#include "game_shared/effectdispatch.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/gamerules/gamemodequeries.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/ammodef.h"
#include "game_shared/decals/decalemittersystem.h"
#include "game_shared/rendermodes.h"
#include "game_shared/takedamageinfo.h"

namespace
{
constexpr int GAME_MATERIAL_GLASS = 'G';
} // namespace

void CBaseEntity::MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType)
{
	if (tracerType != TRACER_LINE && tracerType != TRACER_LINE_AND_WHIZ)
		return;
	Vector start = tracerStart;
	int attachment = -1;
	if (IsMultiplayer())
	{
		attachment = 0;
		start.x = 1.0f;
	}
	UTIL_Tracer(start, trace.m_vecEndPos, entindex(), attachment, 0.0f, tracerType == TRACER_LINE_AND_WHIZ,
				GetTracerType());
}

void CBaseEntity::DoImpactEffect(traceresult_t &trace, int damageType)
{
	UTIL_ImpactTrace(&trace, damageType);
}

void CBaseEntity::ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName)
{
	CEffectData data;
	data.m_vOrigin = pTrace->m_vecEndPos;
	data.m_vStart = pTrace->m_vecStartPos;
	data.m_nSurfaceProp = pTrace->m_nSurfaceProps;
	data.m_nDamageType = damageType;
	data.m_nHitBox = pTrace->m_nHitbox;
	data.m_nEntIndex = pTrace->m_pEntity ? pTrace->m_pEntity->entindex() : 0;
	DispatchEffect(pszCustomImpactName ? pszCustomImpactName : "Impact", data);
}

void CBaseEntity::DecalTrace(traceresult_t *pTrace, const char *pszDecalName)
{
	int decalIndex = DecalSystem().GetDecalIndexForName(pszDecalName);
	if (decalIndex < 0)
		return;
	CBroadcastRecipientFilter filter;
	const int entityIndex = pTrace->m_pEntity ? pTrace->m_pEntity->entindex() : 0;
	if (entityIndex == 0)
		g_TempEnts->WorldDecal(filter, 0.0f, pTrace->m_vecEndPos, decalIndex);
	else
		g_TempEnts->Decal(filter, 0.0f, pTrace->m_vecEndPos, pTrace->m_vecStartPos, entityIndex, pTrace->m_nHitbox,
						  decalIndex);
}

const char *CBaseEntity::DamageDecal(int damageType, int gameMaterial)
{
	if (m_nRenderMode == RENDERMODE_TRANS_ALPHA_ADD)
		return "";
	if (m_nRenderMode != RENDERMODE_NORMAL && gameMaterial == GAME_MATERIAL_GLASS)
		return "BulletProof";
	if (damageType == DMG_MELEE_CUT)
		return "RazorbotCut";
	return "Impact.Concrete";
}
