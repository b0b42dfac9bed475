// Compiled studio model files: any bytes read as a model must give a model or
// one reason, and an accepted model must answer every accessor over its
// records, follow every animation's chain and value streams, answer every
// pose-free query, and pose every sequence at three cycles as the bone setup
// does, build its bone matrices and trace a ray against its hitboxes. The same bytes
// read as the ".ani" file of a small model with a block animation must give its
// block data or one reason, and accepted data must be walkable.
#include "engine/level/studiomodelloader.h"
#include "game_shared/studio/studiobonematrices.h"
#include "game_shared/studio/studiobonetransforms.h"
#include "game_shared/studio/studiobonevelocities.h"
#include "game_shared/studio/studiocomposite.h"
#include "game_shared/studio/studioik.h"
#include "game_shared/studio/studiomodelimage.h"
#include "game_shared/studio/studiomodelproperties.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "game_shared/studio/studiomotion.h"
#include "game_shared/studio/studiopose.h"
#include "game_shared/studio/studiosequencetiming.h"
#include "modelcompiler/modelcompile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Keeps the reads from being optimised away.
volatile std::size_t g_nSink;

// Null counts as an empty text. Taking the length reads up to the terminating zero, so a name that
// runs out of the model's data is caught here and not just handed back as a pointer.
void Touch(const char *pszText)
{
	g_nSink = g_nSink + std::string_view(pszText ? pszText : "").size();
}

// Adds 0 or 1 for the comparison with zero instead of converting the value itself, since
// converting a NaN, negative or huge float to an unsigned integer is undefined. A NaN compares
// unequal to zero and adds 1.
void Touch(float flValue)
{
	g_nSink = g_nSink + static_cast<std::size_t>(flValue != 0.0f);
}

// Every value of a stream over the frames, as the sampler walks it.
void WalkStream(const StudioAnimValue_t *pStream, int nFrames)
{
	int nFrame = 0;
	// A run is a head followed by its m_nValid values, so the next head lies 1 + m_nValid entries
	// on. With nFrames 5, a head of valid 2 and total 3 moves the pointer by 3 and leaves 2 frames
	// to go. A null stream ends the walk at once. No end pointer is kept: the reader that accepted
	// the bytes must have made sure that the totals reach nFrames inside the data.
	for (const StudioAnimValue_t *pRun = pStream; pRun && nFrame < nFrames; pRun += 1 + pRun->m_Num.m_nValid)
	{
		// Reads all stored values of the run, even where they reach past nFrames.
		for (int k = 0; k < pRun->m_Num.m_nValid; ++k)
			g_nSink = g_nSink + static_cast<std::size_t>(pRun[1 + k].m_nValue & 1);
		nFrame += pRun->m_Num.m_nTotal;
	}
}

// Also called with the descriptions the header gives for numbers out of range, so it relies on
// those having counts, chains and streams that can be walked too.
void WalkAnimation(const StudioAnimation_t &animation)
{
	Touch(animation.Name());
	// Starts at -1 and includes the count itself, so the accessor is also asked one below and one
	// past its records and must still answer with something readable. The other record loops here
	// use the same bounds.
	for (int m = -1; m <= animation.m_nMovements; ++m)
		Touch(animation.Movement(m).m_flYaw);
	for (int r = -1; r <= animation.m_nIKRules; ++r)
	{
		const StudioIKRule_t &rule = animation.IKRule(r);
		// A zero offset stands for no name, and AttachmentName() is not called then.
		Touch(rule.m_nAttachmentNameOffset ? rule.AttachmentName() : nullptr);
		if (const StudioIKErrorPacked_t *pError = rule.CompressedError())
		{
			// Asks for a single frame, so each of the six streams is left after its first run with
			// a total above zero.
			for (int i = 0; i < 6; ++i)
				WalkStream(pError->Stream(i), 1);
		}
	}
	// The chain ends either at a null record or at one whose bone is the end marker. The marker is
	// tested before the body, so that record's rotation and position are not read.
	for (const StudioBoneAnim_t *pRecord = animation.AnimData(); pRecord && pRecord->m_nBone != STUDIO_BONEANIM_CHAIN_END;
		 pRecord = pRecord->Next())
	{
		// Decoding reads the packed value behind the pointer, which a plain null test would not
		// do. Records without a raw rotation or position give null and are passed over.
		if (const CompressedQuaternion48 *pRotation = pRecord->RawRotation())
			Touch(pRotation->Decode().w);
		if (const CompressedVector48 *pPosition = pRecord->RawPosition())
			Touch(pPosition->Decode().z);
		for (int i = 0; i < 3; ++i)
		{
			WalkStream(pRecord->RotationStream(i), animation.m_nFrames);
			WalkStream(pRecord->PositionStream(i), animation.m_nFrames);
		}
	}
}

