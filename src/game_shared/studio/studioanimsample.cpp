// Sampling one animation: value streams, per-bone rotations and positions, and
// the walk of an animation's per-bone records over the pose.
#include "game_shared/studio/studiopose.h"

#include "game_shared/studio/studiosequencebones.h"
#include "game_shared/studio/studioanglequaternion.h"
#include "game_shared/studio/studiorotationbatch.h"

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
// frame k + 1 at frame k. Inline, as the decoders below: the sampler runs them
// six times for every record.
inline void DecodeRun(const StudioAnimValue_t *pStream, int k, bool bLastFrame, float flScale, float &r1, float &r2)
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

// Frame k of a sample clamped into the animation's frames, and whether frame
// k + 1 lies past the last frame (and so reads as frame k).
struct FramePair
{
	int m_nFrame;
	bool m_bLast;
	bool m_bEmpty; // no frames: every channel reads 0
};

FramePair FramesAt(int k, int nFrames)
{
	if (nFrames < 1)
		return FramePair{0, true, true};
	k = std::clamp(k, 0, nFrames - 1);
	return FramePair{k, k + 1 >= nFrames, false};
}

void DecodeAt(const FramePair &frames, const StudioAnimValue_t *pStream, float flScale, float &r1, float &r2)
{
	if (!pStream || frames.m_bEmpty)
	{
		r1 = r2 = 0.0f;
		return;
	}
	DecodeRun(pStream, frames.m_nFrame, frames.m_bLast, flScale, r1, r2);
}

void DecodeValues(int k, int nFrames, const StudioAnimValue_t *pStream, float flScale, float &r1, float &r2)
{
	DecodeAt(FramesAt(k, nFrames), pStream, flScale, r1, r2);
}

bool HasAnimatedRotation(const StudioBoneAnim_t &record)
{
	return (record.m_nFlags & (STUDIO_BONEANIM_PACKED_ROTATION | STUDIO_BONEANIM_ROTATION_STREAMS)) == STUDIO_BONEANIM_ROTATION_STREAMS;
}

bool HasAnimatedPosition(const StudioBoneAnim_t &record)
{
	return (record.m_nFlags & (STUDIO_BONEANIM_PACKED_POSITION | STUDIO_BONEANIM_POSITION_STREAMS)) == STUDIO_BONEANIM_POSITION_STREAMS;
}

// The channels of one per-bone record at frames k and k + 1, times the bone's
// scales: rotation x, y, z, then position x, y, z. A channel that the record
// does not animate (none, or a raw value instead) is not decoded and reads 0.
struct RecordChannels
{
	static constexpr int CHANNELS = 6;
	static constexpr int FIRST_POSITION = 3;

	float m_First[CHANNELS];
	float m_Second[CHANNELS];
};

inline RecordChannels DecodeChannels(const FramePair &frames, const StudioBone_t &bone, const StudioBoneAnim_t &record)
{
	const StudioAnimValue_t *streams[RecordChannels::CHANNELS];
	record.ChannelStreams(streams, streams + RecordChannels::FIRST_POSITION);
	const bool bRotation = HasAnimatedRotation(record);
	const bool bPosition = HasAnimatedPosition(record);
	float scales[RecordChannels::CHANNELS];
	for (int i = 0; i < 3; ++i)
	{
		if (!bRotation)
			streams[i] = nullptr;
		if (!bPosition)
			streams[RecordChannels::FIRST_POSITION + i] = nullptr;
		scales[i] = bone.m_vecRotationScale[i];
		scales[RecordChannels::FIRST_POSITION + i] = bone.m_vecPositionScale[i];
	}
	RecordChannels channels;
	for (int c = 0; c < RecordChannels::CHANNELS; ++c)
		DecodeAt(frames, streams[c], scales[c], channels.m_First[c], channels.m_Second[c]);
	return channels;
}

