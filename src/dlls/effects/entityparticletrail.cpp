/*
 * Shares particle trails among users by counting references. Create looks first for a live trail
 * among the target's move children, then for a retiring one in g_RetiringTrails, and only then
 * makes a new entity. A count of zero means retiring: the trail is detached, listed in
 * g_RetiringTrails and waiting for its removal think. AddReference undoes all three, so it and
 * Retire must be changed together.
 */
#include "dlls/effects/entityparticletrail.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/saverestore/materialindex.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"

#include <algorithm>
#include <cstddef>
#include <vector>

extern SendPropTable DT_BaseParticleEntity;

ENTITY_FACTORY(env_particle_trail, CEntityParticleTrail);

DATADESC_BEGIN(CEntityParticleTrail)
	DATADESC_MEMBER(m_iMaterialName, FIELD_MATERIALINDEX),
	DATADESC_EMBEDDED(m_Info),
	DATADESC_MEMBER(m_hConstraintEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(m_nRefCount, FIELD_INTEGER),
	DATADESC_MEMBER(m_hRetiredTarget, FIELD_EHANDLE),
DATADESC_END(CEntityParticleTrail)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_EntityParticleTrail)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
	MakeSendPropInt("m_iMaterialName", offsetof(CEntityParticleTrail, m_iMaterialName), sizeof(int), 10,
					SENDFLAG_UNSIGNED),
	MakeSendPropDataTable("m_Info", offsetof(CEntityParticleTrail, m_Info), &DT_EntityParticleTrailInfo),
	SendPropEHandle("m_hConstraintEntity", offsetof(CEntityParticleTrail, m_hConstraintEntity)),
SEND_TABLE_END(DT_EntityParticleTrail);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CEntityParticleTrail, DT_EntityParticleTrail)

namespace
{
// The trails waiting out their particles' lifetime before they leave.
std::vector<EHANDLE> g_RetiringTrails;

int TrailMaterialIndex(const EntityParticleTrailInfo_t &info)
{
	// Trails are matched by this index, not by name. The send table gives it 10 unsigned bits, so
	// it must stay within 0 to 1023.
	return GetMaterialIndex(STRING(info.m_strMaterialName));
}
} // namespace

CEntityParticleTrail *CEntityParticleTrail::FindTrail(CBaseEntity *pTarget, int iMaterial,
													  CEntityParticleTrail *pAfter)
{
	// The search resumes after pAfter, which must therefore still be a child of the target.
	CBaseEntity *pChild = pAfter ? pAfter->NextMovePeer() : pTarget->FirstMoveChild();
	for (; pChild; pChild = pChild->NextMovePeer())
	{
		auto *pTrail = dynamic_cast<CEntityParticleTrail *>(pChild);
		if (pTrail && pTrail->m_iMaterialName == iMaterial)
			return pTrail;
	}
	return nullptr;
}

CEntityParticleTrail *CEntityParticleTrail::FindRetiringTrail(CBaseEntity *pTarget, int iMaterial)
{
	// Dropping dead handles first lets the loop below use each pointer without a null check. The
	// static cast holds because only trails add themselves to the list.
	std::erase_if(g_RetiringTrails, [](const EHANDLE &handle) { return !handle.Get(); });
	for (const EHANDLE &handle : g_RetiringTrails)
	{
		auto *pTrail = static_cast<CEntityParticleTrail *>(handle.Get());
		if (pTrail->m_hRetiredTarget.Get() == pTarget && pTrail->m_iMaterialName == iMaterial)
			return pTrail;
	}
	return nullptr;
}