// Takes the header as well because bone weights are counted by the model's bones, a number the
// sequence is not asked for.
void WalkSequence(const StudioHeader_t &header, const StudioSequence_t &sequence)
{
	Touch(sequence.Label());
	Touch(sequence.ActivityName());
	Touch(sequence.KeyValueText());
	// The blend grid with a border of one cell around it: group sizes of 2 and 1 give x from -1 to
	// 2 and y from -1 to 1, 12 lookups in all.
	for (int y = -1; y <= sequence.GroupSize(1); ++y)
	{
		for (int x = -1; x <= sequence.GroupSize(0); ++x)
			g_nSink = g_nSink + static_cast<std::size_t>(sequence.Anim(x, y));
	}
	for (int b = -1; b <= header.m_nBones; ++b)
		Touch(sequence.Weight(b));
	for (int axis = -1; axis <= 2; ++axis)
		Touch(sequence.PoseKey(axis, 0));
	for (int e = -1; e <= sequence.m_nEvents; ++e)
		Touch(sequence.Event(e).m_nNameOffset ? sequence.Event(e).Name() : nullptr);
	for (int l = -1; l <= sequence.m_nAutoLayers; ++l)
		Touch(sequence.AutoLayer(l).m_flPeak);
	for (int l = -1; l <= sequence.m_nIKLocks; ++l)
		Touch(sequence.IKLock(l).m_flPositionWeight);
}

