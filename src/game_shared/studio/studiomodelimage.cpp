/*
 * Checks a model image, or one block of animation records, and gives back an empty string or the
 * reason for refusing it. ValidateStudioImage runs one check per kind of record, starting with the
 * header, whose pointer the later checks share. Each check first proves with Span that an array
 * lies inside the image, and only then reads its records, follows their offsets and compares their
 * numbers with the header's counts. The first failure stores its text through Fail and ends the
 * whole run. A block has no header, so ValidateStudioAnimBlockChain goes straight to the record
 * chain with counts its caller supplies.
 */
#include "game_shared/studio/studiomodelimage.h"

#include "game_shared/studio/studioheader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// Byte alignments for Span. Each one divides RECORD_ALIGN, so once the base address is a multiple
// of 4 it is enough to test positions relative to the base.
constexpr int RECORD_ALIGN = 4;
constexpr int SHORT_ALIGN = 2;
constexpr int BYTE_ALIGN = 1;
// Exclusive upper bound for a bone controller's input number, so 0 to 3 pass.
constexpr int CONTROLLER_INPUTS = 4;

// Builds a message in a fixed buffer. vsnprintf cuts the text at 255 characters and still
// terminates it, so a long name shortens the reason and cannot overrun the buffer.
std::string Format(const char *pszFormat, ...)
{
	char szText[256];
	va_list args;
	va_start(args, pszFormat);
	vsnprintf(szText, sizeof(szText), pszFormat, args);
	va_end(args);
	return szText;
}

// Walks an image and stops at the first thing the model code could not read
// safely, keeping the reason.
class CStudioImageChecker
{
public:
	// Keeps the pointer without copying, so the image must outlive the checker. The size becomes
	// signed so that it can be compared with positions that may be negative.
	CStudioImageChecker(const void *pImage, std::size_t nSize)
		: m_pBase(static_cast<const unsigned char *>(pImage)), m_nSize(static_cast<long long>(nSize))
	{
	}

	std::string CheckModel();
	std::string CheckBlockChain(int nOffset, int nBones, int nFrames);

private:
	// Returns false so that a check can write "return Fail(...)". The checks stop at the first
	// false, so the stored reason belongs to the first problem found.
	bool Fail(const std::string &reason)
	{
		m_Reason = reason;
		return false;
	}
	// Byte distance of a record from the start of the image. Offsets inside records count from the
	// record itself, so Span and Text add this before comparing with the image size.
	long long Position(const void *pRecord) const { return static_cast<const unsigned char *>(pRecord) - m_pBase; }
	bool Span(const void *pRecord, long long nOffset, long long nCount, long long nStride, int nAlign, const std::string &what);
	bool Text(const void *pRecord, long long nOffset, const std::string &what);
	bool InRange(long long n, long long nLow, long long nEnd, const std::string &what);

	bool CheckHeader();
	bool CheckBones();
	bool CheckProceduralBone(int b);
	bool CheckControllers();
	bool CheckHitboxSets();
	bool CheckAnimations();
	bool CheckIKRules(int a, const StudioAnimation_t &animation);
	bool CheckChain(const StudioBoneAnim_t *pFirst, int nBones, int nFrames, const std::string &what);
	bool CheckStream(const StudioAnimValue_t *pStream, int nFrames, const std::string &what);
	bool CheckSequences();
	bool CheckSequenceGrid(int s, const StudioSequence_t &sequence);
	bool CheckSequenceLinks(int s, const StudioSequence_t &sequence);
	bool CheckBodyParts();
	bool CheckAttachments();
	bool CheckNodes();
	bool CheckFlex();
	bool CheckIKChains();
	bool CheckPoseParameters();
	bool CheckAutoplayLocks();
	bool CheckIncludes();
	bool CheckAnimBlocks();
	bool CheckHeaderTexts();

	const unsigned char *m_pBase;
	long long m_nSize;
	// Set by CheckHeader and null until then. It stays null when a block is checked, so CheckChain
	// and CheckStream must not use it.
	const StudioHeader_t *m_pHeader = nullptr;
	std::string m_Reason;
};

// Tests that nCount elements of nStride bytes, starting nOffset bytes from pRecord, lie inside the
// image. In an image of 1000 bytes, a record at 200 with offset 100, count 5 and stride 40 spans
// 300 to 500 and passes; with count 18 it would end at 1020 and fail.
bool CStudioImageChecker::Span(const void *pRecord, long long nOffset, long long nCount, long long nStride, int nAlign,
							   const std::string &what)
{
	if (nCount < 0)
		return Fail(Format("%s: count %lld", what.c_str(), nCount));
	// An empty array is accepted whatever its offset holds, since there is nothing to read. Loops
	// over the count then do not run either.
	if (nCount == 0)
		return true;
	const long long nStart = Position(pRecord) + nOffset;
	// The count is compared with the image size before the multiplication. Elements take at least
	// one byte, so a larger count could not fit, and the bound keeps nCount * nStride from
	// overflowing.
	if (nStart < 0 || nCount > m_nSize || nStart + nCount * nStride > m_nSize)
		return Fail(what + " lie outside the image");
	// The position is relative to the base, so this stands for the real address only because
	// CheckHeader and CheckBlockChain require an aligned base.
	if (nStart % nAlign)
		return Fail(what + " are misaligned");
	return true;
}

