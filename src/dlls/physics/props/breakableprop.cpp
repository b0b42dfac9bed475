#include "dlls/physics/props/breakableprop.h"

#include "dlls/entities/util/util.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/convar/convar.h"

namespace
{
ConVar func_breakdmg_bullet("func_breakdmg_bullet", "0.5");
ConVar func_breakdmg_club("func_breakdmg_club", "1.5");
ConVar func_breakdmg_explosive("func_breakdmg_explosive", "1.25");

constexpr int BREAKDMG_BULLET = 0x2;
constexpr int BREAKDMG_CLUB = 0x80;
constexpr int BREAKDMG_BLAST = 0x40;
constexpr int BREAKDMG_CRUSH = 0x1;
constexpr int BREAKDMG_TOUCH = 0x4;
constexpr int BREAKDMG_DOUBLE_BULLET = 0x20000000;
constexpr int BREAKDMG_IGNORED = 0x3F8000;
} // namespace

float ScaleBreakableDamage(const CTakeDamageInfo &info, IBreakableWithPropData *pPropData)
{
	const int type = info.GetDamageType();
	float damage = info.GetDamage();
	if (type & BREAKDMG_BULLET)
	{
		damage *= pPropData ? pPropData->GetBulletDamageScale() : func_breakdmg_bullet.GetFloat();
		if (type & BREAKDMG_DOUBLE_BULLET)
			damage *= 2.0f;
	}
	if (type & BREAKDMG_CLUB)
		damage *= pPropData ? pPropData->GetClubDamageScale() : func_breakdmg_club.GetFloat();
	if (type & BREAKDMG_BLAST)
		damage *= pPropData ? pPropData->GetExplosiveDamageScale() : func_breakdmg_explosive.GetFloat();
	if ((type & BREAKDMG_TOUCH) && (type & BREAKDMG_CRUSH))
		damage *= 10.0f;
	if (type & BREAKDMG_IGNORED)
		damage = 0.0f;
	return damage;
}

void CBreakableProp::Spawn()
{
	BaseClass::Spawn();
}

void CBreakableProp::Precache()
{
	BaseClass::Precache();
}

IPhysicsObject *CBreakableProp::GetBreakPhysicsObject()
{
	return GetPhysicsObject();
}

void CBreakableProp::BreakApart(CBaseEntity *, const CTakeDamageInfo &)
{
	UTIL_Remove(this);
}

bool CBreakableProp::ChangeHealth(int health, CBaseEntity *)
{
	SetHealth(health);
	return health >= 1;
}

void CBreakableProp::DisableDistanceFade()
{
	m_flFadeScale = 0.0f;
	m_flDefaultFadeScale = 0.0f;
}

void CBreakableProp::UpdateBlocksLOSFromSize()
{
	const Vector size = CollisionProp()->OBBSize();
	const bool large = size.x > 30.0f && size.y > 30.0f && size.z > 30.0f &&
					   (size.x > 40.0f || size.y > 40.0f || size.z > 40.0f);
	SetBlocksLOS(large);
}

void CBreakableProp::CopyFadeFrom(CBreakableProp *pSource)
{
	m_flFadeScale = pSource->m_flFadeScale;
	m_flDefaultFadeScale = pSource->m_flDefaultFadeScale;
}

void CBreakableProp::SetBlocksLOSFromPropData(bool blocks)
{
	m_bBlockLOSSetByPropData = true;
	SetBlocksLOS(blocks);
}

void CBreakableProp::SetAIWalkableFromPropData(bool walkable)
{
	m_bIsWalkableSetByPropData = true;
	SetWalkableByAI(walkable);
}
