/*
 * Turns a ragdoll part's meeting with a fluid surface into a list of effects, then plays it.
 * FluidSplashEffects reads the plane from the fluid controller, FluidSplashesFor tests the part
 * and builds the list, and PlayFluidSplashes hands each entry to the matching effect function. The
 * footprint comes from the collision model's reach along two axes lying in the plane. Nothing is
 * kept here between calls, so limiting how often a part splashes is up to the caller.
 */
#include "cl_dll/clientworld/fluidsplash.h"

#include "cl_dll/clienteffects/fx/fxwater.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicscontrollers.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vectormath.h"

#include <cmath>

namespace
{
constexpr float FLUID_SPLASH_MIN_SPEED = 25.0f;
constexpr float FLUID_SPLASH_FULL_SPEED = 150.0f;
constexpr float FLUID_SPLASH_CORNER_JITTER = 32.0f;
constexpr float FLUID_SPLASH_SLIME_PROBE = 2.0f;
constexpr float FLUID_SPLASH_LIGHT_PROBE = 8.0f;
constexpr float FLUID_RIPPLE_SCALE = 1.5f;
constexpr float FLUID_RIPPLE_LIFETIME = 1.5f;
constexpr int FLUID_SPLASH_CORNERS = 4;

// The part's footprint on the surface plane: its centre and half axes.
struct fluidfootprint_t
{
	Vector centre;
	Vector halfTangent;
	Vector halfBinormal;
};

Vector TransformColumn(const Matrix3x4 &transform, int column)
{
	return Vector(transform[0][column], transform[1][column], transform[2][column]);
}

// The column of the transform most nearly along the normal (the first on a tie).
int BestAxisAlong(const Matrix3x4 &transform, const Vector &normal)
{
	int best = 0;
	// Below any absolute dot product, so the first column is taken before the others compete with
	// it.
	float bestDot = -1.0f;
	for (int column = 0; column < 3; ++column)
	{
		// The absolute value makes an axis pointing against the normal count as much as one along
		// it.
		const float dot = std::fabs(DotProduct(TransformColumn(transform, column), normal));
		if (dot > bestDot)
		{
			bestDot = dot;
			best = column;
		}
	}
	return best;
}

// The lowest and highest reach of the object's model along the axis.
void ExtentAlong(const IPhysicsObject &object, const C_BaseEntity &entity, const Vector &axis, float &low,
				 float &high)
{
	IQPhysicsCollision *pCollision = ClientPhysicsSystem().GetCollision();
	const Vector &origin = entity.GetAbsOrigin();
	const QAngle &angles = entity.GetAbsAngles();
	// Without a collision model both ends stay at the origin, so the extent is zero and the
	// footprint shrinks to a point.
	Vector lowPoint = origin;
	Vector highPoint = origin;
	if (pCollision && object.GetCollide())
	{
		// The farthest point along the negated axis is the lowest one along the axis.
		lowPoint = pCollision->CollideGetExtent(object.GetCollide(), origin, angles, -axis);
		highPoint = pCollision->CollideGetExtent(object.GetCollide(), origin, angles, axis);
	}
	low = DotProduct(lowPoint, axis);
	high = DotProduct(highPoint, axis);
}

fluidfootprint_t FootprintOf(const fluidsurface_t &surface, const IPhysicsObject &object, const C_BaseEntity &entity)
{
	const Matrix3x4 &transform = entity.EntityToWorldTransform();
	const Vector &normal = surface.normal;
	// The column nearest the normal is avoided, since a tangent parallel to the normal would make
	// the cross product zero. The remainder wraps the choice: best column 2 gives (2 + 1) % 3 = 0.
	Vector tangent = TransformColumn(transform, (BestAxisAlong(transform, normal) + 1) % 3);
	Vector binormal = CrossProduct(normal, tangent);
	VectorNormalize(binormal);
	// The chosen column may tilt out of the surface; this second cross product gives a tangent
	// that lies in it, square to the binormal.
	tangent = CrossProduct(binormal, normal);
	VectorNormalize(tangent);

	float lowT = 0.0f, highT = 0.0f, lowB = 0.0f, highB = 0.0f;
	ExtentAlong(object, entity, tangent, lowT, highT);
	ExtentAlong(object, entity, binormal, lowB, highB);
	const float centreT = (lowT + highT) * 0.5f;
	const float centreB = (lowB + highB) * 0.5f;
	fluidfootprint_t footprint;
	// The first two terms place the centre along the surface and the last puts it on the plane,
	// which relies on a unit normal.
	footprint.centre = tangent * centreT + binormal * centreB + normal * surface.distance;
	// With a reach from -10 to 30 the middle is 10 and the half axis 20 long.
	footprint.halfTangent = tangent * (highT - centreT);
	footprint.halfBinormal = binormal * (highB - centreB);
	return footprint;
}

Vector CornerOf(const fluidfootprint_t &footprint, int corner)
{
	// In order: -t -b, +t -b, +t +b, -t +b.
	const float signT = (corner == 1 || corner == 2) ? 1.0f : -1.0f;
	// Corner 2 has both signs positive, so it is the centre plus both half axes.
	const float signB = corner >= 2 ? 1.0f : -1.0f;
	return footprint.centre + footprint.halfTangent * signT + footprint.halfBinormal * signB;
}

bool IsSlimeAt(const Vector &centre)
{
	// The probe goes straight down in the world, not along the surface normal. Without an engine
	// trace the answer is false and the fluid counts as water.
	const Vector probe = centre - Vector(0.0f, 0.0f, FLUID_SPLASH_SLIME_PROBE);
	return g_pEngineTrace && (g_pEngineTrace->GetPointContents(probe) & CONTENTS_SLIME) != 0;
}

fluidsplash_t SplashAt(FluidSplashKind_t kind, const Vector &origin, const Vector &normal, float scale)
{
	// Colour, lifetime and alpha stay zero, as PlayFluidSplashes passes them on for ripples only.
	return {kind, origin, normal, scale, Vector(0, 0, 0), 0.0f, 0.0f};
}

fluidsplash_t RippleAt(const Vector &origin, float scale, const Vector &colour, float lifetime, float alpha)
{
	return {FLUID_SPLASH_RIPPLE, origin, Vector(0, 0, 1), scale, colour, lifetime, alpha};
}
} // namespace