// Tests that a text starts inside the image and has its terminator before the image ends. The
// start is checked first so that memchr gets at least one byte and a length that stops at the
// image's end.
bool CStudioImageChecker::Text(const void *pRecord, long long nOffset, const std::string &what)
{
	const long long nStart = Position(pRecord) + nOffset;
	if (nStart < 0 || nStart >= m_nSize)
		return Fail(what + " lies outside the image");
	if (!memchr(m_pBase + nStart, 0, static_cast<std::size_t>(m_nSize - nStart)))
		return Fail(what + " is not terminated");
	return true;
}

// The range is half open: nLow passes and nEnd does not. With an end of 0 nothing passes, so a
// model without bones cannot hold a hitbox that names one. The parameters are long long so that
// callers can add 1 to a count without overflow.
bool CStudioImageChecker::InRange(long long n, long long nLow, long long nEnd, const std::string &what)
{
	if (n < nLow || n >= nEnd)
		return Fail(Format("%s %lld is out of range", what.c_str(), n));
	return true;
}

std::string CStudioImageChecker::CheckModel()
{
	// The && chain stops at the first failure, and its order matters. CheckHeader sets the pointer
	// the others dereference, and CheckBones settles the bone count before other checks use it as
	// a bound or an array length.
	const bool bValid = CheckHeader() && CheckBones() && CheckControllers() && CheckHitboxSets() && CheckAnimations() &&
						CheckSequences() && CheckBodyParts() && CheckAttachments() && CheckNodes() && CheckFlex() &&
						CheckIKChains() && CheckPoseParameters() && CheckAutoplayLocks() && CheckIncludes() &&
						CheckAnimBlocks() && CheckHeaderTexts();
	return bValid ? std::string() : m_Reason;
}

// Checks the chain of one animation inside a block. The caller gives the bone and frame counts,
// since they come from the model and not from the block.
std::string CStudioImageChecker::CheckBlockChain(int nOffset, int nBones, int nFrames)
{
	// This path does not pass through CheckHeader, so it needs its own test of the base address
	// before Span's alignment results mean anything.
	if (reinterpret_cast<std::uintptr_t>(m_pBase) % RECORD_ALIGN)
		return "the block is not aligned";
	// Refuses a negative or too large nOffset before a record pointer is made from it.
	if (!Span(m_pBase, nOffset, 1, sizeof(StudioBoneAnim_t), SHORT_ALIGN, "the animation data"))
		return m_Reason;
	return CheckChain(reinterpret_cast<const StudioBoneAnim_t *>(m_pBase + nOffset), nBones, nFrames, "the animation data")
			   ? std::string()
			   : m_Reason;
}

bool CStudioImageChecker::CheckHeader()
{
	// The size must cover a whole header before any field is read, because every later check takes
	// its counts and offsets from there.
	if (!m_pBase || m_nSize < static_cast<long long>(sizeof(StudioHeader_t)))
		return Fail("smaller than a model header");
	if (reinterpret_cast<std::uintptr_t>(m_pBase) % RECORD_ALIGN)
		return Fail("the image is not aligned");
	m_pHeader = reinterpret_cast<const StudioHeader_t *>(m_pBase);
	// The search is limited to the name array, so a name that fills it without a terminator is
	// refused even if a zero byte follows in the next field.
	if (!memchr(m_pHeader->m_szName, 0, sizeof(m_pHeader->m_szName)))
		return Fail("the model name is not terminated");
	return true;
}

bool CStudioImageChecker::CheckBones()
{
	const StudioHeader_t &h = *m_pHeader;
	// Only the upper limit is tested here; a negative count is refused by Span just below.
	if (h.m_nBones > MAX_POSED_BONES)
		return Fail(Format("%d bones, at most %d", h.m_nBones, MAX_POSED_BONES));
	if (!Span(&h, h.m_nBoneOffset, h.m_nBones, sizeof(StudioBone_t), RECORD_ALIGN, "the bones"))
		return false;
	for (int b = 0; b < h.m_nBones; ++b)
	{
		const StudioBone_t &bone = h.Bone(b);
		if (!Text(&bone, bone.m_nNameOffset, Format("the name of bone %d", b)))
			return false;
		// A parent must have a lower number, or be -1 for none. Bone 0 can therefore only have -1,
		// and bone 5 can have -1 to 4. This rules out loops and lets a single pass in bone order
		// meet each parent before its children.
		if (bone.m_nParent < -1 || bone.m_nParent >= b)
			return Fail(Format("bone %d has parent %d, which is not an earlier bone", b, bone.m_nParent));
		if (!CheckProceduralBone(b))
			return false;
	}
	return true;
}

