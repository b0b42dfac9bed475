/*
 * Loads one studio model and prints its contents to the console as a check. The name is made
 * uniform and tested, the bytes are read and handed to the studio model loader, and the resulting
 * header is passed to four printers that walk its tables by index. Problems go out as warnings;
 * the result tells only whether the model loaded, as the printed values are not judged.
 */
#include "engine/level/modelcheck.h"

#include "engine/host/gamefiles.h"
#include "engine/level/resourcename.h"
#include "engine/level/studiomodelloader.h"
#include "ostrum0/dbg.h"

#include <string>

namespace
{
const char *BoneNameOf(const StudioHeader_t &header, int nBone)
{
	// The range test comes before the table access, so a parent of -1 or an index past the last
	// bone prints "-" instead of reading outside the table.
	return nBone >= 0 && nBone < header.m_nBones ? header.Bone(nBone).Name() : "-";
}

std::string SequenceFlagNames(int nFlags)
{
	static const std::pair<int, const char *> NAMES[] = {
		{STUDIO_LOOPING, "looping"}, {STUDIO_SEQ_DELTA, "delta"}, {STUDIO_SEQ_AUTOPLAY, "autoplay"},
		{STUDIO_SEQ_POST_ADDITIVE, "post"}, {STUDIO_SEQ_REALTIME, "realtime"}, {STUDIO_PLACEHOLDER, "placeholder"}};
	std::string names;
	for (const auto &[nFlag, pszName] : NAMES)
	{
		// Names are joined by single spaces, as in "looping delta". Bits without an entry in the
		// table are passed over, so "none" can stand beside a nonzero value; the caller prints the
		// hex flags as well.
		if (nFlags & nFlag)
			names += names.empty() ? pszName : std::string(" ") + pszName;
	}
	return names.empty() ? "none" : names;
}

void PrintBones(const StudioHeader_t &header)
{
	Msg("bones: %d\n", header.m_nBones);
	for (int b = 0; b < header.m_nBones; ++b)
	{
		const StudioBone_t &bone = header.Bone(b);
		Msg("  %d %s, parent %d %s\n", b, bone.Name(), bone.m_nParent, BoneNameOf(header, bone.m_nParent));
	}
}

void PrintSequences(const StudioHeader_t &header)
{
	Msg("sequences: %d\n", header.m_nSequences);
	for (int s = 0; s < header.m_nSequences; ++s)
	{
		const StudioSequence_t &sequence = header.OwnSequenceDesc(s);
		// Only the animation in the first grid cell is looked up, so for a sequence that blends
		// several, the frames, rate and duration printed are those of cell 0, 0.
		const StudioAnimation_t &animation = header.OwnAnimationDesc(sequence.Anim(0, 0));
		const float flRate = animation.m_flFramesPerSecond;
		// Frames are points in time with one interval fewer between them: 31 frames at 30 fps last
		// 30 / 30 = 1 s. A single frame or a rate of zero gives 0 and avoids the division.
		const float flDuration = animation.m_nFrames > 1 && flRate > 0.0f ? (animation.m_nFrames - 1) / flRate : 0.0f;
		Msg("  %d \"%s\" activity \"%s\", flags 0x%x (%s), grid %d x %d, %d frames at %g fps, %g s, %d events\n", s,
			sequence.Label(), sequence.ActivityName(), sequence.m_nFlags, SequenceFlagNames(sequence.m_nFlags).c_str(),
			sequence.GroupSize(0), sequence.GroupSize(1), animation.m_nFrames, flRate, flDuration, sequence.m_nEvents);
		for (int e = 0; e < sequence.m_nEvents; ++e)
		{
			const StudioEvent_t &event = sequence.Event(e);
			Msg("    event at %g: %d \"%s\" options \"%s\"\n", event.m_flCycle, event.m_nEvent, event.Name(),
				event.m_szOptions);
		}
	}
}

void PrintAttachmentsAndHitboxes(const StudioHeader_t &header)
{
	Msg("attachments: %d\n", header.m_nAttachments);
	for (int i = 0; i < header.m_nAttachments; ++i)
	{
		const StudioAttachment_t &attachment = header.OwnAttachment(i);
		// The bone index is printed raw beside its name, so an index outside the bone table still
		// shows, with "-" for the name.
		Msg("  %d \"%s\" on bone %d %s%s\n", i, attachment.Name(), attachment.m_nBone,
			BoneNameOf(header, attachment.m_nBone), (attachment.m_nFlags & STUDIO_ATTACHMENT_WORLD_AXES) ? ", world aligned" : "");
	}
	Msg("hitbox sets: %d\n", header.m_nHitboxSets);
	for (int s = 0; s < header.m_nHitboxSets; ++s)
	{
		const StudioHitboxSet_t &set = header.HitboxSet(s);
		Msg("  %d \"%s\": %d hitboxes\n", s, set.Name(), set.m_nHitboxes);
		for (int h = 0; h < set.m_nHitboxes; ++h)
		{
			const StudioHitbox_t &hitbox = set.Hitbox(h);
			Msg("    bone %d %s, group %d, (%g %g %g) - (%g %g %g)\n", hitbox.m_nBone, BoneNameOf(header, hitbox.m_nBone),
				hitbox.m_nGroup, hitbox.m_vecMin.x, hitbox.m_vecMin.y, hitbox.m_vecMin.z, hitbox.m_vecMax.x,
				hitbox.m_vecMax.y, hitbox.m_vecMax.z);
		}
	}
}

void PrintPoseChainsAndIncludes(const StudioHeader_t &header)
{
	Msg("pose parameters: %d\n", header.m_nPoseParameters);
	for (int i = 0; i < header.m_nPoseParameters; ++i)
	{
		const StudioPoseParam_t &parameter = header.OwnPoseParameter(i);
		Msg("  %d \"%s\" %g to %g, loop %g\n", i, parameter.Name(), parameter.m_flStart, parameter.m_flEnd,
			parameter.m_flLoop);
	}
	Msg("IK chains: %d\n", header.m_nIKChains);
	for (int c = 0; c < header.m_nIKChains; ++c)
	{
		const StudioIKChain_t &chain = header.IKChain(c);
		Msg("  %d \"%s\":", c, chain.Name());
		// The links continue the line begun above, in chain order; the newline follows only after
		// the last, so a chain without links still ends its line.
		for (int l = 0; l < chain.m_nLinks; ++l)
			Msg(" %s", BoneNameOf(header, chain.Link(l).m_nBone));
		Msg("\n");
	}
	Msg("includes: %d\n", header.m_nIncludes);
	// Included models are listed by label and file name only; their own tables are not printed
	// here.
	for (int i = 0; i < header.m_nIncludes; ++i)
		Msg("  %d \"%s\" %s\n", i, header.Include(i).Label(), header.Include(i).FileName());
}
} // namespace