// Goes through the header's own records by their stored counts. WalkModel asks the wider
// questions, whose counts come from methods.
void WalkRecords(const StudioHeader_t &header)
{
	Touch(header.ModelName());
	Touch(header.SurfacePropName());
	Touch(header.KeyValueText());
	for (int b = -1; b <= header.m_nBones; ++b)
	{
		Touch(header.Bone(b).Name());
		// The added 1 brings an answer of -1 to zero before the cast to an unsigned type.
		g_nSink = g_nSink + static_cast<std::size_t>(header.BoneInNameOrder(b) + 1);
	}
	for (int i = -1; i <= header.m_nBoneControllers; ++i)
		Touch(header.BoneController(i).m_flEnd);
	for (int s = -1; s <= header.m_nHitboxSets; ++s)
	{
		const StudioHitboxSet_t &set = header.HitboxSet(s);
		Touch(set.Name());
		for (int h = -1; h <= set.m_nHitboxes; ++h)
			Touch(set.Hitbox(h).m_vecMax.x);
	}
	for (int p = -1; p <= header.m_nBodyParts; ++p)
	{
		const StudioBodyPart_t &part = header.BodyPart(p);
		Touch(part.Name());
		for (int m = -1; m <= part.m_nModels; ++m)
		{
			// The count comes from the model record just looked up, so for an m out of range it is
			// the fallback record's count that bounds this loop.
			for (int e = -1; e <= part.Model(m).m_nEyeballs; ++e)
				Touch(part.Model(m).Eyeball(e).m_vecOrigin.z);
		}
	}
	for (int a = -1; a <= header.m_nAnimations; ++a)
		WalkAnimation(header.OwnAnimationDesc(a));
	for (int s = -1; s <= header.m_nSequences; ++s)
		WalkSequence(header, header.OwnSequenceDesc(s));
	for (int i = -1; i <= header.m_nAttachments; ++i)
		Touch(header.OwnAttachment(i).Name());
	for (int i = -1; i <= header.m_nPoseParameters; ++i)
		Touch(header.OwnPoseParameter(i).Name());
	// Goes one number further than the loops around it, so the end is overstepped even if nodes
	// are counted from 1.
	for (int n = -1; n <= header.m_nNodes + 1; ++n)
		Touch(header.OwnNodeName(n));
	for (int i = -1; i <= header.m_nFlexDescs; ++i)
		Touch(header.FlexDesc(i).Name());
	for (int i = -1; i <= header.m_nFlexControllers; ++i)
	{
		Touch(header.FlexController(i).Name());
		Touch(header.FlexController(i).TypeName());
	}
	for (int r = -1; r <= header.m_nFlexRules; ++r)
	{
		for (int o = -1; o <= header.FlexRule(r).m_nOps; ++o)
			g_nSink = g_nSink + static_cast<std::size_t>(header.FlexRule(r).Op(o).m_nOp);
	}
	for (int c = -1; c <= header.m_nIKChains; ++c)
	{
		Touch(header.IKChain(c).Name());
		for (int l = -1; l <= header.IKChain(c).m_nLinks; ++l)
			Touch(header.IKChain(c).Link(l).m_vecKneeDir.x);
	}
	for (int i = -1; i <= header.m_nAutoplayLocks; ++i)
		Touch(header.OwnAutoplayLock(i).m_flPositionWeight);
	for (int i = -1; i <= header.m_nIncludes; ++i)
	{
		Touch(header.Include(i).Label());
		Touch(header.Include(i).FileName());
	}
	for (int i = -1; i <= header.m_nAnimBlocks; ++i)
		g_nSink = g_nSink + static_cast<std::size_t>(header.AnimBlock(i).m_nDataEnd);
}

// A model whose second animation lies in block 1 of its ".ani" file.
const CStudioModelData &BlockModel()
{
	// Built on the first call and kept for the whole process, so later inputs don't pay for
	// compiling it again.
	static const std::shared_ptr<CStudioModelData> s_pModel = [] {
		CompiledModelFiles_t files;
		std::string error;
		// Order matters in this text: "here" becomes animation 0 and "there" animation 1, and
		// WalkBlocks looks up animation 1 and block 1 by number.
		CompileModelFiles("{ \"bone\" { \"name\" \"a\" } \"bone\" { \"name\" \"b\" \"parent\" \"a\" }\n"
						  "\"animation\" { \"name\" \"here\" \"frames\" \"2\" }\n"
						  "\"animation\" { \"name\" \"there\" \"frames\" \"3\" \"block\" \"1\"\n"
						  "  \"key\" { \"bone\" \"b\" \"frame\" \"2\" \"position\" \"1 2 3\" } } }\n",
						  "block.txt", files, error);
		std::string reason;
		return ReadStudioModelFile(std::string(files.m_Model.begin(), files.m_Model.end()), reason);
	}();
	// The text is fixed, so a null model means that the compiler and the reader disagree, whatever
	// the input was.
	if (!s_pModel)
		__builtin_trap();
	return *s_pModel;
}