// Checks the extra record a bone may lead to. Its layout depends on the procedural type, so the
// type picks which size is tested and which fields are read.
bool CStudioImageChecker::CheckProceduralBone(int b)
{
	const StudioBone_t &bone = m_pHeader->Bone(b);
	// Offset 0 means the bone has no procedural data, and its type is then not looked at.
	if (!bone.m_nProceduralOffset)
		return true;
	const std::string what = Format("the procedural data of bone %d", b);
	if (bone.m_nProceduralType == STUDIO_PROCEDURAL_AXIS_BLEND)
	{
		if (!Span(&bone, bone.m_nProceduralOffset, 1, sizeof(StudioAxisInterp_t), RECORD_ALIGN, what))
			return false;
		const auto *pAxis = StudioOffset<StudioAxisInterp_t>(&bone, bone.m_nProceduralOffset);
		// The axis must be 0, 1 or 2.
		return InRange(pAxis->m_nControlBone, 0, m_pHeader->m_nBones, what + ": control bone") &&
			   InRange(pAxis->m_nAxis, 0, 3, what + ": axis");
	}
	if (bone.m_nProceduralType == STUDIO_PROCEDURAL_ROTATION_BLEND)
	{
		if (!Span(&bone, bone.m_nProceduralOffset, 1, sizeof(StudioQuatInterp_t), RECORD_ALIGN, what))
			return false;
		const auto *pQuat = StudioOffset<StudioQuatInterp_t>(&bone, bone.m_nProceduralOffset);
		// The trigger offset counts from the interpolation record, not from the bone, so that
		// record is passed as the base.
		return InRange(pQuat->m_nControlBone, 0, m_pHeader->m_nBones, what + ": control bone") &&
			   Span(pQuat, pQuat->m_nTriggerOffset, pQuat->m_nTriggers, sizeof(StudioQuatInterpTrigger_t), RECORD_ALIGN,
					what + ": the triggers");
	}
	// An unknown type is refused because neither the size nor the fields of its data can be told.
	return Fail(Format("bone %d has the unknown procedural type %d", b, bone.m_nProceduralType));
}

bool CStudioImageChecker::CheckControllers()
{
	const StudioHeader_t &h = *m_pHeader;
	if (!Span(&h, h.m_nBoneControllerOffset, h.m_nBoneControllers, sizeof(StudioController_t), RECORD_ALIGN,
			  "the bone controllers"))
		return false;
	for (int i = 0; i < h.m_nBoneControllers; ++i)
	{
		const StudioController_t &controller = h.BoneController(i);
		// Here and in the later checks the bone count is the exclusive end, so with 40 bones the
		// numbers 0 to 39 pass.
		if (!InRange(controller.m_nBone, 0, h.m_nBones, Format("bone controller %d: bone", i)) ||
			!InRange(controller.m_nInputField, 0, CONTROLLER_INPUTS, Format("bone controller %d: input", i)))
			return false;
	}
	return true;
}

bool CStudioImageChecker::CheckHitboxSets()
{
	const StudioHeader_t &h = *m_pHeader;
	if (!Span(&h, h.m_nHitboxSetOffset, h.m_nHitboxSets, sizeof(StudioHitboxSet_t), RECORD_ALIGN, "the hitbox sets"))
		return false;
	for (int i = 0; i < h.m_nHitboxSets; ++i)
	{
		const StudioHitboxSet_t &set = h.HitboxSet(i);
		// Name and hitbox offsets count from the set, not from the header. The hitbox array has to
		// pass before set.Hitbox(k) is read below.
		if (!Text(&set, set.m_nNameOffset, Format("the name of hitbox set %d", i)) ||
			!Span(&set, set.m_nHitboxOffset, set.m_nHitboxes, sizeof(StudioHitbox_t), RECORD_ALIGN,
				  Format("the hitboxes of set %d", i)))
			return false;
		for (int k = 0; k < set.m_nHitboxes; ++k)
		{
			if (!InRange(set.Hitbox(k).m_nBone, 0, h.m_nBones, Format("hitbox %d of set %d: bone", k, i)))
				return false;
		}
	}
	return true;
}

bool CStudioImageChecker::CheckAnimations()
{
	const StudioHeader_t &h = *m_pHeader;
	if (!Span(&h, h.m_nAnimationOffset, h.m_nAnimations, sizeof(StudioAnimation_t), RECORD_ALIGN, "the animations"))
		return false;
	for (int a = 0; a < h.m_nAnimations; ++a)
	{
		const StudioAnimation_t &animation = h.OwnAnimationDesc(a);
		const std::string what = Format("animation %d", a);
		// The record's own position plus its base offset must come to 0, the start of the image. A
		// record at byte 1200 must therefore hold -1200; another value would lead from the
		// animation to something that is not its header.
		if (Position(&animation) + animation.m_nBaseOffset != 0)
			return Fail(what + " does not lead back to its header");
		if (!Text(&animation, animation.m_nNameOffset, "the name of " + what))
			return false;
		// At least one frame is required. The IK rules and the value streams below measure their
		// length by this number.
		if (animation.m_nFrames < 1)
			return Fail(Format("%s has %d frames", what.c_str(), animation.m_nFrames));
		if (!Span(&animation, animation.m_nMovementOffset, animation.m_nMovements, sizeof(StudioMovement_t),
				  RECORD_ALIGN, "the movement pieces of " + what) ||
			!InRange(animation.m_nAnimBlock, 0, h.m_nAnimBlocks > 0 ? h.m_nAnimBlocks : 1, what + ": block") ||
			!CheckIKRules(a, animation))
			return false;
		// Only data of block 0 lies in this image. For other blocks the offset refers to other
		// memory and is checked through ValidateStudioAnimBlockChain; offset 0 means there is no
		// data to follow.
		if (animation.m_nAnimBlock != 0 || !animation.m_nAnimOffset)
			continue;
		// The first record must fit before its pointer is handed on. CheckChain then repeats the
		// test for each record it reaches.
		if (!Span(&animation, animation.m_nAnimOffset, 1, sizeof(StudioBoneAnim_t), SHORT_ALIGN, "the data of " + what) ||
			!CheckChain(animation.AnimData(), h.m_nBones, animation.m_nFrames, "the data of " + what))
			return false;
	}
	return true;
}