bool CheckStudioModel(IQFileSystem *pFileSystem, const std::string &name)
{
	// The uniform name serves the directory test and the read, while messages and the loader get
	// the name as the caller wrote it.
	const std::string key = UniformResourceName(name.c_str());
	// Must come before the read, so that a name leading out of the game directory never reaches
	// the file system.
	if (!StaysInsideDirectory(key, true))
	{
		Warning("\"%s\": model names must stay inside the game directory\n", name.c_str());
		return false;
	}
	std::string bytes, reason;
	if (!ReadGameFile(pFileSystem, key, bytes, reason))
	{
		Warning("%s: cannot read the file: %s\n", name.c_str(), reason.c_str());
		return false;
	}
	std::string warning;
	std::shared_ptr<const CStudioModelData> pModel = LoadStudioModel(pFileSystem, name, bytes, reason, warning);
	// A warning does not decide the result: it is printed whether or not a model came back, and a
	// model with one is still listed.
	if (!warning.empty())
		Warning("%s\n", warning.c_str());
	if (!pModel)
	{
		Warning("%s\n", reason.c_str());
		return false;
	}
	// pModel has to stay alive until the last printer returns, as they all read the model's data
	// through this header.
	const StudioHeader_t &header = pModel->Header();
	const Vector mins = pModel->Mins(), maxs = pModel->Maxs();
	Msg("%s: model \"%s\", %d animations, bounds (%g %g %g) - (%g %g %g), collision part of %zu bytes\n", name.c_str(),
		header.ModelName(), header.m_nAnimations, mins.x, mins.y, mins.z, maxs.x, maxs.y, maxs.z,
		pModel->CollisionText().size());
	PrintBones(header);
	PrintSequences(header);
	PrintAttachmentsAndHitboxes(header);
	PrintPoseChainsAndIncludes(header);
	return true;
}