CEntityParticleTrail *CEntityParticleTrail::Create(CBaseEntity *pTarget, const EntityParticleTrailInfo_t &info,
												   CBaseEntity *pConstraintEntity)
{
	if (!pTarget)
		return nullptr;
	const int iMaterial = TrailMaterialIndex(info);
	if (CEntityParticleTrail *pShared = FindTrail(pTarget, iMaterial, nullptr))
	{
		// A shared trail keeps the sizes, lifetime and constraint entity of its first user; those
		// passed in now are not applied.
		pShared->AddReference();
		return pShared;
	}
	if (CEntityParticleTrail *pRetiring = FindRetiringTrail(pTarget, iMaterial))
	{
		pRetiring->AddReference();
		return pRetiring;
	}

	auto *pTrail = dynamic_cast<CEntityParticleTrail *>(CreateEntityByName("env_particle_trail"));
	if (!pTrail)
		return nullptr;
	pTrail->m_hConstraintEntity = pConstraintEntity;
	pTrail->m_iMaterialName = iMaterial;
	pTrail->m_Info.CopyFrom(info);
	pTrail->m_nRefCount = 1;
	// Target, material and description are all in place before the entity spawns.
	pTrail->Attach(pTarget);
	DispatchSpawn(pTrail);
	return pTrail;
}

void CEntityParticleTrail::Destroy(CBaseEntity *pTarget, const EntityParticleTrailInfo_t &info)
{
	if (!pTarget)
		return;
	const int iMaterial = TrailMaterialIndex(info);
	CEntityParticleTrail *pTrail = FindTrail(pTarget, iMaterial, nullptr);
	while (pTrail)
	{
		// A retiring trail leaves the target's children: find the next one first.
		CEntityParticleTrail *pNext = FindTrail(pTarget, iMaterial, pTrail);
		// Each matching trail loses one user per call: a count of 3 becomes 2 and the trail stays,
		// while a count of 1 retires it.
		pTrail->RemoveReference();
		pTrail = pNext;
	}
}

void CEntityParticleTrail::Attach(CBaseEntity *pTarget)
{
	FollowEntity(pTarget);
	g_pNotify->AddEntity(this, pTarget);
}

void CEntityParticleTrail::AddReference()
{
	if (m_nRefCount == 0)
	{
		// Calls off the pending removal. A trail with a 4 second lifetime that retired at time 10
		// would leave at 14; a Create at 12 lands here and keeps it.
		SetThink(nullptr, 0.0f, RETIRE_CONTEXT);
		SetNextThink(-1.0f, RETIRE_CONTEXT);
		std::erase(g_RetiringTrails, EHANDLE(this));
		if (CBaseEntity *pTarget = m_hRetiredTarget.Get())
			Attach(pTarget);
		m_hRetiredTarget = nullptr;
	}
	++m_nRefCount;
}

void CEntityParticleTrail::RemoveReference()
{
	// A release too many is ignored, so a retiring trail can't retire twice and push back its
	// removal.
	if (m_nRefCount <= 0)
		return;
	if (--m_nRefCount == 0)
		Retire();
}

void CEntityParticleTrail::Retire()
{
	// The parent has to be read before StopFollowingEntity breaks the link; AddReference needs it
	// to attach again.
	m_hRetiredTarget = GetMoveParent();
	if (CBaseEntity *pTarget = m_hRetiredTarget.Get())
		g_pNotify->RemoveEntity(this, pTarget);
	StopFollowingEntity();
	g_RetiringTrails.push_back(EHANDLE(this));
	// A named context keeps this timer apart from the entity's main think, and lets AddReference
	// cancel it alone.
	SetThink(&CBaseEntity::SUB_Remove, CurrentTime() + m_Info.m_flLifetime, RETIRE_CONTEXT);
}

void CEntityParticleTrail::OnRestore()
{
	BaseClass::OnRestore();
	// A trail saved while retiring can still be taken back until it leaves.
	if (m_nRefCount == 0 && m_hRetiredTarget.Get())
		g_RetiringTrails.push_back(EHANDLE(this));
}

void CEntityParticleTrail::UpdateOnRemove()
{
	g_pNotify->ClearEntity(this);
	// A trail can be removed while retiring or while in use, so both the notify links and the list
	// entry are cleared whatever the count.
	std::erase(g_RetiringTrails, EHANDLE(this));
	BaseClass::UpdateOnRemove();
}

void CEntityParticleTrail::SetTransmit(CTransmitSelection &info, bool bAlways)
{
	// A trail already marked for this recipient doesn't pass its constraint entity on a second
	// time.
	if (IsMarkedForTransmit(info))
		return;
	BaseClass::SetTransmit(info, bAlways);
	if (CBaseEntity *pConstraint = m_hConstraintEntity.Get())
		pConstraint->SetTransmit(info, bAlways);
}
