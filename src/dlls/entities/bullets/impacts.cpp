// What a bullet leaves where it lands: the tracer drawn to it, the impact
// effect, the decal and the decal a kind of damage chooses.
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/gamerules/gamemodequeries.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/ammodef.h"
#include "game_shared/bullets/bulleteffects.h"
#include "game_shared/decals/decalemittersystem.h"
#include "game_shared/rendermodes.h"
#include "game_shared/takedamageinfo.h"

namespace
{
constexpr int GAME_MATERIAL_GLASS = 'G';
} // namespace

void CBaseEntity::MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType)
{
	MakeLineTracer(*this, tracerStart, trace.m_vecEndPos, tracerType, IsMultiplayer(), UTIL_Tracer);
}

void CBaseEntity::DoImpactEffect(traceresult_t &trace, int damageType)
{
	UTIL_ImpactTrace(&trace, damageType);
}

void CBaseEntity::ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName)
{
	DispatchBulletImpact(*pTrace, damageType, pTrace->m_pEntity ? pTrace->m_pEntity->entindex() : 0,
						 pszCustomImpactName);
}

void CBaseEntity::DecalTrace(traceresult_t *pTrace, const char *pszDecalName)
{
	// A negative index means the name is not known, and then no decal is placed.
	int decalIndex = DecalSystem().GetDecalIndexForName(pszDecalName);
	if (decalIndex < 0)
		return;
	CBroadcastRecipientFilter filter;
	// A trace without an entity counts as index 0, the world, whose decal needs only a position.
	// On another entity the decal also takes the trace's start and hitbox, which tie it to the
	// part that was hit.
	const int entityIndex = pTrace->m_pEntity ? pTrace->m_pEntity->entindex() : 0;
	if (entityIndex == 0)
		g_TempEnts->WorldDecal(filter, 0.0f, pTrace->m_vecEndPos, decalIndex);
	else
		g_TempEnts->Decal(filter, 0.0f, pTrace->m_vecEndPos, pTrace->m_vecStartPos, entityIndex, pTrace->m_nHitbox,
						  decalIndex);
}

// The render mode is tested before the damage, so a cut on glass drawn in a special mode gives
// "BulletProof", not "RazorbotCut".
const char *CBaseEntity::DamageDecal(int damageType, int gameMaterial)
{
	if (m_nRenderMode == RENDERMODE_TRANS_ALPHA_ADD)
		return "";
	if (m_nRenderMode != RENDERMODE_NORMAL && gameMaterial == GAME_MATERIAL_GLASS)
		return "BulletProof";
	// This is an exact comparison, not a bit test: cut damage combined with another damage bit
	// falls through to the concrete impact.
	if (damageType == DMG_MELEE_CUT)
		return "RazorbotCut";
	return "Impact.Concrete";
}