std::vector<fluidsplash_t> FluidSplashesFor(const fluidsurface_t &surface, const IPhysicsObject &object,
											const C_BaseEntity &entity)
{
	std::vector<fluidsplash_t> splashes;
	if (!(object.GetGameFlags() & PHYSGAME_RAGDOLL_PART))
		return splashes;
	Vector velocity;
	object.GetVelocity(&velocity, nullptr);
	const float speed = VectorLength(velocity);
	if (speed < FLUID_SPLASH_MIN_SPEED)
		return splashes;

	const fluidfootprint_t footprint = FootprintOf(surface, object, entity);
	const bool bSlime = IsSlimeAt(footprint.centre);
	// Exactly 150 still gives ripples. In water a part at 100 makes five ripples and one at 200
	// five splashes; in slime the slower one makes nothing.
	const bool bSplash = speed > FLUID_SPLASH_FULL_SPEED;
	if (!bSplash && bSlime)
		return splashes;
	const FluidSplashKind_t kind = bSlime ? FLUID_SPLASH_SLIME : FLUID_SPLASH_WATER;
	Vector colour(0, 0, 0);
	float luminosity = 1.0f;
	if (!bSlime)
		SampleSplashLighting(footprint.centre + surface.normal * FLUID_SPLASH_LIGHT_PROBE, &colour, &luminosity);

	if (bSplash)
		splashes.push_back(SplashAt(kind, footprint.centre, surface.normal, EngineRandomFloat(8.0f, 10.0f)));
	else
		splashes.push_back(RippleAt(footprint.centre, FLUID_RIPPLE_SCALE, colour, FLUID_RIPPLE_LIFETIME, luminosity));
	for (int corner = 0; corner < FLUID_SPLASH_CORNERS; ++corner)
	{
		Vector position = CornerOf(footprint, corner);
		// The jitter is in world x and y; z keeps the corner's height.
		position.x += EngineRandomFloat(-FLUID_SPLASH_CORNER_JITTER, FLUID_SPLASH_CORNER_JITTER);
		position.y += EngineRandomFloat(-FLUID_SPLASH_CORNER_JITTER, FLUID_SPLASH_CORNER_JITTER);
		if (bSplash)
		{
			// The corner splashes rise from the centre too.
			splashes.push_back(SplashAt(kind, footprint.centre, surface.normal, EngineRandomFloat(4.0f, 6.0f)));
			continue;
		}
		const float scale = EngineRandomFloat(0.25f, 0.5f);
		splashes.push_back(RippleAt(position, scale, colour, luminosity, EngineRandomFloat(0.5f, 1.0f)));
	}
	return splashes;
}

void PlayFluidSplashes(const std::vector<fluidsplash_t> &splashes)
{
	for (const fluidsplash_t &splash : splashes)
	{
		switch (splash.kind)
		{
		case FLUID_SPLASH_WATER:
			FX_GunshotSplash(splash.origin, splash.normal, splash.scale);
			break;
		case FLUID_SPLASH_SLIME:
			FX_GunshotSlimeSplash(splash.origin, splash.normal, splash.scale);
			break;
		case FLUID_SPLASH_RIPPLE:
			FX_WaterRipple(splash.origin, splash.scale, &splash.colour, splash.lifetime, splash.alpha);
			break;
		}
	}
}

void FluidSplashEffects(IPhysicsFluidController &fluid, const IPhysicsObject &object, const C_BaseEntity &entity)
{
	fluidsurface_t surface;
	fluid.GetSurfacePlane(&surface.normal, &surface.distance);
	PlayFluidSplashes(FluidSplashesFor(surface, object, entity));
}
