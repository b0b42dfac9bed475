// The player's pickers: traces along the eye line, then the view cone.
#include "dlls/player/playerpickers.h"

#include "dlls/ai/nodes/ai_nodeeditor.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/contentsmasks.h"
#include "interfaces/contents.h"

namespace
{
constexpr float PICKER_RANGE = 16384.0f;
constexpr float PICKER_CONE_COSINE = 0.95f;
// What a hull meets: solid shapes and characters.
constexpr unsigned int MASK_PICKER_HULL =
	CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE | CONTENTS_MOVEABLE | CONTENTS_CREATURE;
// What a shot meets: solid shapes, characters, debris and hitboxes.
constexpr unsigned int MASK_PICKER_SHOT =
	CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_MOVEABLE | CONTENTS_CREATURE | CONTENTS_DEBRIS | CONTENTS_HITBOX;

// The entity the eye line hits with the mask; null for a miss or the world.
CBaseEntity *TraceFromEyes(CBasePlayer *pPlayer, unsigned int mask)
{
	Vector eyes;
	Vector forward;
	pPlayer->EyePositionAndVectors(&eyes, &forward, nullptr, nullptr);
	traceresult_t trace;
	UTIL_TraceLine(eyes, eyes + forward * PICKER_RANGE, mask, pPlayer, 0, &trace);
	if (trace.m_flFraction == 1.0f || !trace.m_pEntity || trace.m_pEntity->entindex() == 0)
		return nullptr;
	return trace.m_pEntity;
}
} // namespace

CBaseEntity *EntityInFront(CBasePlayer *pPlayer, bool bHull)
{
	return pPlayer ? TraceFromEyes(pPlayer, bHull ? MASK_PICKER_HULL : MASK_PICKER_SHOT) : nullptr;
}

CBaseEntity *ClassEntityInFront(CBasePlayer *pPlayer, const char *pszClassName)
{
	CBaseEntity *pEntity = EntityInFront(pPlayer, true);
	return pEntity && pEntity->ClassMatches(pszClassName) ? pEntity : nullptr;
}

namespace
{
// The entity in front, else the one (of the class, for a class) whose direction
// from the eyes lies closest to the view, within the cone.
CBaseEntity *PickInFrontOrInView(CBasePlayer *pPlayer, const char *pszClassName)
{
	if (!pPlayer)
		return nullptr;
	if (CBaseEntity *pInFront = pszClassName ? ClassEntityInFront(pPlayer, pszClassName) : EntityInFront(pPlayer, true))
		return pInFront;
	Vector eyes;
	Vector forward;
	pPlayer->EyePositionAndVectors(&eyes, &forward, nullptr, nullptr);
	if (pszClassName)
		return gEntList.FindEntityClassNearestFacing(eyes, forward, PICKER_CONE_COSINE, pszClassName);
	return gEntList.FindEntityNearestFacing(eyes, forward, PICKER_CONE_COSINE);
}
} // namespace

CBaseEntity *FindPickerEntityClass(CBasePlayer *pPlayer, const char *pszClassName)
{
	return PickInFrontOrInView(pPlayer, pszClassName);
}

CBaseEntity *FindPickerEntity(CBaseEntity *pEntity)
{
	return PickInFrontOrInView(ToBasePlayer(pEntity), nullptr);
}

CAI_Node *FindPickerNode(CBasePlayer *pPlayer, int nodeType)
{
	return NodeEditor().PickNode(pPlayer, nodeType);
}

CAI_Link *FindPickerLink(CBasePlayer *pPlayer)
{
	return NodeEditor().PickLink(pPlayer);
}

CBaseEntity *CBasePlayer::DoubleCheckUseNPC(CBaseEntity *pDefault, const Vector &start, const Vector &direction)
{
	constexpr float USE_NPC_RANGE = 1024.0f;
	traceresult_t trace;
	UTIL_TraceLine(start, start + direction * USE_NPC_RANGE, MASK_PICKER_SHOT, this, 0, &trace);
	if (trace.m_pEntity && trace.m_pEntity->IsNPC())
		return trace.m_pEntity;
	return pDefault;
}