// Checks the rules of one animation together with the error data each may carry, either as six
// packed streams or as plain samples. An offset of 0 skips that form.
bool CStudioImageChecker::CheckIKRules(int a, const StudioAnimation_t &animation)
{
	if (!Span(&animation, animation.m_nIKRuleOffset, animation.m_nIKRules, sizeof(StudioIKRule_t), RECORD_ALIGN,
			  Format("the IK rules of animation %d", a)))
		return false;
	for (int r = 0; r < animation.m_nIKRules; ++r)
	{
		const StudioIKRule_t &rule = animation.IKRule(r);
		const std::string what = Format("IK rule %d of animation %d", r, a);
		// The type's end is IK_UNLATCH + 1 because InRange leaves its end out. A bone of -1 is let
		// through here, while the chain has to exist in the model.
		if (!InRange(rule.m_nType, IK_SELF, IK_UNLATCH + 1, what + ": type") ||
			!InRange(rule.m_nChain, 0, m_pHeader->m_nIKChains, what + ": chain") ||
			!InRange(rule.m_nBone, -1, m_pHeader->m_nBones, what + ": bone") ||
			!InRange(rule.m_nSlot, 0, MAX_IK_GOAL_SLOTS, what + ": goal slot"))
			return false;
		// The error covers the frames from its first frame to the animation's last.
		const int nFrames = std::max(animation.m_nFrames, 1);
		// The first error frame may equal the frame count, one past the last frame. Adding 1LL
		// does the sum in long long, so the largest int does not overflow.
		if (!InRange(rule.m_nErrorStartFrame, 0, nFrames + 1LL, what + ": first error frame"))
			return false;
		// With 30 frames and a first error frame of 10, 20 frames of error data are needed. With a
		// first error frame of 30 the difference is 0 and is raised to 1, so at least one sample
		// must be present.
		const int nErrorFrames = std::max(nFrames - rule.m_nErrorStartFrame, 1);
		if (rule.m_nCompressedErrorOffset)
		{
			if (!Span(&rule, rule.m_nCompressedErrorOffset, 1, sizeof(StudioIKErrorPacked_t), RECORD_ALIGN,
					  "the error of " + what))
				return false;
			// Stream offsets are read from the packed record itself, so this comes only after Span
			// has accepted it. A null stream is skipped.
			const StudioIKErrorPacked_t &error = *rule.CompressedError();
			for (int i = 0; i < 6; ++i)
			{
				if (error.Stream(i) &&
					!CheckStream(error.Stream(i), nErrorFrames, Format("error stream %d of %s", i, what.c_str())))
					return false;
			}
		}
		if (rule.m_nErrorOffset &&
			!Span(&rule, rule.m_nErrorOffset, nErrorFrames, sizeof(StudioIKError_t), RECORD_ALIGN,
				  "the error samples of " + what))
			return false;
		if (rule.m_nAttachmentNameOffset && !Text(&rule, rule.m_nAttachmentNameOffset, "the attachment name of " + what))
			return false;
	}
	return true;
}

// Follows the linked per-bone records until the end marker or a null next record. For each it
// checks the record, then the data behind it, then the rotation and position streams of the three
// axes, and only then moves on. It works on plain arguments so that it serves both the image and a
// block.
bool CStudioImageChecker::CheckChain(const StudioBoneAnim_t *pRecord, int nBones, int nFrames, const std::string &what)
{
	// Starting at -1 lets bone 0 be the first record.
	int nPreviousBone = -1;
	for (int nLinks = 0; pRecord; ++nLinks)
	{
		// Next() can lead anywhere ahead, so each record has to be proved inside the image before
		// its bone number is read.
		if (!Span(pRecord, 0, 1, sizeof(StudioBoneAnim_t), SHORT_ALIGN, what))
			return false;
		// The end marker is tested before the range test, which it need not pass as a bone number.
		if (pRecord->m_nBone == STUDIO_BONEANIM_CHAIN_END)
			return true;
		// Bone numbers must rise strictly, so 0, 3, 7 passes and 0, 3, 3 fails. That also
		// guarantees an end: no more than nBones records can pass, even if offsets lead back to
		// the same bytes.
		if (nLinks >= nBones || pRecord->m_nBone >= nBones || pRecord->m_nBone <= nPreviousBone)
			return Fail(Format("%s: record for bone %d out of order or range", what.c_str(), pRecord->m_nBone));
		// The size of the data behind the record comes from the record itself, so it is measured
		// in single bytes after the record has been accepted. The stream pointers are fetched only
		// after this.
		if (!Span(pRecord, sizeof(StudioBoneAnim_t), pRecord->DataSize(), 1, BYTE_ALIGN, what))
			return false;
		for (int i = 0; i < 3; ++i)
		{
			if (pRecord->RotationStream(i) &&
				!CheckStream(pRecord->RotationStream(i), nFrames, Format("%s: bone %d rotation stream", what.c_str(), pRecord->m_nBone)))
				return false;
			if (pRecord->PositionStream(i) &&
				!CheckStream(pRecord->PositionStream(i), nFrames, Format("%s: bone %d position stream", what.c_str(), pRecord->m_nBone)))
				return false;
		}
		// A negative offset is refused before Next() turns it into a pointer.
		if (pRecord->m_nNextOffset < 0)
			return Fail(what + ": a record leads backwards");
		nPreviousBone = pRecord->m_nBone;
		pRecord = pRecord->Next();
	}
	return true;
}

