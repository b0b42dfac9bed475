// IQPhysicsCollision, "QPhysicsCollision007": the physics library's collision
// models (CPhysCollide) and the questions asked of them.
#pragma once

#include "interfaces/iqphysicscollisionset.h"
#include "ostrum1/mathlib/vector.h"

#define QPHYSICSCOLLISION_INTERFACE_VERSION "QPhysicsCollision007"

class CPhysCollide;
class IQPhysicsKeyParser;
struct raydesc_t;
struct traceresult_t;

// One convex piece of a solid: its points in inches, in the model's space, and
// the bone it moves with.
struct convexpiece_t
{
	const Vector *pPoints = nullptr;
	int pointCount = 0;
	int boneIndex = 0;
};

class IQPhysicsCollision
{
public:
	// A model of the box; destroyed with DestroyCollide.
	virtual CPhysCollide *BBoxToCollide(const Vector &mins, const Vector &maxs) = 0;
	// A ball of the radius (inches) about the model's origin.
	virtual CPhysCollide *SphereToCollide(float radius) = 0;
	// The convex hull of the points; null for fewer than four or non-finite points.
	virtual CPhysCollide *ConvexHullToCollide(const Vector *pPoints, int pointCount) = 0;
	// A solid of convex pieces (a model's parsed collision text); null when no
	// piece has a hull.
	virtual CPhysCollide *ConvexPiecesToCollide(const convexpiece_t *pPieces, int pieceCount) = 0;
	virtual void DestroyCollide(CPhysCollide *pCollide) = 0;
	// Cubic inches inside the model, and its centre of mass (even density) in
	// its own space.
	virtual float CollideVolume(const CPhysCollide *pCollide) = 0;
	virtual Vector CollideMassCenter(const CPhysCollide *pCollide) = 0;
	// The world-space axis-aligned box of a model placed at the origin with the
	// angles; a null model gives an empty box at the origin.
	virtual void CollideGetAABB(Vector *pMins, Vector *pMaxs, const CPhysCollide *pCollide, const Vector &origin,
								const QAngle &angles) = 0;
	// The world-space point of a model placed at the origin with the angles that
	// lies farthest along the direction (of any length), the farthest over its
	// pieces. A null model or a zero direction gives the origin.
	virtual Vector CollideGetExtent(const CPhysCollide *pCollide, const Vector &collideOrigin,
									const QAngle &collideAngles, const Vector &direction) = 0;
	// Sweeps the ray (a line, or its box along the world's axes) against the
	// model placed at the origin with the angles, and fills the trace as the
	// engine fills its own: positions of the caller's start point, the fraction
	// at which the nearest piece is met and the plane of that piece's surface
	// there, or fraction 0 for a start inside a piece (all solid when the piece
	// holds the whole sweep). A null model is missed.
	virtual void TraceBox(const raydesc_t &ray, const CPhysCollide *pCollide, const Vector &collideOrigin,
						  const QAngle &collideAngles, traceresult_t &trace) = 0;

	// Collision sets of models and the key parser over a text
	// The set kept under the model's name: made from the collision text on the
	// first call, the same set on later ones. Null when the text holds no solid
	// (its faults are reported) or neither name nor text is given.
	virtual CPhysCollisionSet *GetModelCollisionSet(const char *pModelName, const char *pCollisionText) = 0;
	// The set kept under the name, or null.
	virtual CPhysCollisionSet *FindModelCollisionSet(const char *pModelName) = 0;
	// A set kept by nobody (destroyed with DestroyCollisionSet); the name is for
	// messages. Null when the text holds no solid.
	virtual CPhysCollisionSet *CreateCollisionSet(const char *pCollisionText, const char *pName) = 0;
	virtual void DestroyCollisionSet(CPhysCollisionSet *pSet) = 0;
	// Destroys every kept set (a level ends); unkept sets stay.
	virtual void DestroyAllModelCollisionSets() = 0;
	// Solids in the order written; a null set has none.
	virtual int CollisionSetSolidCount(const CPhysCollisionSet *pSet) = 0;
	// The collision model and the solid index of the n-th solid; null and -1 out of range.
	virtual const CPhysCollide *CollisionSetSolid(const CPhysCollisionSet *pSet, int solid) = 0;
	virtual int CollisionSetSolidIndex(const CPhysCollisionSet *pSet, int solid) = 0;
	// The collision model of the solid with the index, or null.
	virtual const CPhysCollide *CollisionSetFindSolid(const CPhysCollisionSet *pSet, int index) = 0;
	// The whole collision text, for the key parser; empty for a null set.
	virtual const char *CollisionSetText(const CPhysCollisionSet *pSet) = 0;
	// A key parser over the text (the name is for messages); destroyed with
	// DestroyKeyParser. A null text reads as empty.
	virtual IQPhysicsKeyParser *CreateKeyParser(const char *pText, const char *pName) = 0;
	virtual void DestroyKeyParser(IQPhysicsKeyParser *pParser) = 0;

protected:
	~IQPhysicsCollision() = default;
};