void WalkBlocks(const std::string &bytes)
{
	const StudioHeader_t &header = BlockModel().Header();
	std::string reason;
	const std::vector<unsigned char> blocks = ReadStudioAnimBlocks(header, bytes, reason);
	// An empty result is how a refusal shows, and it must come with a reason. An empty result
	// without one stops the run.
	if (blocks.empty())
	{
		if (reason.empty())
			__builtin_trap();
		return;
	}
	// This animation's records lie in the block data and not in the model, so the chain is found
	// by hand: start of block 1 within the data, then the animation's offset from there. The
	// pointers stay good as long as the local vector lives.
	const StudioAnimation_t &animation = header.OwnAnimationDesc(1);
	const unsigned char *pBlock = blocks.data() + header.AnimBlock(1).m_nDataStart;
	for (const auto *pRecord = StudioOffset<StudioBoneAnim_t>(pBlock, animation.m_nAnimOffset);
		 pRecord && pRecord->m_nBone != STUDIO_BONEANIM_CHAIN_END; pRecord = pRecord->Next())
	{
		for (int i = 0; i < 3; ++i)
		{
			WalkStream(pRecord->RotationStream(i), animation.m_nFrames);
			WalkStream(pRecord->PositionStream(i), animation.m_nFrames);
		}
	}
}

// The model accessors, which answer through a composite model when there is one.
void WalkModel(const StudioHeader_t &header)
{
	for (int s = -1; s <= header.SequenceCount(); ++s)
	{
		Touch(header.SequenceDesc(s).Label());
		g_nSink = g_nSink + static_cast<std::size_t>(header.SequenceEntryNode(s) + header.SequenceExitNode(s));
		for (int i = -1; i <= 2; ++i)
			g_nSink = g_nSink + static_cast<std::size_t>(header.SharedPoseParameter(s, i) + 1);
		for (int b = -1; b <= header.m_nBones; ++b)
			g_nSink = g_nSink + static_cast<std::size_t>(header.RemapSequenceBone(s, b) + 1);
	}
	for (int a = -1; a <= header.AnimationCount(); ++a)
		WalkAnimation(header.AnimationDesc(a));
	for (int i = -1; i <= header.PoseParameterCount(); ++i)
		Touch(header.PoseParameterDesc(i).Name());
	for (int i = -1; i <= header.AttachmentCount(); ++i)
	{
		Touch(header.AttachmentDesc(i).Name());
		g_nSink = g_nSink + static_cast<std::size_t>(header.AttachmentBone(i) + 1);
	}
	// Tries all pairs, with numbers outside the graph on either side: two nodes give -1 to 3 both
	// ways, 25 lookups.
	for (int from = -1; from <= header.NodeCount() + 1; ++from)
	{
		Touch(header.NodeName(from));
		for (int to = -1; to <= header.NodeCount() + 1; ++to)
			g_nSink = g_nSink + static_cast<std::size_t>(header.Transition(from, to));
	}
	for (int i = -1; i <= header.AutoplayLockCount(); ++i)
		Touch(header.AutoplayLock(i).m_flLocalRotationWeight);
	// The capacity goes along with the list, so a model with more than 16 autoplay sequences must
	// have its list cut there.
	unsigned short list[16];
	g_nSink = g_nSink + static_cast<std::size_t>(header.ListAutoplaySequences(list, 16));
}
// Every bone, whatever its flags.
constexpr int FUZZ_ALL_BONES = -1;
// Start, middle and just short of the end of a sequence.
constexpr float FUZZ_POSE_CYCLES[] = {0.0f, 0.5f, 0.999f};

void Touch(const Vector &value)
{
	Touch(value.x + value.y + value.z);
}

void Touch(const Matrix3x4 &m)
{
	for (int r = 0; r < 3; ++r)
		Touch(m[r][0] + m[r][1] + m[r][2] + m[r][3]);
}