// The animated angles of frames k (returned) and k + 1 (next), with the bone's
// default angles added unless the record is additive.
RadianAngles AnimatedAngles(const RecordChannels &channels, bool bAdditive, const StudioBone_t &bone, RadianAngles &next)
{
	RadianAngles angles;
	for (int i = 0; i < 3; ++i)
	{
		angles[i] = channels.m_First[i];
		next[i] = channels.m_Second[i];
	}
	if (!bAdditive)
	{
		for (int i = 0; i < 3; ++i)
		{
			angles[i] += bone.m_angRotation[i];
			next[i] += bone.m_angRotation[i];
		}
	}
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

// The alignment an animated rotation of the record gets, null for none.
const Quaternion *RotationAlignment(const StudioBone_t &bone, bool bAdditive)
{
	return (!bAdditive && (bone.m_nFlags & BONE_KEEPS_ALIGNMENT)) ? &bone.m_qAlignment : nullptr;
}

// The rotation of a record without animated rotation channels.
Quaternion FixedRotation(const StudioBone_t &bone, const StudioBoneAnim_t &record, bool bAdditive)
{
	if (record.m_nFlags & STUDIO_BONEANIM_PACKED_ROTATION)
		return record.RawRotation()->Decode();
	return bAdditive ? IDENTITY_ROTATION : bone.m_qRotation;
}

Quaternion SampleRotation(const RecordChannels &channels, float s, const StudioBone_t &bone, const StudioBoneAnim_t &record)
{
	const bool bAdditive = record.m_nFlags & STUDIO_BONEANIM_DELTA;
	if (!HasAnimatedRotation(record))
		return FixedRotation(bone, record, bAdditive);
	RadianAngles a2;
	const RadianAngles a1 = AnimatedAngles(channels, bAdditive, bone, a2);
	Quaternion q;
	StudioAnglesToQuaternion(a1, q);
	if (AnglesDiffer(a1, a2))
	{
		Quaternion q2;
		StudioAnglesToQuaternion(a2, q2);
		q = BlendFrames(q, q2, s);
	}
	if (const Quaternion *pAlignment = RotationAlignment(bone, bAdditive))
		QuaternionAlign(*pAlignment, q, q);
	return q;
}

inline Vector SamplePosition(const RecordChannels &channels, float s, const StudioBone_t &bone, const StudioBoneAnim_t &record)
{
	const bool bAdditive = record.m_nFlags & STUDIO_BONEANIM_DELTA;
	if (record.m_nFlags & STUDIO_BONEANIM_PACKED_POSITION)
		return record.RawPosition()->Decode();
	if (!(record.m_nFlags & STUDIO_BONEANIM_POSITION_STREAMS))
		return bAdditive ? Vector(0.0f, 0.0f, 0.0f) : bone.m_vecPosition;
	Vector pos;
	for (int i = 0; i < 3; ++i)
	{
		const float r1 = channels.m_First[RecordChannels::FIRST_POSITION + i];
		const float r2 = channels.m_Second[RecordChannels::FIRST_POSITION + i];
		pos[i] = r1 * (1.0f - s) + r2 * s;
	}
	if (!bAdditive)
		pos += bone.m_vecPosition;
	return pos;
}

// Writes the bone from its animation record.
void WriteRecordBone(Vector &pos, Quaternion &q, const FramePair &frames, float s, const StudioBone_t &bone,
					 const StudioBoneAnim_t &record)
{
	const RecordChannels channels = DecodeChannels(frames, bone, record);
	q = SampleRotation(channels, s, bone, record);
	pos = SamplePosition(channels, s, bone, record);
}

// WriteRecordBone with an animated rotation queued on the batch instead.
void QueueRecordBone(Vector &pos, Quaternion &q, const FramePair &frames, float s, const StudioBone_t &bone,
					 const StudioBoneAnim_t &record, CStudioRotationBatch &rotations)
{
	const RecordChannels channels = DecodeChannels(frames, bone, record);
	const bool bAdditive = record.m_nFlags & STUDIO_BONEANIM_DELTA;
	if (HasAnimatedRotation(record))
	{
		RadianAngles a2;
		const RadianAngles a1 = AnimatedAngles(channels, bAdditive, bone, a2);
		rotations.Add(&q, a1, a2, RotationAlignment(bone, bAdditive));
	}
	else
		q = FixedRotation(bone, record, bAdditive);
	pos = SamplePosition(channels, s, bone, record);
}

// Writes a bone's default: the identity and zero for an additive animation.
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

inline bool BoneWanted(const CStudioSequenceBones &bones, const StudioHeader_t &model, int i, int nBoneMask)
{
	return (model.Bone(i).m_nFlags & nBoneMask) && bones.Moves(i);
}
} // namespace

