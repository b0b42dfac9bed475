// BuildExactPiece: the Bullet shape of one piece of a collision model without a
// margin, so that its faces, edges and corners are those of the model, for the
// questions asked of a model placed in the world (traces, extents).
#pragma once

#include "qphysics/collision/physcollide.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btTransform.h>
#include <memory>

// The piece's shape, and where it lies in the model's space (metres). A ball
// is its margin about a point: its surface is that margin out from the point.
std::unique_ptr<btConvexShape> BuildExactPiece(const CPhysCollide::Piece &piece, btTransform &place);
