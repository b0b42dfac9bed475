// The slide move: the entity moves by its velocity for a time, and each surface
// it hits clips the velocity, up to four bumps and five clip planes.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/movement/movementconstants.h"
#include "dlls/entities/movement/movementconvars.h"
#include "dlls/entities/movement/physicssweep.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/edict.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vectormath.h"

#include <array>

namespace
{
// Each bump is one sweep, so this bounds the cost of a call even when surfaces keep deflecting the
// mover.
constexpr int MAX_BUMPS = 4;
constexpr int MAX_CLIP_PLANES = 5;
} // namespace

// Returns bit 1 for a floor hit and bit 2 for a vertical wall, so 3 means both; slopes in between
// set neither. A start in solid or a hit without an entity returns 4 alone, dropping the bits
// gathered so far. pStepTrace receives the last wall hit.
int CBaseEntity::PhysicsTryMove(float dt, traceresult_t *pStepTrace)
{
	PROFILE_SCOPE("CBaseEntity::PhysicsTryMove");
	Vector velocity = GetAbsVelocity();
	const Vector startVelocity = velocity;
	Vector refVelocity = velocity;
	std::array<Vector, MAX_CLIP_PLANES> planes;
	int planeCount = 0;
	int blocked = 0;
	float timeLeft = dt;
	const unsigned int mask = PhysicsSolidMaskForEntity();

	for (int bump = 0; bump < MAX_BUMPS && velocity != Vector(0, 0, 0); ++bump)
	{
		const Vector end = GetAbsOrigin() + velocity * timeLeft;
		traceresult_t trace;
		Physics_SweepEntity(this, GetAbsOrigin(), end, mask, &trace);
		if (trace.m_bStartSolid)
		{
			SetAbsVelocity(Vector(0, 0, 0));
			return 4;
		}
		if (trace.m_flFraction > 0.0f)
		{
			SetAbsOrigin(trace.m_vecEndPos);
			// Progress was made, so the planes gathered at the previous spot no longer touch the
			// mover and clipping starts afresh from the current velocity.
			refVelocity = velocity;
			planeCount = 0;
		}
		if (trace.m_flFraction == 1.0f)
			break;
		if (!trace.m_pEntity)
		{
			SetAbsVelocity(velocity);
			Warning("PhysicsTryMove: !trace.u.ent");
			return 4;
		}
		const Vector &normal = trace.m_Plane.m_vecNormal;
		if (normal.z > FLOOR_NORMAL_Z)
		{
			blocked |= 1;
			if (CanStandOnEntity(trace.m_pEntity))
			{
				// On new ground the change is stamped with the moment of contact: with dt and
				// timeLeft both 0.1 and a hit at fraction 0.25, that is 0.025 s from now.
				if (trace.m_pEntity != m_hGroundEntity.Get())
					m_flGroundChangeTime = CurrentTime() + (dt - (1.0f - trace.m_flFraction) * timeLeft);
				SetGroundEntity(trace.m_pEntity);
			}
		}
		if (normal.z == 0.0f)
		{
			blocked |= 2;
			if (pStepTrace)
				*pStepTrace = trace;
		}
		PhysicsMutualTouch(trace.m_pEntity, trace);
		// The touch may have removed this entity, so the move ends instead of sweeping again.
		if (IsMarkedForDeletion() || (edict() && edict()->IsFree()))
			break;

		timeLeft -= timeLeft * trace.m_flFraction;
		if (planeCount >= MAX_CLIP_PLANES)
		{
			SetAbsVelocity(Vector(0, 0, 0));
			return blocked;
		}
		planes[planeCount++] = normal;

		if (m_MoveType == MOVETYPE_WALKING && (!(m_fFlags & FL_GROUNDED) || m_flFriction != 1.0f))
		{
			// Floor clips are stored back into refVelocity and build on each other, while other
			// clips leave it alone. With sv_bounce 1 and friction 0.5 the overbounce is 1.5.
			Vector clipped = refVelocity;
			for (int i = 0; i < planeCount; ++i)
			{
				if (planes[i].z > FLOOR_NORMAL_Z)
				{
					PhysicsClipToPlane(refVelocity, planes[i], clipped, 1.0f);
					refVelocity = clipped;
				}
				else
				{
					PhysicsClipToPlane(refVelocity, planes[i], clipped,
									   1.0f + sv_bounce.GetFloat() * (1.0f - m_flFriction));
				}
			}
			velocity = refVelocity = clipped;
			continue;
		}

		int plane = 0;
		for (; plane < planeCount; ++plane)
		{
			Vector clipped;
			PhysicsClipToPlane(refVelocity, planes[plane], clipped, 1.0f);
			int other = 0;
			// A clip is accepted only if it does not lead back into another plane held at this
			// spot.
			while (other < planeCount && (other == plane || DotProduct(clipped, planes[other]) >= 0.0f))
				++other;
			if (other == planeCount)
			{
				velocity = clipped;
				break;
			}
		}
		if (plane == planeCount)
		{
			// No single clip works. With two planes the way left is along the line where they
			// meet; with more, the move ends and the current velocity is kept.
			if (planeCount != 2)
			{
				SetAbsVelocity(velocity);
				return blocked;
			}
			const Vector crease = CrossProduct(planes[0], planes[1]);
			velocity = crease * DotProduct(crease, velocity);
		}
		// Stops a mover that has been turned square to or against its starting direction, so it
		// does not jitter in corners.
		if (DotProduct(velocity, startVelocity) <= 0.0f)
		{
			SetAbsVelocity(Vector(0, 0, 0));
			return blocked;
		}
	}
	SetAbsVelocity(velocity);
	return blocked;
}
