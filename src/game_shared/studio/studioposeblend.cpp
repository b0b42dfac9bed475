// Blending a sequence's grid of animations at the pose parameters, and the
// three ways one pose goes into another: lerp, mix and fade.
#include "game_shared/studio/studiopose.h"

#include "game_shared/studio/studiosequencebones.h"
#include "game_shared/studio/studiosequencetiming.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>

namespace
{
// A fraction within a thousandth of a grid line counts as lying on it, which saves sampling and
// blending the neighbour.
constexpr float EDGE_LOW = 0.001f;
constexpr float EDGE_HIGH = 0.999f;
// Keeps a sequence that doesn't loop just short of cycle 1.
constexpr float LAST_CYCLE = 0.9999f;

// The value of a looping parameter wrapped into its range around the middle.
float WrapLooping(const StudioPoseParam_t &param, float v)
{
	// The result runs from flWrap - flLoop up to flWrap. For a range of -180 to 180 and a loop of
	// 360, 190 gives floor(370 / 360) = 1 and becomes -170. The loop must not be zero, which the
	// caller checks.
	const float flLoop = param.m_flLoop;
	const float flWrap = (param.m_flStart + param.m_flEnd) / 2.0f + flLoop / 2.0f;
	return v - flLoop * std::floor((v + flLoop - flWrap) / flLoop);
}

// Equal keys or an empty range answer 0 instead of dividing by zero.
float Ratio(float flNumerator, float flDenominator)
{
	return flDenominator != 0.0f ? flNumerator / flDenominator : 0.0f;
}

// Places the value between two neighbouring pose keys. The value is a fraction of the parameter's
// range and is first turned into the keys' units.
void AxisFromKeys(const StudioPoseParam_t &param, const StudioSequence_t &sequence, int nAxis, float v, int &nIndex,
				  float &flFraction)
{
	const int n = sequence.GroupSize(nAxis);
	const float r = param.m_flStart + v * (param.m_flEnd - param.m_flStart);
	nIndex = 0;
	flFraction = Ratio(r - sequence.PoseKey(nAxis, 0), sequence.PoseKey(nAxis, 1) - sequence.PoseKey(nAxis, 0));
	// With keys 0, 10 and 30, a value of 20 gives 2 in the first interval, then index 1 and 0.5.
	// Stopping at n - 2 keeps nIndex + 1 a valid key; values outside the keys are clamped to the
	// nearest end.
	while (flFraction > 1.0f && nIndex < n - 2)
	{
		++nIndex;
		flFraction = Ratio(r - sequence.PoseKey(nAxis, nIndex), sequence.PoseKey(nAxis, nIndex + 1) - sequence.PoseKey(nAxis, nIndex));
	}
	flFraction = std::clamp(flFraction, 0.0f, 1.0f);
}

// Places the value on evenly spaced grid lines across the part of the parameter's range that the
// sequence covers. For a parameter from 0 to 100 and a sequence from 25 to 75, 0.6 gives s = 0.7;
// with three lines that is 1.4, so index 1 and fraction 0.4.
void AxisFromRange(const StudioPoseParam_t &param, const StudioSequence_t &sequence, int nAxis, float v, int &nIndex,
				   float &flFraction)
{
	const float flRange = param.m_flEnd - param.m_flStart;
	const float flLocalStart = Ratio(sequence.m_flParamStart[nAxis] - param.m_flStart, flRange);
	const float flLocalEnd = Ratio(sequence.m_flParamEnd[nAxis] - param.m_flStart, flRange);
	const float s = std::clamp(Ratio(v - flLocalStart, flLocalEnd - flLocalStart), 0.0f, 1.0f);
	const int n = sequence.GroupSize(nAxis);
	if (n < 3)
	{
		nIndex = 0;
		flFraction = s;
		return;
	}
	nIndex = std::clamp(FloatToIntTruncated((n - 1) * s), 0, n - 1);
	// At s = 1 the index would be the last line, which has no next one; stepping back makes it the
	// last interval with fraction 1.
	if (nIndex == n - 1)
		nIndex = n - 2;
	flFraction = (n - 1) * s - static_cast<float>(nIndex);
}

bool Low(float s)
{
	return s < EDGE_LOW;
}

bool High(float s)
{
	return s > EDGE_HIGH;
}

// A(x, y) of the grid: one animation sampled into the pose.
struct GridSampler
{
	// Both references are borrowed, so the sampler must not outlive the model.
	const StudioHeader_t &m_Model;
	const StudioSequence_t &m_Sequence;
	int m_nSequence;
	float m_flCycle;
	int m_nBoneMask;

