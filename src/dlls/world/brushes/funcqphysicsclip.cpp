/*
 * Builds a hidden brush with a static physics body and settles per entity who collides with it.
 * Spawn marks it non-solid, Activate turns the filter name into a handle, and ForcePhysicsCollide
 * answers from that handle through EntityPassesFilter.
 */
#include "dlls/world/brushes/funcqphysicsclip.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/filters/basefilter.h"
#include "interfaces/iqphysicsobject.h"

IEntityFactory *FuncQPhysicsClipFactory()
{
	static CEntityFactory<CFuncQPhysicsClip> s_Factory("func_clip_qphysics");
	return &s_Factory;
}

namespace
{
[[maybe_unused]] IEntityFactory *const s_pFuncQPhysicsClipFactory = FuncQPhysicsClipFactory();
} // namespace

DATADESC_BEGIN(CFuncQPhysicsClip)
	DATADESC_KEY(m_iFilterName, FIELD_STRING, "filtername"),
	DATADESC_MEMBER(m_hFilter, FIELD_EHANDLE),
DATADESC_END(CFuncQPhysicsClip)

void CFuncQPhysicsClip::Spawn()
{
	SetMoveType(MOVETYPE_PUSH);
	SetSolid(SOLIDTYPE_PHYSICS);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetModel(STRING(GetModelName()));
	AddEffects(EF_HIDDEN);
	CreatePhysics();
}

bool CFuncQPhysicsClip::CreatePhysics()
{
	PhysicsInitStatic();
	return true;
}

void CFuncQPhysicsClip::Activate()
{
	if (m_iFilterName != STRING_NONE)
	{
		CBaseEntity *pFilter = gEntList.FindEntityByName(nullptr, STRING(m_iFilterName));
		// The cast gives null when the name finds nothing or an entity that is not a filter;
		// EntityPassesFilter then falls back to its own rule.
		m_hFilter = dynamic_cast<CBaseFilter *>(pFilter);
	}
	BaseClass::Activate();
}

bool CFuncQPhysicsClip::ForcePhysicsCollide(CBaseEntity *pOther)
{
	return EntityPassesFilter(pOther);
}

bool CFuncQPhysicsClip::EntityPassesFilter(CBaseEntity *pOther)
{
	if (!pOther)
		return false;
	if (auto *pFilter = dynamic_cast<CBaseFilter *>(m_hFilter.Get()))
		return pFilter->PassesFilter(pOther);
	// Without a filter both conditions count: an entity with another move type is refused even
	// when its physics object is moveable.
	const IPhysicsObject *pObject = pOther->GetPhysicsObject();
	return pOther->GetMoveType() == MOVETYPE_QPHYSICS && pObject && pObject->IsMoveable();
}