// The questions that need no pose, with numbers inside and just outside the model.
void AskQueries(const StudioHeader_t &header, const float *poseParameter)
{
	Touch(Studio_SurfacePropName(header));
	Touch(Studio_GetMass(header));
	for (int s = -1; s <= header.SequenceCount(); ++s)
	{
		Touch(Studio_SequenceDuration(header, s, poseParameter));
		Touch(Studio_SequenceCycleRate(header, s, poseParameter));
		Touch(Studio_SequenceFrameRate(header, s, poseParameter));
		g_nSink = g_nSink + static_cast<std::size_t>(Studio_SequenceMaxFrame(header, s, poseParameter));
		Vector delta;
		QAngle angles;
		// Asks for the movement over one whole cycle. The same vector is filled again by the
		// velocity query below, so it is touched in between.
		Studio_SequenceMotion(header, s, 0.0f, 1.0f, poseParameter, delta, angles);
		Touch(delta);
		Studio_SequenceVelocity(header, s, 0.5f, poseParameter, delta);
		Touch(delta);
		Touch(Studio_SequenceCycleAtDistance(header, s, poseParameter, 10.0f));
		Touch(Studio_SequenceKeyValues(&header, s));
		for (int b = -1; b <= header.m_nBones; ++b)
		{
			Matrix3x4 local;
			Studio_SingleBoneTransform(header, s, 1, b, local);
			Touch(local);
		}
	}
	for (int a = -1; a <= header.AnimationCount(); ++a)
	{
		const StudioAnimation_t &animation = header.AnimationDesc(a);
		Vector position;
		float flYaw = 0.0f;
		Studio_AnimMotionAt(animation, 1.5f, position, flYaw);
		Touch(position);
		Studio_AnimVelocityAt(animation, 0.5f, position);
		Touch(position);
		Touch(Studio_AnimCycleAtDistance(animation, 10.0f));
	}
	for (int i = -1; i <= header.AttachmentCount(); ++i)
	{
		// Looks the model's own names up again. Names may be repeated or empty in a fuzzed model,
		// so the number found is not compared with i.
		const char *pszName = header.AttachmentDesc(i).Name();
		g_nSink = g_nSink + static_cast<std::size_t>(Studio_AttachmentIndex(&header, pszName) + 1);
		g_nSink = g_nSink + static_cast<std::size_t>(Studio_RandomAttachment(&header, pszName) + 1);
	}
	for (int b = -1; b <= header.m_nBones; ++b)
	{
		g_nSink = g_nSink + static_cast<std::size_t>(Studio_BoneIndexForName(header, header.Bone(b).Name()) + 1);
		Matrix3x4 transform;
		Studio_BoneToBoneTransform(header, b, 0, transform);
		Touch(transform);
		Studio_BoneToBoneTransform(header, 0, b, transform);
		Touch(transform);
	}
}

// A line through the model's middle and a box swept along the same line,
// against every hitbox set.
void TraceHitboxes(const StudioHeader_t &header, const Matrix3x4 *boneToWorld)
{
	// The trace takes one pointer per bone. The table is filled to its full size, so boneToWorld
	// must hold MAX_POSED_BONES matrices, however few bones the model has.
	const Matrix3x4 *bones[MAX_POSED_BONES];
	for (int b = 0; b < MAX_POSED_BONES; ++b)
		bones[b] = &boneToWorld[b];
	raydesc_t line;
	line.Init(Vector(-100, -50, 0), Vector(100, 50, 72));
	raydesc_t box;
	box.Init(Vector(-100, -50, 0), Vector(100, 50, 72), Vector(-4, -4, -4), Vector(4, 4, 4));
	for (int set = -1; set <= header.m_nHitboxSets; ++set)
	{
		for (const raydesc_t *pRay : {&line, &box})
		{
			traceresult_t trace{};
			if (Studio_TraceHitboxes(*pRay, header, set, bones, FUZZ_ALL_BONES, trace))
				Touch(trace.m_flFraction + static_cast<float>(trace.m_nHitbox));
		}
	}
}

