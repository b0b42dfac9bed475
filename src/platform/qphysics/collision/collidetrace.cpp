#include "qphysics/collision/collidetrace.h"

#include "interfaces/contents.h"
#include "ostrum1/mathlib/boxtrace.h"
#include "qphysics/collision/exactpiece.h"
#include "qphysics/collision/physcollide.h"
#include "qphysics/environment/units.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <memory>

namespace
{
// A start less than this far inside a piece (metres, about a hundredth of an
// inch: the rounding of positions at the edge of a level) only touches it, so
// that a trace from where another stopped may move along or away from it.
constexpr btScalar COLLIDETRACE_TOUCH = 0.00025f;
// Bullet's cast stops within a millimetre of what it meets; a piece whose
// bounds stay farther than this from the sweep's is passed over.
constexpr btScalar COLLIDETRACE_SLACK = 0.001f;

// The trace's box along the world's axes without a margin, or a point for a line.
std::unique_ptr<btConvexShape> BuildSweptShape(const raydesc_t &ray)
{
	if (ray.m_bIsRay)
		return std::make_unique<btSphereShape>(0.0f);
	auto pBox = std::make_unique<btBoxShape>(InchesToMetres(ray.m_vecExtents));
	pBox->setMargin(0.0f);
	return pBox;
}

// How far apart two placed shapes are in metres, negative as deep as they
// overlap. GJK fails when the shapes' cores touch or overlap too closely to
// tell; the cores are then taken as meeting.
btScalar SignedGap(const btConvexShape &first, const btTransform &firstPlace, const btConvexShape &second,
				   const btTransform &secondPlace)
{
	btGjkEpaSolver2::sResults results;
	const btVector3 guess = secondPlace.getOrigin() - firstPlace.getOrigin();
	const btScalar cores =
		btGjkEpaSolver2::SignedDistance(&first, firstPlace, &second, secondPlace, guess, results) ? results.distance : 0;
	return cores - first.getMargin() - second.getMargin();
}

// Where the swept shape, moved from `from` to `to`, first touches the piece.
bool CastAgainstPiece(const btConvexShape &swept, const btTransform &from, const btTransform &to,
					  const btConvexShape &piece, const btTransform &place, btConvexCast::CastResult &result)
{
	btVoronoiSimplexSolver simplex;
	btGjkEpaPenetrationDepthSolver depth;
	btContinuousConvexCollision cast(&swept, &piece, &simplex, &depth);
	return cast.calcTimeOfImpact(from, to, place, place, result);
}

// What the sweep met over all pieces: the nearest touch, and the pieces it
// started inside.
struct CollideClip_t
{
	bool m_bHit = false;
	btScalar m_flFraction = 1;
	btVector3 m_vecNormal{0, 0, 0};
	btVector3 m_vecPoint{0, 0, 0};
	bool m_bStartSolid = false;
	bool m_bAllSolid = false;
	btScalar m_flFractionLeftSolid = 0;
};

// The sweep against one piece. Started inside, it leaves where the sweep run
// backwards from its end meets the piece, unless its end is inside too.
void ClipPiece(const btConvexShape &swept, const btTransform &from, const btTransform &to, const btConvexShape &piece,
			   const btTransform &place, CollideClip_t &clip)
{
	if (SignedGap(swept, from, piece, place) < -COLLIDETRACE_TOUCH)
	{
		clip.m_bStartSolid = true;
		btConvexCast::CastResult back;
		if (SignedGap(swept, to, piece, place) < -COLLIDETRACE_TOUCH)
		{
			clip.m_bAllSolid = true;
			clip.m_flFractionLeftSolid = 1;
		}
		else if (CastAgainstPiece(swept, to, from, piece, place, back))
			clip.m_flFractionLeftSolid = std::max(clip.m_flFractionLeftSolid, 1 - back.m_fraction);
		return;
	}
	btConvexCast::CastResult result;
	if (CastAgainstPiece(swept, from, to, piece, place, result) && result.m_fraction < clip.m_flFraction)
	{
		clip.m_bHit = true;
		clip.m_flFraction = result.m_fraction;
		clip.m_vecNormal = result.m_normal;
		clip.m_vecNormal.safeNormalize();
		clip.m_vecPoint = result.m_hitPoint;
	}
}
} // namespace

void TraceCollide(const raydesc_t &ray, const CPhysCollide *pCollide, const Vector &origin, const QAngle &angles,
				  traceresult_t &trace)
{
	trace = traceresult_t();
	trace.m_vecStartPos = ray.m_vecStart + ray.m_vecStartOffset;
	trace.m_vecEndPos = trace.m_vecStartPos + ray.m_vecDelta;
	trace.m_flFraction = 1.0f;
	if (!pCollide)
		return;

	const std::unique_ptr<btConvexShape> pSwept = BuildSweptShape(ray);
	btTransform from, to;
	from.setIdentity();
	from.setOrigin(InchesToMetres(ray.m_vecStart));
	to.setIdentity();
	to.setOrigin(InchesToMetres(ray.m_vecStart + ray.m_vecDelta));
	btVector3 sweepMins, sweepMaxs, endMins, endMaxs;
	pSwept->getAabb(from, sweepMins, sweepMaxs);
	pSwept->getAabb(to, endMins, endMaxs);
	const btVector3 slack(COLLIDETRACE_SLACK, COLLIDETRACE_SLACK, COLLIDETRACE_SLACK);
	sweepMins.setMin(endMins);
	sweepMaxs.setMax(endMaxs);
	sweepMins -= slack;
	sweepMaxs += slack;

	const btTransform modelPlace = PlacementToTransform(origin, angles);
	CollideClip_t clip;
	for (const CPhysCollide::Piece &piece : pCollide->Pieces())
	{
		btTransform place;
		const std::unique_ptr<btConvexShape> pPiece = BuildExactPiece(piece, place);
		place = modelPlace * place;
		btVector3 pieceMins, pieceMaxs;
		pPiece->getAabb(place, pieceMins, pieceMaxs);
		if (TestAabbAgainstAabb2(sweepMins, sweepMaxs, pieceMins, pieceMaxs))
			ClipPiece(*pSwept, from, to, *pPiece, place, clip);
		if (clip.m_bAllSolid)
			break;
	}

	if (clip.m_bStartSolid)
	{
		// As against the engine's entities: a start inside stops the trace there.
		trace.m_bStartSolid = true;
		trace.m_bAllSolid = clip.m_bAllSolid;
		trace.m_flFractionLeftSolid = clip.m_flFractionLeftSolid;
		trace.m_flFraction = 0.0f;
		trace.m_vecEndPos = trace.m_vecStartPos;
		trace.m_nContents = CONTENTS_SOLID;
		return;
	}
	if (!clip.m_bHit)
		return;
	trace.m_flFraction = clip.m_flFraction;
	trace.m_vecEndPos = trace.m_vecStartPos + ray.m_vecDelta * clip.m_flFraction;
	trace.m_nContents = CONTENTS_SOLID;
	// The plane of the piece's own surface where the sweep touched it.
	const Vector normal = FromBulletDirection(clip.m_vecNormal);
	SetTracePlane(trace.m_Plane, normal, normal.Dot(MetresToInches(clip.m_vecPoint)), PLANE_TYPE_GENERAL);
}