void Studio_DecodeAnimValue(int k, int nFrames, const StudioAnimValue_t *pStream, float flScale, float &r1, float &r2)
{
	DecodeValues(k, nFrames, pStream, flScale, r1, r2);
}

Quaternion Studio_SampleBoneRotation(int k, float s, int nFrames, const StudioBone_t &bone, const StudioBoneAnim_t &record)
{
	return SampleRotation(DecodeChannels(FramesAt(k, nFrames), bone, record), s, bone, record);
}

Vector Studio_SampleBonePosition(int k, float s, int nFrames, const StudioBone_t &bone, const StudioBoneAnim_t &record)
{
	return SamplePosition(DecodeChannels(FramesAt(k, nFrames), bone, record), s, bone, record);
}

int Studio_PoseBoneCount(const StudioHeader_t &model)
{
	return std::clamp(model.m_nBones, 0, MAX_POSED_BONES);
}

void Studio_SampleAnimation(const StudioHeader_t &model, Vector *pos, Quaternion *q, int nSequence, int nLocalAnim,
							float flCycle, int nBoneMask)
{
	const CStudioSequenceBones bones(model, nSequence);
	const int nAnim = model.RelativeAnimation(nSequence, nLocalAnim);
	const StudioAnimation_t &anim = model.AnimationDesc(nAnim);
	const StudioHeader_t &animModel = anim.Header();
	const int nFrames = std::max(anim.m_nFrames, 1);
	// A cycle that is no number samples the first frame; one far outside 0..1
	// is held just past an end, where the frame it names is the end's.
	const float flFrame =
		std::isfinite(flCycle) ? std::clamp((nFrames - 1) * flCycle, -1.0f, static_cast<float>(nFrames)) : 0.0f;
	const int k = static_cast<int>(flFrame);
	const float s = flFrame - static_cast<float>(k);
	const FramePair frames = FramesAt(k, nFrames);
	const bool bAdditive = anim.m_nFlags & STUDIO_ANIMATION_DELTA;
	const int nBones = Studio_PoseBoneCount(model);
	const bool bComposite = model.Composite() != nullptr;

	const StudioBoneAnim_t *pRecord = anim.AnimData();
	if (pRecord && pRecord->m_nBone == STUDIO_BONEANIM_CHAIN_END)
		pRecord = nullptr;
	if (!bComposite)
	{
		// Bones and records walk together: records are sorted by bone, so
		// each bone is written once and its rotation may wait in the batch.
		CStudioRotationBatch rotations(s);
		for (int i = 0; i < nBones; ++i)
		{
			const bool bHasRecord = pRecord && pRecord->m_nBone == i;
			if (BoneWanted(bones, model, i, nBoneMask))
			{
				if (bHasRecord)
					QueueRecordBone(pos[i], q[i], frames, s, model.Bone(i), *pRecord, rotations);
				else
					WriteUnanimatedBone(pos[i], q[i], bAdditive, model.Bone(i));
			}
			if (bHasRecord)
			{
				pRecord = pRecord->Next();
				if (pRecord && pRecord->m_nBone == STUDIO_BONEANIM_CHAIN_END)
					pRecord = nullptr;
			}
		}
		rotations.Flush();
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
		if (pRecord->m_nBone == STUDIO_BONEANIM_CHAIN_END)
			break;
		const int i = model.RemapAnimationBone(nAnim, pRecord->m_nBone);
		if (i >= 0 && i < nBones && BoneWanted(bones, model, i, nBoneMask))
			WriteRecordBone(pos[i], q[i], frames, s, animModel.Bone(pRecord->m_nBone), *pRecord);
		pRecord = pRecord->Next();
	}
}
