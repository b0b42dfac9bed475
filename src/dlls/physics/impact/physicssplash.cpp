/*
 * Works out how large a splash an object makes on a fluid's surface and plays the matching effect.
 * The surface plane and the object's collision model give a rectangular footprint; its area, the
 * mass and the squared speed along the plane's normal give the size. The entity is offered the
 * splash first and can take it over, and only otherwise does the size choose between splash,
 * ripple and nothing. The geometry relies on the plane's normal having unit length.
 */
#include "dlls/physics/impact/physicssplash.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/impact/physicsimpactdamage.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/effectdispatch.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicscontrollers.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float SPLASH_SIZE_FACTOR = 4e-09f;
constexpr float SPLASH_SIZE_MAX = 50.0f;
constexpr float SPLASH_WIDE_AREA = 500.0f;
constexpr float SPLASH_SCALE_FACTOR = 0.20141f;
constexpr float SPLASH_SCALE_BASE = 8.0f;
constexpr float SPLASH_CORNER_JITTER = 4.0f;
// The water type bit of slime, and the effect flag that marks a slime splash.
constexpr int SPLASH_WATER_SLIME = 0x10;
constexpr int SPLASH_FLAG_SLIME = 0x1;

// The object's footprint on the fluid's surface: its centre on the plane and
// its half-widths along the plane's two axes.
struct splashfootprint_t
{
	Vector centre;
	Vector axisA;
	Vector axisB;
	float halfWidthA;
	float halfWidthB;
};

// The point of the object's collision model farthest along the direction,
// placed where the object is.
Vector SplashExtent(const IPhysicsObject *pObject, const Vector &direction)
{
	// Without the collision interface every direction answers the same origin, so the footprint
	// has zero width, the size is 0 and no effect plays.
	Vector origin;
	QAngle angles;
	pObject->GetPosition(&origin, &angles);
	if (!physcollision)
		return origin;
	return physcollision->CollideGetExtent(pObject->GetCollide(), origin, angles, direction);
}

splashfootprint_t SplashFootprint(const IPhysicsObject *pObject, CBaseEntity *pEntity, const Vector &normal,
								  float distance)
{
	const Matrix3x4 &frame = pEntity->EntityToWorldTransform();
	int aligned = 0;
	// Starting below any absolute dot product makes the first axis a candidate at once, so aligned
	// is set by comparison even when its dot is 0.
	float bestDot = -1.0f;
	for (int axis = 0; axis < 3; ++axis)
	{
		const float dot = std::fabs(DotProduct(Vector(frame[0][axis], frame[1][axis], frame[2][axis]), normal));
		if (dot > bestDot)
		{
			bestDot = dot;
			aligned = axis;
		}
	}
	// An axis other than the one nearest the normal is at least 45 degrees away from it, so the
	// cross product below cannot shrink to zero and normalizing it is sound. The modulo wraps axis
	// 2 round to 0.
	const int next = (aligned + 1) % 3;
	splashfootprint_t footprint;
	footprint.axisA = CrossProduct(normal, Vector(frame[0][next], frame[1][next], frame[2][next]));
	VectorNormalize(footprint.axisA);
	footprint.axisB = CrossProduct(normal, footprint.axisA);
	VectorNormalize(footprint.axisB);

	// Projecting the farthest points both ways onto an axis gives the object's span there: from 10
	// to 30 means a half-width of 10 and a middle of 20.
	const float lowA = DotProduct(SplashExtent(pObject, -footprint.axisA), footprint.axisA);
	const float highA = DotProduct(SplashExtent(pObject, footprint.axisA), footprint.axisA);
	const float lowB = DotProduct(SplashExtent(pObject, -footprint.axisB), footprint.axisB);
	const float highB = DotProduct(SplashExtent(pObject, footprint.axisB), footprint.axisB);
	footprint.halfWidthA = (highA - lowA) * 0.5f;
	footprint.halfWidthB = (highB - lowB) * 0.5f;
	// The two axes and the normal are perpendicular unit vectors, so adding the three components
	// rebuilds a world position, with the last one putting it on the surface.
	footprint.centre = footprint.axisA * ((highA + lowA) * 0.5f) + footprint.axisB * ((highB + lowB) * 0.5f) +
					   normal * distance;
	return footprint;
}