// Walks the runs of one stream until they cover nFrames. A run is one header value followed by
// nValid stored values, and it stands for nTotal frames. For 10 frames, a run of 3 values over 6
// frames moves the pointer by 4, and a next run over 4 or more frames ends the walk.
bool CStudioImageChecker::CheckStream(const StudioAnimValue_t *pStream, int nFrames, const std::string &what)
{
	int nCovered = 0;
	const StudioAnimValue_t *pRun = pStream;
	while (nCovered < nFrames)
	{
		if (!Span(pRun, 0, 1, sizeof(StudioAnimValue_t), SHORT_ALIGN, what))
			return false;
		const int nValid = pRun->m_Num.m_nValid;
		const int nTotal = pRun->m_Num.m_nTotal;
		// At least one stored value is required, and nTotal cannot be below nValid, so every run
		// covers at least one frame. Without this a run of 0 frames would keep the loop from
		// advancing its frame count.
		if (nValid < 1 || nValid > nTotal)
			return Fail(Format("%s: a run of %d values over %d frames", what.c_str(), nValid, nTotal));
		// The header gives the number of values, so they can only be tested after it is read. This
		// must pass before the pointer steps over them.
		if (!Span(pRun, sizeof(StudioAnimValue_t), nValid, sizeof(StudioAnimValue_t), SHORT_ALIGN, what))
			return false;
		nCovered += nTotal;
		// The header and its values have the same size, so the step counts elements: one header
		// plus nValid values.
		pRun += 1 + nValid;
	}
	return true;
}

bool CStudioImageChecker::CheckSequences()
{
	const StudioHeader_t &h = *m_pHeader;
	if (!Span(&h, h.m_nSequenceOffset, h.m_nSequences, sizeof(StudioSequence_t), RECORD_ALIGN, "the sequences"))
		return false;
	for (int s = 0; s < h.m_nSequences; ++s)
	{
		const StudioSequence_t &sequence = h.OwnSequenceDesc(s);
		const std::string what = Format("sequence %d", s);
		// The same rule as for animations: the record's position and its base offset must cancel
		// out.
		if (Position(&sequence) + sequence.m_nBaseOffset != 0)
			return Fail(what + " does not lead back to its header");
		if (!Text(&sequence, sequence.m_nLabelOffset, "the label of " + what) ||
			!Text(&sequence, sequence.m_nActivityNameOffset, "the activity name of " + what) ||
			!CheckSequenceGrid(s, sequence) || !CheckSequenceLinks(s, sequence))
			return false;
	}
	return true;
}

// Checks the grid of animations a sequence blends, and the arrays whose lengths follow from the
// grid size or the bone count.
bool CStudioImageChecker::CheckSequenceGrid(int s, const StudioSequence_t &sequence)
{
	const StudioHeader_t &h = *m_pHeader;
	const std::string what = Format("sequence %d", s);
	const int nColumns = sequence.m_nGroupSize[0];
	const int nRows = sequence.m_nGroupSize[1];
	if (nColumns < 1 || nRows < 1)
		return Fail(Format("%s has a blend grid of %d x %d", what.c_str(), nColumns, nRows));
	// The product is formed in long long because two large int sides could overflow. A 3 x 2 grid
	// needs 6 numbers of 2 bytes, 12 bytes in all. Passing also bounds the two loops below by the
	// image size.
	if (!Span(&sequence, sequence.m_nAnimIndexOffset, static_cast<long long>(nColumns) * nRows, sizeof(std::int16_t),
			  SHORT_ALIGN, "the blend grid of " + what))
		return false;
	for (int y = 0; y < nRows; ++y)
	{
		for (int x = 0; x < nColumns; ++x)
		{
			if (!InRange(sequence.Anim(x, y), 0, h.m_nAnimations, what + ": blend grid animation"))
				return false;
		}
	}
	for (int axis = 0; axis < 2; ++axis)
	{
		// A parameter index of -1 is accepted for an axis; other values must name a pose parameter
		// of this model.
		if (!InRange(sequence.m_nParamIndex[axis], -1, h.m_nPoseParameters, what + ": pose parameter"))
			return false;
	}
	// The keys of both axes lie in one array, so their number is the sum of the sides: 5 floats
	// for a 3 x 2 grid. Offset 0 means there are none.
	if (sequence.m_nPoseKeyOffset &&
		!Span(&sequence, sequence.m_nPoseKeyOffset, static_cast<long long>(nColumns) + nRows, sizeof(float), RECORD_ALIGN,
			  "the pose keys of " + what))
		return false;
	// When present, the weights are one float per bone of the whole model, not only of the bones
	// the sequence moves.
	return !sequence.m_nBoneWeightOffset || Span(&sequence, sequence.m_nBoneWeightOffset, h.m_nBones, sizeof(float),
												 RECORD_ALIGN, "the bone weights of " + what);
}