	void Sample(Vector *pos, Quaternion *q, int x, int y) const
	{
		Studio_SampleAnimation(m_Model, pos, q, m_nSequence, m_Sequence.Anim(x, y), m_flCycle, m_nBoneMask);
	}
	// A(x0, y0) into the pose, A(x1, y1) into scratch, then lerped by t.
	void Lerp(Vector *pos, Quaternion *q, int x0, int y0, int x1, int y1, float t) const
	{
		Vector scratchPos[MAX_POSED_BONES];
		Quaternion scratchQ[MAX_POSED_BONES];
		Studio_SampleAnimation(m_Model, scratchPos, scratchQ, m_nSequence, m_Sequence.Anim(x1, y1), m_flCycle, m_nBoneMask);
		Sample(pos, q, x0, y0);
		Studio_LerpBones(m_Model, pos, q, m_nSequence, scratchPos, scratchQ, t, m_nBoneMask);
	}
};

// Scratch bones the grid leaves unwritten are never read: a lerp reads only
// the masked, weighted bones both samples wrote.
bool SampleGrid(const GridSampler &grid, Vector *pos, Quaternion *q, int i0, float s0, int i1, float s1)
{
	// Column fraction s0 is settled first, then row fraction s1, to sample as few animations as
	// possible: one on a corner, two on an edge, four inside a cell. False comes only from a
	// single sample on row i1 whose animation is all zero, and the pose is then untouched.
	const StudioHeader_t &model = grid.m_Model;
	const int nSequence = grid.m_nSequence;
	if (Low(s0))
	{
		if (Low(s1))
		{
			if (Studio_IsAnimZero(model, nSequence, i0, i1))
				return false;
			grid.Sample(pos, q, i0, i1);
		}
		else if (High(s1))
			grid.Sample(pos, q, i0, i1 + 1);
		else
			grid.Lerp(pos, q, i0, i1, i0, i1 + 1, s1);
		return true;
	}
	if (High(s0))
	{
		if (Low(s1))
		{
			if (Studio_IsAnimZero(model, nSequence, i0 + 1, i1))
				return false;
			grid.Sample(pos, q, i0 + 1, i1);
		}
		else if (High(s1))
			grid.Sample(pos, q, i0 + 1, i1 + 1);
		else
			grid.Lerp(pos, q, i0 + 1, i1, i0 + 1, i1 + 1, s1);
		return true;
	}
	if (Low(s1))
	{
		// An all-zero neighbour needs no sampling: the other animation is faded to its own share
		// instead. With s0 = 0.3 and the right one zero, the left one is faded with 0.7.
		if (Studio_IsAnimZero(model, nSequence, i0 + 1, i1))
		{
			grid.Sample(pos, q, i0, i1);
			Studio_FadeBones(model, pos, q, nSequence, 1.0f - s0, grid.m_nBoneMask);
		}
		else if (Studio_IsAnimZero(model, nSequence, i0, i1))
		{
			grid.Sample(pos, q, i0 + 1, i1);
			Studio_FadeBones(model, pos, q, nSequence, s0, grid.m_nBoneMask);
		}
		else
			grid.Lerp(pos, q, i0, i1, i0 + 1, i1, s0);
		return true;
	}
	if (High(s1))
	{
		grid.Lerp(pos, q, i0, i1 + 1, i0 + 1, i1 + 1, s0);
		return true;
	}
	// Inside a cell each row is lerped by s0 and the two rows then by s1. The second row needs its
	// own buffers because the pose already holds the first.
	Vector rowPos[MAX_POSED_BONES];
	Quaternion rowQ[MAX_POSED_BONES];
	grid.Lerp(pos, q, i0, i1, i0 + 1, i1, s0);
	grid.Lerp(rowPos, rowQ, i0, i1 + 1, i0 + 1, i1 + 1, s0);
	Studio_LerpBones(model, pos, q, nSequence, rowPos, rowQ, s1, grid.m_nBoneMask);
	return true;
}
} // namespace

