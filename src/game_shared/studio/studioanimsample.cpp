// Sampling one animation: value streams, per-bone rotations and positions, and
// the walk of an animation's per-bone records over the pose.
#include "game_shared/studio/studiopose.h"

#include "game_shared/studio/studiosequencebones.h"
#include "game_shared/studio/studioanglequaternion.h"

#include <algorithm>
#include <cmath>

namespace
{
const Quaternion IDENTITY_ROTATION(0.0f, 0.0f, 0.0f, 1.0f);

// The run holding frame k (k is reduced to the frame inside the run), null
// when the stream ends before it.
const StudioAnimValue_t *FindRun(const StudioAnimValue_t *pRun, int &k)
{
	while (k >= pRun->m_Num.m_nTotal)
	{
		if (pRun->m_Num.m_nTotal == 0)
			return nullptr;
		k -= pRun->m_Num.m_nTotal;
		pRun += 1 + pRun->m_Num.m_nValid;
	}
	return pRun->m_Num.m_nValid ? pRun : nullptr;
}

// The scaled values of frame k and k + 1 of the stream; bLastFrame keeps
// frame k + 1 at frame k.
void DecodeRun(const StudioAnimValue_t *pStream, int k, bool bLastFrame, float flScale, float &r1, float &r2)
{
	const StudioAnimValue_t *pRun = FindRun(pStream, k);
	if (!pRun)
	{
		r1 = r2 = 0.0f;
		return;
	}
	const int nValid = pRun->m_Num.m_nValid;
	const int nTotal = pRun->m_Num.m_nTotal;
	const float v1 = pRun[1 + std::min(k, nValid - 1)].m_nValue;
	float v2 = v1;
	if (!bLastFrame)
	{
		if (k + 1 < nValid)
			v2 = pRun[2 + k].m_nValue;
		else if (k + 1 >= nTotal)
			v2 = pRun[1 + nValid + 1].m_nValue;
	}
	r1 = v1 * flScale;
	r2 = v2 * flScale;
}

void DecodeValues(int k, int nFrames, const StudioAnimValue_t *pStream, float flScale, float &r1, float &r2)
{
	if (!pStream || nFrames < 1)
	{
		r1 = r2 = 0.0f;
		return;
	}
	k = std::clamp(k, 0, nFrames - 1);
	DecodeRun(pStream, k, k + 1 >= nFrames, flScale, r1, r2);
}

RadianAngles DecodeAngles(int k, int nFrames, const StudioBoneAnim_t &record, const StudioBone_t &bone, RadianAngles &next)
{
	RadianAngles angles;
	for (int i = 0; i < 3; ++i)
		DecodeValues(k, nFrames, record.RotationStream(i), bone.m_vecRotationScale[i], angles[i], next[i]);
	return angles;
}

bool AnglesDiffer(const RadianAngles &a, const RadianAngles &b)
{
	return a.x != b.x || a.y != b.y || a.z != b.z;
}

// QuaternionBlend of the two frames, kept in this file so the sampler's inner
// loop inlines it: q2 aligned to q1, blended linearly by s and normalised.
Quaternion BlendFrames(const Quaternion &q1, const Quaternion &q2, float s)
{
	float flApart = 0.0f;
	float flTogether = 0.0f;
	for (int i = 0; i < 4; ++i)
	{
		flApart += (q1[i] - q2[i]) * (q1[i] - q2[i]);
		flTogether += (q1[i] + q2[i]) * (q1[i] + q2[i]);
	}
	const float t = flApart > flTogether ? -s : s;
	const float r = 1.0f - s;
	Quaternion q(r * q1.x + t * q2.x, r * q1.y + t * q2.y, r * q1.z + t * q2.z, r * q1.w + t * q2.w);
	const float flLength = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
	if (flLength != 0.0f)
	{
		q.x /= flLength;
		q.y /= flLength;
		q.z /= flLength;
		q.w /= flLength;
	}
	return q;
}

Quaternion SampleRotation(int k, float s, int nFrames, const StudioBone_t &bone, const StudioBoneAnim_t &record)
{
	const bool bAdditive = record.m_nFlags & STUDIO_ANIM_BONEDELTA;
	if (record.m_nFlags & STUDIO_ANIM_RAWROT)
		return record.RawRotation()->Decode();
	if (!(record.m_nFlags & STUDIO_ANIM_ANIMROT))
		return bAdditive ? IDENTITY_ROTATION : bone.m_qRotation;
	RadianAngles a2;
	RadianAngles a1 = DecodeAngles(k, nFrames, record, bone, a2);
	if (!bAdditive)
	{
		for (int i = 0; i < 3; ++i)
		{
			a1[i] += bone.m_angRotation[i];
			a2[i] += bone.m_angRotation[i];
		}
	}
	Quaternion q;
	StudioAnglesToQuaternion(a1, q);
	if (AnglesDiffer(a1, a2))
	{
		Quaternion q2;
		StudioAnglesToQuaternion(a2, q2);
		q = BlendFrames(q, q2, s);
	}
	if (!bAdditive && (bone.m_nFlags & BONE_FIXED_ALIGNMENT))
		QuaternionAlign(bone.m_qAlignment, q, q);
	return q;
}

Vector SamplePosition(int k, float s, int nFrames, const StudioBone_t &bone, const StudioBoneAnim_t &record)
{
	const bool bAdditive = record.m_nFlags & STUDIO_ANIM_BONEDELTA;
	if (record.m_nFlags & STUDIO_ANIM_RAWPOS)
		return record.RawPosition()->Decode();
	if (!(record.m_nFlags & STUDIO_ANIM_ANIMPOS))
		return bAdditive ? Vector(0.0f, 0.0f, 0.0f) : bone.m_vecPosition;
	Vector pos;
	for (int i = 0; i < 3; ++i)
	{
		float r1 = 0.0f;
		float r2 = 0.0f;
		DecodeValues(k, nFrames, record.PositionStream(i), bone.m_vecPositionScale[i], r1, r2);
		pos[i] = r1 * (1.0f - s) + r2 * s;
	}
	if (!bAdditive)
		pos += bone.m_vecPosition;
	return pos;
}

// Writes the bone from its animation record, or from the default for an
// animation without one.
void WriteRecordBone(Vector &pos, Quaternion &q, int k, float s, int nFrames, const StudioBone_t &bone,
					 const StudioBoneAnim_t &record)
{
	q = SampleRotation(k, s, nFrames, bone, record);
	pos = SamplePosition(k, s, nFrames, bone, record);
}

void WriteUnanimatedBone(Vector &pos, Quaternion &q, bool bAdditive, const StudioBone_t &bone)
{
	if (bAdditive)
	{
		q = IDENTITY_ROTATION;
		pos.Init();
		return;
	}
	q = bone.m_qRotation;
	pos = bone.m_vecPosition;
}

bool BoneWanted(const CStudioSequenceBones &bones, const StudioHeader_t &model, int i, int nBoneMask)
{
	return (model.Bone(i).m_nFlags & nBoneMask) && bones.Weight(i) > 0.0f;
}
} // namespace

