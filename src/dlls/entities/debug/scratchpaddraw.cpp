/*
 * Draws boxes and text labels for entities into a scratch pad supplied by the caller. The world
 * routine walks the global entity list, splits players from the rest and hands each wanted entity
 * to the single-entity routine. One flags word serves both: the world routine picks what is drawn
 * from it, the entity routine what the label says.
 */
#include "dlls/entities/debug/scratchpaddraw.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/scratchpad/iscratchpad3d.h"

#include <cstdio>

namespace
{
constexpr float LABEL_LETTER_SIZE = 2.0f;
const Vector PLAYER_COLOUR(1.0f, 0.5f, 0.0f);
const Vector ENTITY_COLOUR(0.3f, 0.3f, 1.0f);
} // namespace

void ScratchPad_DrawEntity(IScratchPad3D *pPad, int flags, CBaseEntity *pEntity, const Vector &vecColour)
{
	const CCollisionProperty *pCollision = pEntity->CollisionProp();
	Vector mins, maxs;
	pCollision->WorldSpaceAABB(pCollision->OBBMins(), pCollision->OBBMaxs(), &mins, &maxs);
	pPad->DrawBoxEdges(mins, maxs, vecColour);

	// Stays empty when neither label flag is set, which the check further down relies on.
	char label[512] = "";
	int length = 0;
	if (flags & SPDRAWWORLD_DRAW_EDICT_INDICES)
		length = std::snprintf(label, sizeof(label), "edict: %d", pEntity->entindex());
	if (flags & SPDRAWWORLD_DRAW_CLASSNAMES)
	{
		const char *pszClass = pEntity->GetClassname();
		// Appends after the index text, so edict 12 gives length 9 and "edict: 12, class: ...";
		// without an index, length is 0 and no comma is written.
		std::snprintf(label + length, sizeof(label) - length, "%sclass: %s", length > 0 ? ", " : "",
					  pszClass ? pszClass : "");
	}
	if (!label[0])
		return;
	ScratchPadTextParams params;
	params.m_vecPos = (mins + maxs) * 0.5f;
	params.m_flLetterSize = LABEL_LETTER_SIZE;
	pPad->DrawText(label, params);
}

void ScratchPad_DrawWorld(IScratchPad3D *pPad, int flags)
{
	pPad->SetRenderState(SCRATCHPAD_RS_FILLED, 0);
	if ((flags & SPDRAWWORLD_DRAW_WORLD) && g_pEngineServer)
		g_pEngineServer->DrawMapToScratchPad(pPad);
	// Label flags alone select no entities, so the list walk is skipped.
	if (!(flags & (SPDRAWWORLD_DRAW_PLAYERS | SPDRAWWORLD_DRAW_ENTITIES)))
		return;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		bool player = dynamic_cast<CBasePlayer *>(pEntity) != nullptr;
		if (player && (flags & SPDRAWWORLD_DRAW_PLAYERS))
			ScratchPad_DrawEntity(pPad, flags, pEntity, PLAYER_COLOUR);
		else if (!player && (flags & SPDRAWWORLD_DRAW_ENTITIES))
			ScratchPad_DrawEntity(pPad, flags, pEntity, ENTITY_COLOUR);
	}
}
