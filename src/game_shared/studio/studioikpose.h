// Matrix and pose steps the IK state shares between goals, chains and locks.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

struct StudioBoneSet_t;
struct StudioHeader_t;

Vector IKMatrixOrigin(const Matrix3x4 &m);
Matrix3x4 IKPoseMatrix(const Quaternion &q, const Vector &pos);
void IKSplitMatrix(const Matrix3x4 &m, Quaternion &q, Vector &pos);
Quaternion IKInverse(const Quaternion &q);
// The local pose of a bone from its world matrix and its parent's.
void IKStoreLocalPose(const StudioHeader_t &model, int nBone, const Matrix3x4 *boneToWorld, const Matrix3x4 &rootToWorld,
					  Vector *pos, Quaternion *q);
// The world matrices of a chain's three links and of their parents, each
// bone built once: a chain's links need not descend from one another.
void IKComputeChainMatrices(const StudioHeader_t &model, int nChain, const Matrix3x4 &rootToWorld, const Vector *pos,
							const Quaternion *q, Matrix3x4 *boneToWorld, StudioBoneSet_t &computed);
