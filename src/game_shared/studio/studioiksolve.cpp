// The two-bone solver: bends thigh and knee so the foot reaches a target, the
// knee bending toward a direction.
#include "game_shared/studio/studioik.h"

#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

namespace
{
// The solver keeps the foot just short of full stretch and just outside full fold, where the
// triangle of the two bones would go flat.
constexpr float REACH_LIMIT = 0.9998f;
constexpr float FOLD_LIMIT = 1.05f;
// Puts the knee target far out along the knee direction, so that the direction outweighs the knee
// position in choosing the bend plane.
constexpr float KNEE_TARGET_SCALE = 100.0f;

Vector Origin(const Matrix3x4 &m)
{
	return Vector(m[0][3], m[1][3], m[2][3]);
}

void SetOrigin(Matrix3x4 &m, const Vector &origin)
{
	m[0][3] = origin.x;
	m[1][3] = origin.y;
	m[2][3] = origin.z;
}

// Turns the matrix's x column along the direction, keeping its origin.
void AimAlong(Matrix3x4 &m, const Vector &direction)
{
	Vector x = direction;
	VectorNormalize(x);
	Vector oldZ;
	GetMatrixColumn(m, 2, oldZ);
	// Building y from the old z keeps the roll about x close to what it was. The second cross
	// product then makes z square to both.
	Vector y = CrossProduct(oldZ, x);
	VectorNormalize(y);
	const Vector z = CrossProduct(x, y);
	SetMatrixColumn(x, 0, m);
	SetMatrixColumn(y, 1, m);
	SetMatrixColumn(z, 2, m);
}

// The knee's offset from the thigh for a foot at F from the thigh; false when
// the two bones cannot meet.
bool SolveTwoBones(const Vector &F, const Vector &kneeTarget, float l1, float l2, Vector &knee)
{
	const float r = F.Length();
	if (r <= 0.0f)
		return false;
	const Vector x = F * (1.0f / r);
	// Only the part across the thigh-foot line matters for the bend. If nothing is left, the
	// target lies on that line and the bend plane is undefined.
	Vector y = kneeTarget - x * DotProduct(kneeTarget, x);
	if (VectorNormalize(y) <= 0.0f)
		return false;
	// The distance along the line to the point beside the knee, by the law of cosines. Two bones
	// of length 5 and a foot at 8 give a = 4, and the knee then stands e = 3 off the line.
	const float a = (r + (l1 * l1 - l2 * l2) / r) / 2.0f;
	// Written as a negated test so that a NaN is refused too. It also keeps the square root below
	// from a negative argument.
	if (!(a > r - l2 && a < l1))
		return false;
	const float e = std::sqrt(l1 * l1 - a * a);
	knee = x * a + y * e;
	return true;
}
} // namespace

// Works from the thigh's current origin and the current bone lengths, which the solve preserves.
// The matrices are written only after a solution is found, so false leaves them unchanged. The
// foot gets a new origin but keeps its axes.
bool Studio_SolveIKWithKnee(int nThigh, int nKnee, int nFoot, const Vector &target, const Vector &kneePosition,
							const Vector &kneeDir, Matrix3x4 *boneToWorld)
{
	const Vector T = Origin(boneToWorld[nThigh]);
	const Vector kneeNow = Origin(boneToWorld[nKnee]);
	const Vector footNow = Origin(boneToWorld[nFoot]);
	Vector F = target - T;
	const Vector K = kneePosition - T;
	const float l1 = (kneeNow - T).Length();
	const float l2 = (footNow - kneeNow).Length();
	const float d = std::max(l1 + l2, (target - T).Length() - std::min(l1, l2));
	const Vector kneeTarget = K + kneeDir * d * KNEE_TARGET_SCALE;
	const float flReach = F.Length();
	// Pulls an unreachable target in along its own direction: two bones of length 10 and a target
	// at 30 put the foot at 19.996. A target too near is pushed out in the same way.
	if (flReach > (l1 + l2) * REACH_LIMIT)
		F = F * ((l1 + l2) * REACH_LIMIT / flReach);
	else if (flReach > 0.0f && flReach < std::fabs(l1 - l2) * FOLD_LIMIT)
		F = F * (std::fabs(l1 - l2) * FOLD_LIMIT / flReach);
	Vector knee;
	if (!SolveTwoBones(F, kneeTarget, l1, l2, knee))
		return false;
	// The x axis of each bone is made to point at the next joint: thigh to knee, then knee to
	// foot.
	AimAlong(boneToWorld[nThigh], knee);
	AimAlong(boneToWorld[nKnee], F - knee);
	SetOrigin(boneToWorld[nKnee], T + knee);
	SetOrigin(boneToWorld[nFoot], T + F);
	return true;
}

// Takes the bend direction from the current pose, for chains that name none.
bool Studio_SolveIKSimple(int nThigh, int nKnee, int nFoot, const Vector &target, Matrix3x4 *boneToWorld)
{
	const Vector T = Origin(boneToWorld[nThigh]);
	const Vector knee = Origin(boneToWorld[nKnee]);
	const Vector foot = Origin(boneToWorld[nFoot]);
	const float l1 = (knee - T).Length();
	const float l2 = (foot - knee).Length();
	const float l3 = (foot - T).Length();
	// A straight limb shows no bend to continue, and a foot on the thigh's origin would divide by
	// zero below.
	if (l3 <= 0.0f || l3 > (l1 + l2) * REACH_LIMIT)
		return false;
	// Compares the knee with the point at the thigh's length along the thigh-foot line. With the
	// thigh at the origin, knee (4, 3) and foot (8, 0), that point is (5, 0) and the direction
	// (-1, 3) before normalizing.
	Vector kneeDir = (knee - T) - (foot - T) * (l1 / l3);
	VectorNormalize(kneeDir);
	return Studio_SolveIKWithKnee(nThigh, nKnee, nFoot, target, knee, kneeDir, boneToWorld);
}

bool Studio_SolveIKChain(const StudioHeader_t &model, int nChain, const Vector &target, Matrix3x4 *boneToWorld)
{
	const StudioIKChain_t &chain = model.IKChain(nChain);
	const int nBones = Studio_PoseBoneCount(model);
	int bones[STUDIO_IK_CHAIN_LINKS];
	for (int i = 0; i < STUDIO_IK_CHAIN_LINKS; ++i)
	{
		bones[i] = chain.Link(i).m_nBone;
		if (chain.m_nLinks < STUDIO_IK_CHAIN_LINKS || bones[i] < 0 || bones[i] >= nBones)
			return false;
	}
	const Vector &kneeDir = chain.Link(0).m_vecKneeDir;
	if (kneeDir.LengthSqr() > 0.0f)
	{
		Vector worldKneeDir;
		// The link's direction is in the thigh's space, so it turns with the thigh's current
		// matrix.
		RotateVector(kneeDir, boneToWorld[bones[0]], worldKneeDir);
		return Studio_SolveIKWithKnee(bones[0], bones[1], bones[2], target, Origin(boneToWorld[bones[1]]), worldKneeDir,
									  boneToWorld);
	}
	return Studio_SolveIKSimple(bones[0], bones[1], bones[2], target, boneToWorld);
}
