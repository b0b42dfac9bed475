/*
 * Answers which entity a trace hit by asking the entity for its index, through the client's
 * networkable or the server's entity class; the two hit tests build on that index.
 */
#include "game_shared/gametrace.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

namespace
{
// The client's traces hold a client entity in the record's entity field.
C_BaseEntity *HitEntity(const traceresult_t &trace)
{
	return reinterpret_cast<C_BaseEntity *>(trace.m_pEntity);
}
} // namespace

int CGameTrace::GetEntityIndex() const
{
	C_BaseEntity *pEntity = HitEntity(*this);
	return pEntity ? pEntity->GetClientNetworkable()->entindex() : -1;
}
#else
#include "dlls/entities/base/baseentity.h"

int CGameTrace::GetEntityIndex() const
{
	return m_pEntity ? m_pEntity->entindex() : -1;
}
#endif

bool CGameTrace::DidHitWorld() const
{
	return m_pEntity && GetEntityIndex() == 0;
}

bool CGameTrace::DidHitNonWorldEntity() const
{
	// The pointer test matters here: without it the -1 of a miss would count as a non-world hit.
	return m_pEntity && GetEntityIndex() != 0;
}
