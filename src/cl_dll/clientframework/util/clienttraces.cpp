/*
 * Builds rays for line and box traces and hands them to the engine's trace service together with a
 * filter. The filters turn each entity handle into a client entity and decide whether it can stop
 * the trace, from identity, ownership, collision group and contents mask. The standard filter
 * applies its mask tests first and leaves the rest to the simple one it contains. Without the
 * service, traces and contents queries still give a defined result.
 */
#include "cl_dll/clientframework/util/clienttraces.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/gamerules/c_gamerules.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/contents.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum1/convar/convar.h"

namespace
{
void RunTrace(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *pFilter, traceresult_t &trace)
{
	if (g_pEngineTrace)
	{
		g_pEngineTrace->TraceRay(ray, contentsMask, pFilter, &trace);
		return;
	}
	// The record is reset first, then filled from the ray alone: the end is the start plus the
	// whole delta, which agrees with a fraction of 1. The filter is not asked.
	trace = traceresult_t();
	trace.m_vecStartPos = ray.m_vecStart + ray.m_vecStartOffset;
	trace.m_vecEndPos = trace.m_vecStartPos + ray.m_vecDelta;
	trace.m_flFraction = 1.0f;
}
} // namespace

bool CClientTraceFilterSkip::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	C_BaseEntity *pEntity = pHandleEntity ? static_cast<IClientUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
	if (!pEntity)
		return true;
	// The entity is not null here, so a null skip pointer matches nothing.
	if (pEntity == m_pSkip || pEntity == m_pSkip2)
		return false;
	return pEntity->ShouldCollide(m_nCollisionGroup, contentsMask);
}

bool CClientTraceFilterSimple::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	C_BaseEntity *pEntity = pHandleEntity ? static_cast<IClientUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
	if (!pEntity)
		return true;
	// The null check also matters for ownership: without it, an entity with no owner would match a
	// null pass entity and be passed over.
	if (m_pPass &&
		(pEntity == m_pPass || pEntity->GetOwnerEntity() == m_pPass || m_pPass->GetOwnerEntity() == pEntity))
		return false;
	if (!pEntity->ShouldCollide(m_nCollisionGroup, contentsMask))
		return false;
	// Both must agree: the rules can only turn away an entity that accepted the collision itself,
	// and without rules its own answer stands.
	C_GameRules *pRules = GameRules();
	return !pRules || pRules->ShouldCollide(m_nCollisionGroup, pEntity->GetCollisionGroup());
}

bool CClientTraceFilterStandard::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	const C_BaseEntity *pEntity =
		pHandleEntity ? static_cast<IClientUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
	if (!pEntity)
		return true;
	const bool bBrushModel = ClientModelType(pEntity->GetModel()) == MODELKIND_BRUSH;
	const SolidType_t solid = pEntity->GetSolid();
	// Without CONTENTS_CREATURE, being a brush model is not enough: one with any other solid type
	// is passed over too.
	if ((!bBrushModel || (solid != SOLIDTYPE_BRUSH && solid != SOLIDTYPE_PHYSICS)) &&
		(contentsMask & CONTENTS_CREATURE) == 0)
		return false;
	if ((contentsMask & CONTENTS_MOVEABLE) == 0 && pEntity->GetMoveType() == MOVETYPE_PUSH)
		return false;
	return m_Simple.ShouldHitEntity(pHandleEntity, contentsMask);
}

void ClientTraceLine(const Vector &start, const Vector &end, unsigned int contentsMask, ITraceFilter *pFilter,
					 traceresult_t &trace)
{
	raydesc_t ray;
	ray.Init(start, end);
	RunTrace(ray, contentsMask, pFilter, trace);
}

void ClientTraceHull(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
					 unsigned int contentsMask, ITraceFilter *pFilter, traceresult_t &trace)
{
	raydesc_t ray;
	ray.Init(start, end, mins, maxs);
	RunTrace(ray, contentsMask, pFilter, trace);
}

int ClientPointContents(const Vector &point)
{
	return g_pEngineTrace ? g_pEngineTrace->GetPointContents(point) : 0;
}

int ClientEntityPointContents(C_BaseEntity &entity, const Vector &point)
{
	return g_pEngineTrace ? g_pEngineTrace->GetCollideablePointContents(entity.GetCollideable(), point) : 0;
}

bool VisualizeTraces()
{
	// Looked up on each call, so a changed value counts at once; a missing variable reads as off.
	const ConVar *pVar = g_pCVar ? g_pCVar->FindVar("r_visualizetraces") : nullptr;
	return pVar && pVar->GetInt() != 0;
}

C_BaseEntity *TraceHitEntity(const traceresult_t &trace)
{
	// The engine fills the record with the library's own entity class.
	return reinterpret_cast<C_BaseEntity *>(trace.m_pEntity);
}