// Checks what a sequence refers to beside its grid. All arrays are proved inside the image first,
// then the loops read the records and compare their numbers with the model's counts.
bool CStudioImageChecker::CheckSequenceLinks(int s, const StudioSequence_t &sequence)
{
	const StudioHeader_t &h = *m_pHeader;
	const std::string what = Format("sequence %d", s);
	if (!Span(&sequence, sequence.m_nEventOffset, sequence.m_nEvents, sizeof(StudioEvent_t), RECORD_ALIGN,
			  "the events of " + what) ||
		!Span(&sequence, sequence.m_nAutoLayerOffset, sequence.m_nAutoLayers, sizeof(StudioAutoLayer_t), RECORD_ALIGN,
			  "the automatic layers of " + what) ||
		!Span(&sequence, sequence.m_nIKLockOffset, sequence.m_nIKLocks, sizeof(StudioIKLock_t), RECORD_ALIGN,
			  "the IK locks of " + what) ||
		!InRange(sequence.m_nEntryNode, 0, h.m_nNodes + 1LL, what + ": entry node") ||
		!InRange(sequence.m_nExitNode, 0, h.m_nNodes + 1LL, what + ": exit node"))
		return false;
	for (int e = 0; e < sequence.m_nEvents; ++e)
	{
		const StudioEvent_t &event = sequence.Event(e);
		// The options are a fixed array inside the event, so the search stops at the array's end
		// and not at the image's.
		if (!memchr(event.m_szOptions, 0, sizeof(event.m_szOptions)))
			return Fail(Format("the options of event %d of %s are not terminated", e, what.c_str()));
		if (event.m_nNameOffset && !Text(&event, event.m_nNameOffset, Format("the name of event %d of %s", e, what.c_str())))
			return false;
	}
	for (int l = 0; l < sequence.m_nAutoLayers; ++l)
	{
		if (!InRange(sequence.AutoLayer(l).m_nSequence, 0, h.m_nSequences, what + ": automatic layer sequence"))
			return false;
	}
	for (int l = 0; l < sequence.m_nIKLocks; ++l)
	{
		if (!InRange(sequence.IKLock(l).m_nChain, 0, h.m_nIKChains, what + ": IK lock chain"))
			return false;
	}
	// A size of 0 or less means no key values, and the offset is then not looked at. Otherwise the
	// stated size must fit in the image, and the text must also be terminated before the image
	// ends.
	return sequence.m_nKeyValueSize <= 0 ||
		   (Span(&sequence, sequence.m_nKeyValueOffset, sequence.m_nKeyValueSize, 1, BYTE_ALIGN, "the key values of " + what) &&
			Text(&sequence, sequence.m_nKeyValueOffset, "the key values of " + what));
}

// Goes down from body parts to models to eyeballs. Offsets count from the record that holds them,
// so each level's array must pass before its records can serve as the base for the next.
bool CStudioImageChecker::CheckBodyParts()
{
	const StudioHeader_t &h = *m_pHeader;
	if (!Span(&h, h.m_nBodyPartOffset, h.m_nBodyParts, sizeof(StudioBodyPart_t), RECORD_ALIGN, "the body parts"))
		return false;
	for (int p = 0; p < h.m_nBodyParts; ++p)
	{
		const StudioBodyPart_t &part = h.BodyPart(p);
		if (!Text(&part, part.m_nNameOffset, Format("the name of body part %d", p)) ||
			!Span(&part, part.m_nModelOffset, part.m_nModels, sizeof(StudioBodyModel_t), RECORD_ALIGN,
				  Format("the models of body part %d", p)))
			return false;
		for (int m = 0; m < part.m_nModels; ++m)
		{
			const StudioBodyModel_t &model = part.Model(m);
			const std::string what = Format("the eyeballs of model %d of body part %d", m, p);
			if (!Span(&model, model.m_nEyeballOffset, model.m_nEyeballs, sizeof(StudioEyeball_t), RECORD_ALIGN, what))
				return false;
			for (int e = 0; e < model.m_nEyeballs; ++e)
			{
				if (!InRange(model.Eyeball(e).m_nBone, 0, h.m_nBones, what + ": bone"))
					return false;
			}
		}
	}
	return true;
}

