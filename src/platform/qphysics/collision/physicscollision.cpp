/*
 * Checks what callers pass in, builds models from it and forwards questions about them. The
 * creating methods return a heap-allocated model that the caller owns until it goes to
 * DestroyCollide, or null after a warning when the input is refused. The queries on volume, mass
 * centre and bounds accept a null model and answer with zero or the given origin.
 */
#include "qphysics/collision/physicscollision.h"

#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "qphysics/collision/collideextent.h"
#include "qphysics/collision/collidetrace.h"
#include "qphysics/collision/physcollide.h"

CPhysCollide *CPhysicsCollision::BBoxToCollide(const Vector &mins, const Vector &maxs)
{
	// Checked here because AddBox takes its corners unchecked.
	if (!IsCollideCoordinate(mins) || !IsCollideCoordinate(maxs))
	{
		Warning("qphysics: a box with a non-finite corner, or one farther than %g, is refused\n",
				PHYSCOLLIDE_FARTHEST);
		return nullptr;
	}
	auto *pCollide = new CPhysCollide;
	pCollide->AddBox(mins, maxs);
	return pCollide;
}

CPhysCollide *CPhysicsCollision::SphereToCollide(float radius)
{
	// Written as a negated range so that a NaN, which fails both comparisons, is refused too.
	if (!(radius > 0.0f && radius <= PHYSCOLLIDE_FARTHEST))
	{
		Warning("qphysics: a ball of radius %g is refused\n", radius);
		return nullptr;
	}
	auto *pCollide = new CPhysCollide;
	pCollide->AddSphere(radius);
	return pCollide;
}

CPhysCollide *CPhysicsCollision::ConvexHullToCollide(const Vector *pPoints, int pointCount)
{
	convexpiece_t piece;
	piece.pPoints = pPoints;
	piece.pointCount = pointCount;
	return ConvexPiecesToCollide(&piece, 1);
}

CPhysCollide *CPhysicsCollision::ConvexPiecesToCollide(const convexpiece_t *pPieces, int pieceCount)
{
	auto *pCollide = new CPhysCollide;
	// A null array skips the loop, leaving an empty model that is refused below.
	for (int i = 0; pPieces && i < pieceCount; ++i)
	{
		// One bad piece does not spoil the model: of three pieces with one flat, two remain.
		// Material 0 leaves the faces the body's own surface.
		if (!pCollide->AddHull(pPieces[i].pPoints, pPieces[i].pointCount, pPieces[i].boneIndex, 0))
			DevMsg("qphysics: convex piece %d spans no volume and is left out\n", i);
	}
	if (!pCollide->IsEmpty())
		return pCollide;
	Warning("qphysics: a collision model without a convex piece is refused\n");
	delete pCollide;
	return nullptr;
}

void CPhysicsCollision::DestroyCollide(CPhysCollide *pCollide)
{
	delete pCollide;
}

float CPhysicsCollision::CollideVolume(const CPhysCollide *pCollide)
{
	return pCollide ? pCollide->Volume() : 0.0f;
}

Vector CPhysicsCollision::CollideMassCenter(const CPhysCollide *pCollide)
{
	return pCollide ? pCollide->MassCenter() : Vector(0.0f, 0.0f, 0.0f);
}

void CPhysicsCollision::CollideGetAABB(Vector *pMins, Vector *pMaxs, const CPhysCollide *pCollide,
									   const Vector &origin, const QAngle &angles)
{
	Vector mins = origin, maxs = origin;
	if (pCollide && !pCollide->IsEmpty())
	{
		Vector localMins, localMaxs;
		pCollide->GetBounds(localMins, localMaxs);
		Matrix3x4 toWorld;
		AnglesOriginToMatrix3x4(angles, origin, toWorld);
		// The model's whole box is turned, not each piece, so for a turned model the answer can be
		// larger than the pieces need.
		TransformBox(toWorld, localMins, localMaxs, mins, maxs);
	}
	// Either output may be null when the caller wants just the other.
	if (pMins)
		*pMins = mins;
	if (pMaxs)
		*pMaxs = maxs;
}

Vector CPhysicsCollision::CollideGetExtent(const CPhysCollide *pCollide, const Vector &collideOrigin,
										  const QAngle &collideAngles, const Vector &direction)
{
	return CollideExtent(pCollide, collideOrigin, collideAngles, direction);
}

void CPhysicsCollision::TraceBox(const raydesc_t &ray, const CPhysCollide *pCollide, const Vector &collideOrigin,
								 const QAngle &collideAngles, traceresult_t &trace)
{
	TraceCollide(ray, pCollide, collideOrigin, collideAngles, trace);
}
