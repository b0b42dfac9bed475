/*
 * Spawn positions pass straight on to the entity editor, while the placement point is computed
 * here from the first player's eye.
 */
#include "dlls/entities/util/editorlink.h"

#include "dlls/ai/nodes/ai_entityeditor.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"

namespace
{
// The flat distance from the eye of the point in front of the player.
constexpr float POINT_IN_FRONT_DISTANCE = 300.0f;
} // namespace

void EditorLink_RecordSpawnPosition(CBaseEntity *pEntity)
{
	EntityEditor().RememberEntityPosition(pEntity);
}

Vector EditorLink_PointInFrontOfPlayer()
{
	CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(1));
	if (!pPlayer)
		return Vector(0, 0, 0);
	Vector eyes, forward;
	pPlayer->EyePositionAndVectors(&eyes, &forward, nullptr, nullptr);
	const float flFlatLength = Vector(forward.x, forward.y, 0.0f).Length();
	// Scaling by the flat length makes the flat distance 300 whatever the pitch: a forward of
	// (0.6, 0, -0.8) is scaled by 500 to (300, 0, -400). The lower limit avoids dividing by almost
	// nothing.
	const float flScale = POINT_IN_FRONT_DISTANCE / (flFlatLength > MIN_FLAT_LENGTH ? flFlatLength : 1.0f);
	return eyes + forward * flScale;
}