// Each sequence at each cycle: the steps of a bone setup, then the matrices'
// velocities from the previous pose and a hitbox trace.
void PoseSequences(const StudioHeader_t &header, const float *poseParameter)
{
	// Static storage keeps these large arrays off the stack, but it also carries them from one
	// input to the next.
	static Vector s_Pos[MAX_POSED_BONES];
	static Quaternion s_Q[MAX_POSED_BONES];
	static Matrix3x4 s_BoneToWorld[MAX_POSED_BONES];
	static Matrix3x4 s_Previous[MAX_POSED_BONES];
	const float controllers[STUDIO_CONTROLLER_INPUTS] = {0.0f, 0.25f, 0.5f, 1.0f};
	const int nBones = Studio_PoseBoneCount(header);
	CIKState ik;
	int nFrame = 0;
	// Clears what the last input left behind. Without it the first pose's velocities would depend
	// on an earlier input, and a crash might not repeat from its own file.
	for (int b = 0; b < MAX_POSED_BONES; ++b)
		SetIdentityMatrix3x4(s_BoneToWorld[b]);
	for (int s = 0; s < header.SequenceCount(); ++s)
	{
		for (float flCycle : FUZZ_POSE_CYCLES)
		{
			// Must come before the new matrices are built, or both poses would be the same and the
			// velocities below would measure nothing. The first pose is measured against the
			// identity matrices.
			std::copy(s_BoneToWorld, s_BoneToWorld + MAX_POSED_BONES, s_Previous);
			// The IK state lives across all poses of the model, and the frame number rises with
			// each one: 1, 2, 3 for the first sequence. Begin comes before the layers, because
			// they are handed the same state.
			ik.Begin(&header, QAngle(0, 0, 0), Vector(0, 0, 0), 0.0f, ++nFrame, FUZZ_ALL_BONES);
			Studio_ResetPose(header, s_Pos, s_Q);
			Studio_LayerSequence(header, &ik, s_Pos, s_Q, s, flCycle, poseParameter, FUZZ_ALL_BONES, 1.0f, 0.0f);
			Studio_ApplyAutoplaySequences(header, &ik, s_Pos, s_Q, poseParameter, FUZZ_ALL_BONES, 1.0f);
			Studio_ApplyBoneControllers(header, s_Pos, s_Q, controllers, FUZZ_ALL_BONES);
			// Made anew for each pose and shared by the two IK steps, since s_BoneToWorld still
			// holds the last pose's matrices at this point.
			StudioBoneSet_t computed;
			ik.UpdateGoals(s_Pos, s_Q, s_BoneToWorld, computed);
			ik.SolveChains(s_Pos, s_Q, s_BoneToWorld, computed);
			// Comes after the IK steps so that the matrices take in the positions and rotations
			// they changed.
			Studio_BuildBoneMatrices(header, QAngle(0, 0, 0), Vector(0, 0, 0), s_Pos, s_Q, -1, s_BoneToWorld,
									 FUZZ_ALL_BONES);
			for (int b = 0; b < nBones; ++b)
			{
				Vector linear, angular;
				Studio_BoneVelocities(s_Previous[b], s_BoneToWorld[b], 0.1f, linear, angular);
				Touch(linear + angular);
			}
			TraceHitboxes(header, s_BoneToWorld);
		}
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	const std::string bytes(reinterpret_cast<const char *>(pData), size);
	// Runs before the bytes are tried as a model, because most inputs that are good block data
	// would be refused there and return early.
	WalkBlocks(bytes);
	std::string reason;
	std::shared_ptr<const CStudioModelData> pModel = ReadStudioModelFile(bytes, reason);
	if (!pModel)
	{
		if (reason.empty())
			__builtin_trap();
		return 0;
	}
	// The header belongs to pModel, which must outlive all the walks below.
	const StudioHeader_t &header = pModel->Header();
	WalkRecords(header);
	WalkModel(header);
	// Holds at least one value, so that data() points at a real float even for a model without
	// pose parameters. All are set to 0.5.
	const std::vector<float> poseParameter(static_cast<std::size_t>(std::max(header.PoseParameterCount(), 1)), 0.5f);
	AskQueries(header, poseParameter.data());
	PoseSequences(header, poseParameter.data());
	return 0;
}