bool CStudioImageChecker::CheckAttachments()
{
	const StudioHeader_t &h = *m_pHeader;
	if (!Span(&h, h.m_nAttachmentOffset, h.m_nAttachments, sizeof(StudioAttachment_t), RECORD_ALIGN, "the attachments"))
		return false;
	for (int i = 0; i < h.m_nAttachments; ++i)
	{
		const StudioAttachment_t &attachment = h.OwnAttachment(i);
		if (!Text(&attachment, attachment.m_nNameOffset, Format("the name of attachment %d", i)) ||
			!InRange(attachment.m_nBone, 0, h.m_nBones, Format("attachment %d: bone", i)))
			return false;
	}
	return true;
}

bool CStudioImageChecker::CheckNodes()
{
	const StudioHeader_t &h = *m_pHeader;
	// The table holds one byte for each pair of nodes, so 5 nodes need 25 bytes. The square of a
	// negative count is positive and could pass, but the name array below takes the count itself
	// and refuses it.
	if (!Span(&h, h.m_nTransitionOffset, static_cast<long long>(h.m_nNodes) * h.m_nNodes, 1, BYTE_ALIGN,
			  "the transition table") ||
		!Span(&h, h.m_nNodeNameOffset, h.m_nNodes, sizeof(int), RECORD_ALIGN, "the node names"))
		return false;
	for (int n = 0; n < h.m_nNodes; ++n)
	{
		// The names are reached through an array of offsets that count from the header, not from
		// the array. The message adds 1 to match the node numbers sequences use.
		if (!Text(&h, StudioOffset<int>(&h, h.m_nNodeNameOffset)[n], Format("the name of node %d", n + 1)))
			return false;
	}
	return true;
}

bool CStudioImageChecker::CheckFlex()
{
	const StudioHeader_t &h = *m_pHeader;
	// All three arrays are checked before any record, because the rules refer to descriptors and
	// controllers by number and those counts must be backed by real arrays.
	if (!Span(&h, h.m_nFlexDescOffset, h.m_nFlexDescs, sizeof(StudioFlexDesc_t), RECORD_ALIGN, "the flex descriptors") ||
		!Span(&h, h.m_nFlexControllerOffset, h.m_nFlexControllers, sizeof(StudioFlexController_t), RECORD_ALIGN,
			  "the flex controllers") ||
		!Span(&h, h.m_nFlexRuleOffset, h.m_nFlexRules, sizeof(StudioFlexRule_t), RECORD_ALIGN, "the flex rules"))
		return false;
	for (int i = 0; i < h.m_nFlexDescs; ++i)
	{
		if (!Text(&h.FlexDesc(i), h.FlexDesc(i).m_nNameOffset, Format("the name of flex descriptor %d", i)))
			return false;
	}
	for (int i = 0; i < h.m_nFlexControllers; ++i)
	{
		const StudioFlexController_t &controller = h.FlexController(i);
		if (!Text(&controller, controller.m_nTypeNameOffset, Format("the type of flex controller %d", i)) ||
			!Text(&controller, controller.m_nNameOffset, Format("the name of flex controller %d", i)))
			return false;
	}
	for (int r = 0; r < h.m_nFlexRules; ++r)
	{
		const StudioFlexRule_t &rule = h.FlexRule(r);
		const std::string what = Format("flex rule %d", r);
		if (!InRange(rule.m_nFlexDesc, 0, h.m_nFlexDescs, what + ": descriptor") ||
			!Span(&rule, rule.m_nOpOffset, rule.m_nOps, sizeof(StudioFlexOp_t), RECORD_ALIGN, "the operations of " + what))
			return false;
		for (int o = 0; o < rule.m_nOps; ++o)
		{
			const StudioFlexOp_t &op = rule.Op(o);
			// The index is compared only for operations that fetch a controller or a descriptor,
			// each against its own count. For other operations it is not a reference into these
			// arrays and is left alone.
			if (!InRange(op.m_nOp, FLEXOP_CONSTANT, FLEXOP_DIVIDE + 1, what + ": operation") ||
				(op.m_nOp == FLEXOP_CONTROLLER &&
				 !InRange(op.m_nIndex, 0, h.m_nFlexControllers, what + ": controller")) ||
				(op.m_nOp == FLEXOP_DESCRIPTOR && !InRange(op.m_nIndex, 0, h.m_nFlexDescs, what + ": descriptor")))
				return false;
		}
	}
	return true;
}

bool CStudioImageChecker::CheckIKChains()
{
	const StudioHeader_t &h = *m_pHeader;
	if (!Span(&h, h.m_nIKChainOffset, h.m_nIKChains, sizeof(StudioIKChain_t), RECORD_ALIGN, "the IK chains"))
		return false;
	for (int c = 0; c < h.m_nIKChains; ++c)
	{
		const StudioIKChain_t &chain = h.IKChain(c);
		if (!Text(&chain, chain.m_nNameOffset, Format("the name of IK chain %d", c)))
			return false;
		// The number of links must match exactly; a shorter or longer chain is refused even if its
		// links would fit in the image.
		if (chain.m_nLinks != STUDIO_IK_CHAIN_LINKS)
			return Fail(Format("IK chain %d has %d links, not %d", c, chain.m_nLinks, STUDIO_IK_CHAIN_LINKS));
		if (!Span(&chain, chain.m_nLinkOffset, chain.m_nLinks, sizeof(StudioIKLink_t), RECORD_ALIGN,
				  Format("the links of IK chain %d", c)))
			return false;
		for (int l = 0; l < chain.m_nLinks; ++l)
		{
			if (!InRange(chain.Link(l).m_nBone, 0, h.m_nBones, Format("IK chain %d: bone", c)))
				return false;
		}
	}
	return true;
}