// Bit 0 of the corner picks the side along axis A and bit 1 the side along axis B, so 0 to 3 name
// four different corners.
Vector SplashCorner(const splashfootprint_t &footprint, int corner)
{
	const float signA = (corner & 1) ? 1.0f : -1.0f;
	const float signB = (corner & 2) ? 1.0f : -1.0f;
	return footprint.centre + footprint.axisA * (signA * footprint.halfWidthA) +
		   footprint.axisB * (signB * footprint.halfWidthB);
}

// Squaring the speed makes leaving the fluid count like entering it. A mass of 100 at speed 300
// with half-widths of 10 gives 100 x 90000 x 100 x 4e-09 = 3.6.
float SplashSize(const IPhysicsObject *pObject, const splashfootprint_t &footprint, float speed)
{
	const float size = pObject->GetMass() * speed * speed * footprint.halfWidthA * footprint.halfWidthB *
					   SPLASH_SIZE_FACTOR;
	return std::clamp(size, 0.0f, SPLASH_SIZE_MAX);
}

void PlaySplashEffects(const char *pszEffect, const splashfootprint_t &footprint, const Vector &normal, float size,
					   CBaseEntity *pEntity)
{
	// The scale starts at 8 for a size of 0.35 and reaches about 18 at the maximum of 50; a
	// ripple, being smaller, falls slightly below 8.
	const float baseScale = (size - PHYSICS_SPLASH_MIN_SIZE) * SPLASH_SCALE_FACTOR + SPLASH_SCALE_BASE;
	CEffectData data;
	data.m_vOrigin = footprint.centre;
	data.m_vNormal = normal;
	VectorToAngles(normal, data.m_vAngles);
	data.m_flScale = baseScale + EngineRandomFloat(0.0f, 2.0f);
	if (pEntity->m_nWaterType & SPLASH_WATER_SLIME)
		data.m_fFlags |= SPLASH_FLAG_SLIME;
	DispatchEffect(pszEffect, data);

	// The product of half-widths is a quarter of the rectangle's area, so 25 by 25 gives 625 and
	// earns extra effects, while 20 by 20 gives 400 and stops here.
	if (footprint.halfWidthA * footprint.halfWidthB <= SPLASH_WIDE_AREA)
		return;
	const int extra = EngineRandomInt(1, 4);
	for (int corner = 0; corner < extra; ++corner)
	{
		// The data is reused, so normal, angles and the slime flag carry over; only place and
		// scale change.
		data.m_vOrigin = SplashCorner(footprint, corner);
		data.m_vOrigin.x += EngineRandomFloat(-SPLASH_CORNER_JITTER, SPLASH_CORNER_JITTER);
		data.m_vOrigin.y += EngineRandomFloat(-SPLASH_CORNER_JITTER, SPLASH_CORNER_JITTER);
		data.m_flScale = baseScale + EngineRandomFloat(-3.0f, 1.0f);
		DispatchEffect(pszEffect, data);
	}
}
} // namespace

void PhysicsSplash(IPhysicsFluidController *pFluid, IPhysicsObject *pObject, CBaseEntity *pEntity)
{
	if (!pFluid || !pObject || !pEntity)
		return;
	Vector normal;
	float distance = 0.0f;
	pFluid->GetSurfacePlane(&normal, &distance);
	const splashfootprint_t footprint = SplashFootprint(pObject, pEntity, normal, distance);
	if (pObject->GetGameFlags() & PHYSGAME_RAGDOLL_PART)
		return;

	Vector velocity;
	pObject->GetVelocity(&velocity, nullptr);
	// Positive when moving against the normal, into the surface, and negative when leaving; the
	// entity's handler receives this sign.
	const float speed = -DotProduct(velocity, normal);
	const float size = SplashSize(pObject, footprint, speed);
	// The entity is asked at every size, even one too small for a ripple, and answering true
	// suppresses the effects.
	if (pEntity->HandlePhysicsSplash(footprint.centre, normal, speed, size))
		return;
	if (size > PHYSICS_SPLASH_MIN_SIZE)
		PlaySplashEffects("watersplash", footprint, normal, size, pEntity);
	else if (size > PHYSICS_RIPPLE_MIN_SIZE)
		PlaySplashEffects("waterripple", footprint, normal, size, pEntity);
}