void Studio_DecodeAnimValue(int k, int nFrames, const StudioAnimValue_t *pStream, float flScale, float &r1, float &r2)
{
	DecodeValues(k, nFrames, pStream, flScale, r1, r2);
}

Quaternion Studio_SampleBoneRotation(int k, float s, int nFrames, const StudioBone_t &bone, const StudioBoneAnim_t &record)
{
	return SampleRotation(k, s, nFrames, bone, record);
}

Vector Studio_SampleBonePosition(int k, float s, int nFrames, const StudioBone_t &bone, const StudioBoneAnim_t &record)
{
	return SamplePosition(k, s, nFrames, bone, record);
}

int Studio_PoseBoneCount(const StudioHeader_t &model)
{
	return std::clamp(model.m_nBones, 0, MAXSTUDIOBONES);
}

void Studio_SampleAnimation(const StudioHeader_t &model, Vector *pos, Quaternion *q, int nSequence, int nLocalAnim,
							float flCycle, int nBoneMask)
{
	const CStudioSequenceBones bones(model, nSequence);
	const int nAnim = model.RelativeAnimation(nSequence, nLocalAnim);
	const StudioAnimation_t &anim = model.AnimationDesc(nAnim);
	const StudioHeader_t &animModel = anim.Header();
	const int nFrames = std::max(anim.m_nFrames, 1);
	const float flFrame = (nFrames - 1) * flCycle;
	const int k = static_cast<int>(flFrame);
	const float s = flFrame - static_cast<float>(k);
	const bool bAdditive = anim.m_nFlags & STUDIO_ANIM_DELTA;
	const int nBones = Studio_PoseBoneCount(model);
	const bool bComposite = model.Composite() != nullptr;

	const StudioBoneAnim_t *pRecord = anim.AnimData();
	if (pRecord && pRecord->m_nBone == STUDIO_ANIM_CHAIN_END)
		pRecord = nullptr;
	if (!bComposite)
	{
		// Bones and records walk together: records are sorted by bone.
		for (int i = 0; i < nBones; ++i)
		{
			const bool bHasRecord = pRecord && pRecord->m_nBone == i;
			if (BoneWanted(bones, model, i, nBoneMask))
			{
				if (bHasRecord)
					WriteRecordBone(pos[i], q[i], k, s, nFrames, model.Bone(i), *pRecord);
				else
					WriteUnanimatedBone(pos[i], q[i], bAdditive, model.Bone(i));
			}
			if (bHasRecord)
			{
				pRecord = pRecord->Next();
				if (pRecord && pRecord->m_nBone == STUDIO_ANIM_CHAIN_END)
					pRecord = nullptr;
			}
		}
		return;
	}
	// A member's records follow its own bone order, so the defaults go first.
	for (int i = 0; i < nBones; ++i)
	{
		if (BoneWanted(bones, model, i, nBoneMask))
			WriteUnanimatedBone(pos[i], q[i], bAdditive, bones.Bone(i));
	}
	for (int nLinks = 0; pRecord && nLinks < animModel.m_nBones; ++nLinks)
	{
		if (pRecord->m_nBone == STUDIO_ANIM_CHAIN_END)
			break;
		const int i = model.RemapAnimationBone(nAnim, pRecord->m_nBone);
		if (i >= 0 && i < nBones && BoneWanted(bones, model, i, nBoneMask))
			WriteRecordBone(pos[i], q[i], k, s, nFrames, animModel.Bone(pRecord->m_nBone), *pRecord);
		pRecord = pRecord->Next();
	}
}