bool CStudioImageChecker::CheckPoseParameters()
{
	const StudioHeader_t &h = *m_pHeader;
	if (!Span(&h, h.m_nPoseParameterOffset, h.m_nPoseParameters, sizeof(StudioPoseParam_t), RECORD_ALIGN,
			  "the pose parameters"))
		return false;
	for (int i = 0; i < h.m_nPoseParameters; ++i)
	{
		// The name offset counts from the parameter record, which is why the record is passed and
		// not the header.
		if (!Text(&h.OwnPoseParameter(i), h.OwnPoseParameter(i).m_nNameOffset, Format("the name of pose parameter %d", i)))
			return false;
	}
	return true;
}

bool CStudioImageChecker::CheckAutoplayLocks()
{
	const StudioHeader_t &h = *m_pHeader;
	if (!Span(&h, h.m_nAutoplayLockOffset, h.m_nAutoplayLocks, sizeof(StudioIKLock_t), RECORD_ALIGN,
			  "the autoplay IK locks"))
		return false;
	for (int i = 0; i < h.m_nAutoplayLocks; ++i)
	{
		// CheckIKChains has already run, so the count used as the bound belongs to chains that
		// were checked.
		if (!InRange(h.OwnAutoplayLock(i).m_nChain, 0, h.m_nIKChains, Format("autoplay IK lock %d: chain", i)))
			return false;
	}
	return true;
}

bool CStudioImageChecker::CheckIncludes()
{
	const StudioHeader_t &h = *m_pHeader;
	if (!Span(&h, h.m_nIncludeOffset, h.m_nIncludes, sizeof(StudioInclude_t), RECORD_ALIGN, "the included models"))
		return false;
	for (int i = 0; i < h.m_nIncludes; ++i)
	{
		const StudioInclude_t &include = h.Include(i);
		if (!Text(&include, include.m_nLabelOffset, Format("the label of included model %d", i)) ||
			!Text(&include, include.m_nFileNameOffset, Format("the file name of included model %d", i)))
			return false;
	}
	return true;
}

bool CStudioImageChecker::CheckAnimBlocks()
{
	const StudioHeader_t &h = *m_pHeader;
	if (!Span(&h, h.m_nAnimBlockOffset, h.m_nAnimBlocks, sizeof(StudioAnimBlock_t), RECORD_ALIGN, "the animation blocks"))
		return false;
	for (int i = 0; i < h.m_nAnimBlocks; ++i)
	{
		const StudioAnimBlock_t &block = h.AnimBlock(i);
		// Only the order of start and end is tested; equal values give an empty block and pass.
		// The positions are not compared with this image's size, since they do not describe bytes
		// of the image.
		if (block.m_nDataStart < 0 || block.m_nDataEnd < block.m_nDataStart)
			return Fail(Format("animation block %d runs from %d to %d", i, block.m_nDataStart, block.m_nDataEnd));
	}
	// With at most one block, animations can only use block 0, whose data lies in the image, so no
	// file name is needed.
	return h.m_nAnimBlocks <= 1 || Text(&h, h.m_nAniFileNameOffset, "the animation block file name");
}

// Runs last and covers what hangs directly on the header: the bone name order, the surface
// property name and the model's key values.
bool CStudioImageChecker::CheckHeaderTexts()
{
	const StudioHeader_t &h = *m_pHeader;
	// One byte per bone, so the array is as long as the bone count.
	if (!Span(&h, h.m_nBoneNameOrderOffset, h.m_nBones, 1, BYTE_ALIGN, "the bone name order"))
		return false;
	for (int i = 0; i < h.m_nBones; ++i)
	{
		// Studio_BoneIndexForName takes a bone straight from this table, so an entry past the last
		// bone would make it read outside the bone array.
		if (!InRange(h.BoneInNameOrder(i), 0, h.m_nBones, "the bone name order: bone"))
			return false;
	}
	if (h.m_nSurfacePropNameOffset && !Text(&h, h.m_nSurfacePropNameOffset, "the surface property name"))
		return false;
	return h.m_nKeyValueSize <= 0 ||
		   (Span(&h, h.m_nKeyValueOffset, h.m_nKeyValueSize, 1, BYTE_ALIGN, "the key values") &&
			Text(&h, h.m_nKeyValueOffset, "the key values"));
}
} // namespace

std::string ValidateStudioImage(const void *pImage, std::size_t nSize)
{
	// A new checker for each call, so no reason or header pointer carries over from an earlier
	// image.
	return CStudioImageChecker(pImage, nSize).CheckModel();
}

std::string ValidateStudioAnimBlockChain(const void *pBlock, std::size_t nSize, int nOffset, int nBones, int nFrames)
{
	// CheckBlockChain does not test for null, so a missing block is turned away here with its own
	// reason.
	if (!pBlock)
		return "no animation block";
	return CStudioImageChecker(pBlock, nSize).CheckBlockChain(nOffset, nBones, nFrames);
}