void Studio_PoseBlendAxis(const StudioHeader_t &model, const float *poseParameter, const StudioSequence_t &sequence,
						  int nSequence, int nAxis, int &nIndex, float &flFraction)
{
	// Set before the checks, so an axis without a usable parameter rests on its first grid line.
	nIndex = 0;
	flFraction = 0.0f;
	// A model without included models numbers its parameters as its sequences do.
	const bool bOwnNumbering = !model.m_nIncludes && (nAxis == 0 || nAxis == 1);
	const int nParam = bOwnNumbering ? sequence.m_nParamIndex[nAxis] : model.SharedPoseParameter(nSequence, nAxis);
	// The parameter number also indexes the caller's array, which must therefore hold a value for
	// each of the model's pose parameters.
	if (nParam < 0 || nParam >= model.PoseParameterCount() || !poseParameter)
		return;
	const StudioPoseParam_t &param = model.PoseParameterDesc(nParam);
	float v = poseParameter[nParam];
	if (param.m_flLoop != 0.0f)
		v = WrapLooping(param, v);
	// Explicit keys allow uneven spacing; without them the sequence's start and end are divided
	// evenly.
	if (sequence.m_nPoseKeyOffset)
		AxisFromKeys(param, sequence, nAxis, v, nIndex, flFraction);
	else
		AxisFromRange(param, sequence, nAxis, v, nIndex, flFraction);
}

namespace
{
// Where the pose parameters place a sequence in its blend grid: the column and
// row below the point, and how far towards the next one it lies on each axis.
struct GridPosition
{
	int m_nColumn = 0;
	int m_nRow = 0;
	float m_flColumnFraction = 0.0f;
	float m_flRowFraction = 0.0f;
};

GridPosition PositionInGrid(const StudioHeader_t &model, const float *poseParameter, const StudioSequence_t &sequence,
							int nSequence)
{
	GridPosition at;
	// Neither axis has a parameter: the sequence sits at its first grid corner.
	if (sequence.m_nParamIndex[0] == -1 && sequence.m_nParamIndex[1] == -1)
		return at;
	// In a model without included models, an axis numbered -1 keeps index and fraction 0, so a
	// sequence with one parameter blends along one axis.
	Studio_PoseBlendAxis(model, poseParameter, sequence, nSequence, 0, at.m_nColumn, at.m_flColumnFraction);
	Studio_PoseBlendAxis(model, poseParameter, sequence, nSequence, 1, at.m_nRow, at.m_flRowFraction);
	return at;
}
} // namespace

namespace
{
// The four grid corners around the pose parameters' point, in the order of
// StudioBlendAnims_t, and how much each weighs.
struct GridCorners
{
	int m_nX[4];
	int m_nY[4];
	float m_flWeight[4];
};

// Bilinear weights, which sum to 1: fractions 0.25 and 0.5 give 0.375, 0.125, 0.375 and 0.125. A
// fraction of 0 gives the corners on the far side no weight.
GridCorners CornersInGrid(const StudioHeader_t &model, const float *poseParameter, const StudioSequence_t &sequence,
						  int nSequence)
{
	const GridPosition at = PositionInGrid(model, poseParameter, sequence, nSequence);
	const int i0 = at.m_nColumn;
	const int i1 = at.m_nRow;
	const float s0 = at.m_flColumnFraction;
	const float s1 = at.m_flRowFraction;
	return GridCorners{{i0, i0 + 1, i0, i0 + 1},
					   {i1, i1, i1 + 1, i1 + 1},
					   {(1.0f - s0) * (1.0f - s1), s0 * (1.0f - s1), (1.0f - s0) * s1, s0 * s1}};
}

// The blend with the animation numbers of the corners bOnlyWeighted keeps:
// all four, or only those of positive weight (the others stay 0).
StudioBlendAnims_t BlendAnims(const StudioHeader_t &model, int nSequence, const float *poseParameter, bool bOnlyWeighted)
{
	// Starts zeroed, so a sequence number out of range answers four zero weights and callers that
	// skip those do nothing.
	StudioBlendAnims_t blend{};
	if (nSequence < 0 || nSequence >= model.SequenceCount())
		return blend;
	const StudioSequence_t &sequence = model.SequenceDesc(nSequence);
	const GridCorners corners = CornersInGrid(model, poseParameter, sequence, nSequence);
	for (int i = 0; i < 4; ++i)
	{
		// The weight is stored even when the lookup is skipped. A number of 0 beside a weight of 0
		// therefore doesn't mean animation 0 takes part.
		blend.m_flWeight[i] = corners.m_flWeight[i];
		// The grid holds the sequence's own animation numbers; RelativeAnimation turns them into
		// the composite numbers that AnimationDesc takes.
		if (!bOnlyWeighted || corners.m_flWeight[i] > 0.0f)
			blend.m_nAnim[i] = model.RelativeAnimation(nSequence, sequence.Anim(corners.m_nX[i], corners.m_nY[i]));
	}
	return blend;
}
} // namespace

