/*
 * Asks the local player for field-of-view changes in the name of this entity, so that the player's
 * zoom owner tells who holds the zoom. A field of view of 0 gives the zoom back.
 */
#include "dlls/effects/screen/envzoom.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"

ENTITY_FACTORY(env_zoom, CEnvZoom);

DATADESC_BEGIN(CEnvZoom)
	DATADESC_KEY(m_flSpeed, FIELD_FLOAT, "Rate"),
	DATADESC_KEY(m_nFOV, FIELD_INTEGER, "FOV"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Zoom", InputZoom),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "UnZoom", InputUnZoom),
DATADESC_END(CEnvZoom)

bool CanEnvZoomBeOverridden(CBaseEntity *pZoomOwner)
{
	// The cast yields null for a null owner or another kind of entity, which then counts as not
	// overridable.
	auto *pZoom = dynamic_cast<CEnvZoom *>(pZoomOwner);
	return pZoom && pZoom->HasSpawnFlags(CEnvZoom::SF_ZOOM_ALLOW_OVERRIDE);
}

int GetEnvZoomFOV(CBaseEntity *pZoomOwner)
{
	auto *pZoom = dynamic_cast<CEnvZoom *>(pZoomOwner);
	return pZoom && pZoom->HasSpawnFlags(CEnvZoom::SF_ZOOM_ALLOW_OVERRIDE) ? pZoom->m_nFOV : 0;
}

void CEnvZoom::InputZoom(inputparams_t &)
{
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	if (!pPlayer)
		return;
	// The present holder's zoom is released in the holder's own name before this entity asks. An
	// owner that is neither the player nor an env_zoom is not released here.
	CBaseEntity *pOwner = pPlayer->m_hZoomOwner.Get();
	if (pOwner == pPlayer)
		pPlayer->SetFieldOfView(pPlayer, 0, 0.0f);
	else if (dynamic_cast<CEnvZoom *>(pOwner))
		pPlayer->SetFieldOfView(pOwner, 0, 0.0f);
	pPlayer->SetFieldOfView(this, m_nFOV, m_flSpeed);
}

void CEnvZoom::InputUnZoom(inputparams_t &)
{
	// Returns with a rate of 0; m_flSpeed applies to zooming in only.
	if (CBasePlayer *pPlayer = UTIL_GetLocalPlayer())
		pPlayer->SetFieldOfView(this, 0, 0.0f);
}
