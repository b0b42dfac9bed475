/*
 * Chooses a magnet for an entity and computes its pull. FindBestMagnet walks the entity list and
 * ranks untargeted magnets by DistToPoint, and GetForceVector then gives the chosen magnet's force
 * on the entity. Both measure from the centre of the entity's bounds.
 */
#include "dlls/physics/constraints/ragdollmagnet.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/distance.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/planes.h"

#include <cmath>
#include <cstring>
#include <limits>

ConVar ai_debug_ragdoll_magnets("ai_debug_ragdoll_magnets", "0");

ENTITY_FACTORY(phys_ragdollmagnet, CRagdollMagnet);

DATADESC_BEGIN(CRagdollMagnet)
	DATADESC_KEY(m_bDisabled, FIELD_BOOLEAN, "StartDisabled"),
	DATADESC_KEY(m_radius, FIELD_FLOAT, "radius"),
	DATADESC_KEY(m_force, FIELD_FLOAT, "force"),
	DATADESC_KEY(m_axis, FIELD_VECTOR, "axis"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
DATADESC_END(CRagdollMagnet)

float CRagdollMagnet::DistToPoint(const Vector &point)
{
	const Vector origin = GetAbsOrigin();
	if (!IsBarMagnet())
		return (origin - point).Length();

	Vector axis = GetAxisVector();
	VectorNormalize(axis);
	Plane start, end;
	// The two end planes face each other, so a point between the ends is in front of both. The
	// largest float returned otherwise can't pass the strict comparison in FindBestMagnet, which
	// rules the magnet out.
	start.Init(axis, origin);
	end.Init(-axis, m_axis);
	if (start.DistanceTo(point) < 0.0f || end.DistanceTo(point) < 0.0f)
		return std::numeric_limits<float>::max();

	Vector right, up;
	BasisFromForward(axis, right, up);
	Plane side, top;
	side.Init(right, origin);
	top.Init(up, origin);
	// Taking the larger distance gives the bar a square cross-section: offsets of 3 and 4 count as
	// 4, not 5.
	return std::fmax(std::fabs(side.DistanceTo(point)), std::fabs(top.DistanceTo(point)));
}

CRagdollMagnet *CRagdollMagnet::FindBestMagnet(CBaseEntity *pEntity)
{
	CRagdollMagnet *pBest = nullptr;
	float bestDist = std::numeric_limits<float>::max();
	const Vector centre = pEntity->WorldSpaceCenter();
	const char *pszName = STRING(pEntity->GetEntityName());
	for (CBaseEntity *pFound = gEntList.FindEntityByClassname(nullptr, "phys_ragdollmagnet"); pFound;
		 pFound = gEntList.FindEntityByClassname(pFound, "phys_ragdollmagnet"))
	{
		auto *pMagnet = dynamic_cast<CRagdollMagnet *>(pFound);
		if (!pMagnet || !pMagnet->IsEnabled())
			continue;
		const char *pszTarget = STRING(pMagnet->m_target);
		// A magnet with a target serves that name alone: a match wins at once, whatever its
		// distance or radius, and a mismatch is skipped.
		if (pszTarget && pszTarget[0])
		{
			if (pszName && std::strcmp(pszTarget, pszName) == 0)
				return pMagnet;
			continue;
		}
		const float dist = pMagnet->DistToPoint(centre);
		// The radius itself still counts as inside, and of equally near magnets the first in the
		// list stays.
		if (dist < bestDist && dist <= pMagnet->m_radius)
		{
			bestDist = dist;
			pBest = pMagnet;
		}
	}
	return pBest;
}

Vector CRagdollMagnet::GetForceVector(CBaseEntity *pEntity)
{
	const Vector centre = pEntity->WorldSpaceCenter();
	Vector target = GetAbsOrigin();
	// Past either end of the bar the nearest point is that end, which matters for a targeted
	// magnet chosen without a distance test.
	if (IsBarMagnet())
		ClosestPointOnSegment(centre, GetAbsOrigin(), m_axis, target);
	Vector direction = target - centre;
	VectorNormalize(direction);
	// The strength doesn't fall off with distance; the radius matters for the choice alone.
	const Vector force = direction * m_force;

	IPhysicsObject *pObject = pEntity->GetPhysicsObject();
	if (ai_debug_ragdoll_magnets.GetInt() != 0 && pObject && pObject->GetMass() > 0.0f)
		Msg("Ragdoll magnet adding %f inches/sec to %s\n", m_force / pObject->GetMass(), pEntity->GetClassname());
	return force;
}
