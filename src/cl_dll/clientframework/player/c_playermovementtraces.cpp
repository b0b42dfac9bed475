// The traces the shared movement makes in the client build: swept hulls of the
// predicted player against the world and the client's entities.
#include "game_shared/movement/movementaccess.h"

#include "cl_dll/clientframework/gamerules/c_gamerules.h"
#include "interfaces/iclientunknown.h"
#include "interfaces/itracefilter.h"

namespace
{
C_BaseEntity *EntityOfHandle(IHandleEntity *pHandleEntity)
{
	return pHandleEntity ? static_cast<IClientUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
}

// Passes over the moving entity, what it owns and what owns it; asks every
// other entity, then the rules, whether it collides with the group.
class CMovementTraceFilter final : public ITraceFilter
{
public:
	CMovementTraceFilter(const IHandleEntity *pPass, int collisionGroup)
		: m_pPass(EntityOfHandle(const_cast<IHandleEntity *>(pPass))), m_nCollisionGroup(collisionGroup)
	{
	}

	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override
	{
		C_BaseEntity *pEntity = EntityOfHandle(pHandleEntity);
		if (!pEntity)
			return true;
		if (m_pPass && (pEntity == m_pPass || pEntity->GetOwnerEntity() == m_pPass ||
						m_pPass->GetOwnerEntity() == pEntity))
			return false;
		if (!pEntity->ShouldCollide(m_nCollisionGroup, contentsMask))
			return false;
		C_GameRules *pRules = GameRules();
		return !pRules || pRules->ShouldCollide(m_nCollisionGroup, pEntity->GetCollisionGroup());
	}
	TraceType_t GetTraceType() const override { return TRACETYPE_EVERYTHING; }

private:
	C_BaseEntity *m_pPass;
	int m_nCollisionGroup;
};
} // namespace

void movement::UTIL_TraceRay(const raydesc_t &ray, unsigned int mask, const IHandleEntity *pIgnore,
							 int collisionGroup, traceresult_t *pTrace)
{
	if (!g_pEngineTrace)
	{
		*pTrace = traceresult_t();
		pTrace->m_vecStartPos = ray.m_vecStart + ray.m_vecStartOffset;
		pTrace->m_vecEndPos = pTrace->m_vecStartPos + ray.m_vecDelta;
		pTrace->m_flFraction = 1.0f;
		return;
	}
	CMovementTraceFilter filter(pIgnore, collisionGroup);
	g_pEngineTrace->TraceRay(ray, mask, &filter, pTrace);
}