StudioBlendAnims_t Studio_SequenceBlendAnims(const StudioHeader_t &model, int nSequence, const float *poseParameter)
{
	return BlendAnims(model, nSequence, poseParameter, false);
}

StudioBlendAnims_t Studio_SequenceWeightedAnims(const StudioHeader_t &model, int nSequence, const float *poseParameter)
{
	return BlendAnims(model, nSequence, poseParameter, true);
}

// The sequence number isn't checked here; Studio_SampleSequence has already replaced one out of
// range.
bool Studio_IsAnimZero(const StudioHeader_t &model, int nSequence, int x, int y)
{
	const StudioSequence_t &sequence = model.SequenceDesc(nSequence);
	const StudioAnimation_t &anim = model.AnimationDesc(model.RelativeAnimation(nSequence, sequence.Anim(x, y)));
	return anim.m_nFlags & STUDIO_ANIMATION_ALL_ZERO;
}

float Studio_SampleCycle(const StudioHeader_t &model, int nSequence, float flCycle, const float *poseParameter, float flTime)
{
	const StudioSequence_t &sequence = model.SequenceDesc(nSequence);
	if (sequence.m_nFlags & STUDIO_SEQ_REALTIME)
	{
		// The caller's cycle is ignored: a rate of 0.5 at time 5 gives 2.5, so the cycle is 0.5.
		const float c = Studio_SequenceCycleRate(model, nSequence, poseParameter) * flTime;
		return std::isfinite(c) ? c - std::floor(c) : 0.0f;
	}
	// Tested before the clamp below, which would let a NaN through.
	if (!std::isfinite(flCycle))
		return 0.0f;
	if (sequence.m_nFlags & STUDIO_LOOPING)
	{
		// Truncation keeps the sign, so -1.25 leaves -0.25 and is then raised to 0.75.
		flCycle -= std::trunc(flCycle);
		return flCycle < 0.0f ? flCycle + 1.0f : flCycle;
	}
	return std::clamp(flCycle, 0.0f, LAST_CYCLE);
}

// Finds the grid position and the cycle, then hands both to SampleGrid. A sequence number out of
// range plays sequence 0, whereas BlendAnims answers zero weights for it.
bool Studio_SampleSequence(const StudioHeader_t &model, Vector *pos, Quaternion *q, int nSequence, float flCycle,
						   const float *poseParameter, int nBoneMask, float flTime)
{
	if (nSequence < 0 || nSequence >= model.SequenceCount())
		nSequence = 0;
	const StudioSequence_t &sequence = model.SequenceDesc(nSequence);
	const GridPosition at = PositionInGrid(model, poseParameter, sequence, nSequence);
	const float flSampleCycle = Studio_SampleCycle(model, nSequence, flCycle, poseParameter, flTime);
	const GridSampler grid{model, sequence, nSequence, flSampleCycle, nBoneMask};
	return SampleGrid(grid, pos, q, at.m_nColumn, at.m_flColumnFraction, at.m_nRow, at.m_flRowFraction);
}

// Moves pose 1 towards pose 2 by t and writes the result into pose 1. Bones outside the mask, or
// that the sequence doesn't move, are left alone, so their entries in pose 2 may be uninitialised.
void Studio_LerpBones(const StudioHeader_t &model, Vector *pos1, Quaternion *q1, int nSequence, const Vector *pos2,
					  const Quaternion *q2, float t, int nBoneMask)
{
	if (t <= 0.0f)
		return;
	const CStudioSequenceBones bones(model, nSequence);
	const int nBones = Studio_PoseBoneCount(model);
	for (int i = 0; i < nBones; ++i)
	{
		const StudioBone_t &bone = model.Bone(i);
		if (!(bone.m_nFlags & nBoneMask) || !bones.Moves(i))
			continue;
		// A full blend copies pose 2 exactly, without rounding from the arithmetic below.
		if (t >= 1.0f)
		{
			pos1[i] = pos2[i];
			q1[i] = q2[i];
			continue;
		}
		// Pose 2 is passed first, hence 1 - t as the share of pose 1. It matches the position
		// below: t = 0.25 keeps 0.75 of pose 1.
		if (bone.m_nFlags & BONE_KEEPS_ALIGNMENT)
			QuaternionBlendNoAlign(q2[i], q1[i], 1.0f - t, q1[i]);
		else
			QuaternionBlend(q2[i], q1[i], 1.0f - t, q1[i]);
		pos1[i] = pos1[i] * (1.0f - t) + pos2[i] * t;
	}
}
