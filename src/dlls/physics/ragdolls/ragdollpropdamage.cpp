// A ragdoll prop's traces and damage: rays and boxes are answered against its
// elements' shapes, a hit element takes the damage's push, and the damage may
// go on to another entity.
#include "dlls/physics/ragdolls/ragdollprop.h"

#include "dlls/physics/physicssupport.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
// The damage bit that marks damage a ragdoll passes on.
constexpr int RAGDOLLDAMAGE_FORWARDED = 0x00400000;
// The longest chain of ragdolls one hit is handed along.
constexpr int RAGDOLLDAMAGE_MOST_FORWARDS = 16;
} // namespace

bool CRagdollProp::TestCollision(const raydesc_t &ray, unsigned int, traceresult_t &trace)
{
	if (!GetStudioHeader())
		return false;
	trace.m_flFraction = 1.0f;
	for (int i = 0; i < m_ragdoll.listCount; ++i)
	{
		IPhysicsObject *pObject = m_ragdoll.list[i].pObject;
		if (!pObject)
		{
			DevWarning("Bogus object in Ragdoll Prop's ragdoll list!\n");
			continue;
		}
		const CPhysCollide *pShape = pObject->GetCollide();
		if (!pShape || !physcollision)
			continue;
		Vector origin;
		QAngle angles;
		pObject->GetPosition(&origin, &angles);
		traceresult_t elementTrace;
		physcollision->TraceBox(ray, pShape, origin, angles, elementTrace);
		if (elementTrace.m_flFraction >= trace.m_flFraction)
			continue;
		trace = elementTrace;
		trace.m_nPhysicsBone = static_cast<short>(i);
		trace.m_nSurfaceProps = static_cast<short>(pObject->GetMaterialIndex());
	}
	return trace.m_flFraction < 1.0f;
}

void CRagdollProp::TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace)
{
	if (pTrace && pTrace->m_nPhysicsBone >= 0 && pTrace->m_nPhysicsBone < m_ragdoll.listCount &&
		m_ragdoll.list[pTrace->m_nPhysicsBone].pObject)
		UseElementAsPhysicsObject(pTrace->m_nPhysicsBone);
	BaseClass::TraceAttack(info, direction, pTrace);
}

int CRagdollProp::OnTakeDamage(const CTakeDamageInfo &info)
{
	// Ragdolls may hand damage on along a chain; one that comes back round a
	// ring, or goes on too long, is taken where it stands.
	static int s_nForwards = 0;
	CBaseEntity *pTarget = m_hDamageEntity.Get();
	if (!pTarget || pTarget == this || s_nForwards >= RAGDOLLDAMAGE_MOST_FORWARDS)
		return BaseClass::OnTakeDamage(info);
	CTakeDamageInfo forwarded = info;
	forwarded.SetDamageType(info.GetDamageType() | RAGDOLLDAMAGE_FORWARDED);
	++s_nForwards;
	const int result = pTarget->OnTakeDamage(forwarded);
	--s_nForwards;
	return result;
}

void CRagdollProp::SetDamageForwardTarget(CBaseEntity *pTarget)
{
	m_hDamageEntity = pTarget;
	SetTakeDamage(pTarget ? pTarget->m_takedamage : 1);
}
