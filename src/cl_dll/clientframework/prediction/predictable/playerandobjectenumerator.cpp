/*
 * Narrows the elements of a spatial query down to players and NPCs near the local player. Radius
 * and local player are fixed at construction, EnumElement appends each match, and the caller then
 * reads the matches by index. Matches are kept as handles, but the local player as a plain
 * pointer, so a query must not outlive that player.
 */
#include "cl_dll/clientframework/prediction/predictable/playerandobjectenumerator.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/player/localplayer.h"
#include "cl_dll/clientworld/c_ai_basenpc.h"

namespace
{
// Entities of this collision group are never avoided.
constexpr int kCollisionGroupNotAvoided = 7;
} // namespace

CPlayerAndObjectEnumerator::CPlayerAndObjectEnumerator(float radius)
	: m_flRadiusSquared(radius * radius), m_pLocalPlayer(GetLocalPlayerEntity())
{
}

IterationRetval_t CPlayerAndObjectEnumerator::EnumElement(IHandleEntity *pHandleEntity)
{
	if (!m_pLocalPlayer)
		return ITERATION_STOP;
	C_BaseEntity *pEntity = pHandleEntity ? ClientEntityList().GetBaseEntityFromHandle(pHandleEntity->GetRefEHandle())
										  : nullptr;
	if (!pEntity || pEntity == m_pLocalPlayer || (!pEntity->IsPlayer() && !pEntity->IsNPC()) ||
		pEntity->GetCollisionGroup() == kCollisionGroupNotAvoided)
		return ITERATION_CONTINUE;
	// A character whose server switched its avoidance off is not pushed away from.
	if (const auto *pNPC = dynamic_cast<const C_AI_BaseNPC *>(pEntity); pNPC && !pNPC->PerformsAvoidance())
		return ITERATION_CONTINUE;
	const Vector delta = pEntity->GetAbsOrigin() - m_pLocalPlayer->GetAbsOrigin();
	// Squared lengths avoid a square root, and the edge counts as inside: radius 100 gives 10000,
	// and an offset of (60, 80, 0) is still collected.
	if (delta.LengthSqr() > m_flRadiusSquared)
		return ITERATION_CONTINUE;
	m_Objects.push_back(pEntity->GetRefEHandle());
	return ITERATION_CONTINUE;
}

C_BaseEntity *CPlayerAndObjectEnumerator::CollectedEntity(int index) const
{
	if (index < 0 || index >= CollectedCount())
		return nullptr;
	return LookupEntity(m_Objects[static_cast<size_t>(index)]);
}
