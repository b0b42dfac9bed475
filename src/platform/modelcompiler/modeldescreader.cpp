/*
 * Turns a parsed description tree into a ModelDesc_t, checking values as it goes and replacing
 * names with numbers. A first pass over the tree reads the bones, and a second reads the other
 * records in file order, so IK chains, pose parameters and nodes must stand before the records
 * that name them. Animations and sequences may be named ahead of their definition, because a last
 * step looks those names up once both lists are complete. The first fault is thrown as a Fault_t
 * from whatever depth it arises, and ReadModelDesc turns it into a line number and a reason.
 */
#include "modeldescreader.h"

#include "flexruleexpression.h"
#include "game_shared/studio/studioanimation.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studiosequence.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <strings.h>

namespace
{
constexpr size_t MAX_ATTACHMENTS = 63; // attachment numbers travel in 6 bits, 0 meaning none
constexpr size_t MAX_ATTACHMENT_NAME = 63;
constexpr size_t MAX_FLEX_CONTROLLERS = 64;
constexpr int MAX_FRAMES = 2048; // keeps each bone's value streams within 16-bit offsets
// The most an animation's root may move over its frames along each axis.
constexpr float MAX_ANIMATION_MOVEMENT = 65536.0f;
constexpr size_t MAX_RECORDS = 4096; // of any one kind
constexpr int MAX_BODY_PART_MODELS = 256;
constexpr size_t MAX_EVENT_OPTIONS = STUDIO_EVENT_OPTIONS_SIZE - 1;
constexpr const char *ROOT_BONE_NAME = "root";

// What Fail throws: a line of the description and the text to show for it. It does not derive from
// std::exception, so a handler for that type would not catch it.
struct Fault_t
{
	int m_nLine;
	std::string m_Reason;
};

// Accepts text only when strtod uses it to the last character, so "1.5" passes while "1.5x", "nan"
// and "1e31" do not. out is written only on success.
bool ParseFloat(const std::string &text, float &out)
{
	if (text.empty())
		return false;
	char *pEnd = nullptr;
	const double value = std::strtod(text.c_str(), &pEnd);
	// When strtod finds no number, pEnd stays at the start of the text, so a lone space fails here
	// on a nonzero *pEnd. The bound of 1e30 lies below the largest float, about 3.4e38, so the
	// cast below cannot overflow.
	if (*pEnd || !std::isfinite(value) || std::fabs(value) > 1e30)
		return false;
	out = static_cast<float>(value);
	return true;
}

// Reads base 10 only: "010" is ten, and "0x10" stops at the x and is refused. out is written only
// on success.
bool ParseInt(const std::string &text, int &out)
{
	if (text.empty())
		return false;
	char *pEnd = nullptr;
	const long value = std::strtol(text.c_str(), &pEnd, 10);
	// For text that overflows, strtol returns LONG_MAX or LONG_MIN. Both lie outside this range
	// even where long has 32 bits, so errno need not be read.
	if (*pEnd || value < -1000000000L || value > 1000000000L)
		return false;
	out = static_cast<int>(value);
	return true;
}

// Takes exactly three numbers parted by whitespace. out keeps its old value unless all three
// parse.
bool ParseVector(const std::string &text, Vector &out)
{
	std::istringstream in(text);
	std::string parts[4];
	int nParts = 0;
	// There are four slots for three numbers so that a surplus word shows: "1 2 3 4" ends with
	// nParts at 4 and "1 2" with 2, and both are refused.
	while (nParts < 4 && in >> parts[nParts])
		++nParts;
	if (nParts != 3)
		return false;
	float values[3];
	for (int i = 0; i < 3; ++i)
	{
		if (!ParseFloat(parts[i], values[i]))
			return false;
	}
	out.Init(values[0], values[1], values[2]);
	return true;
}

// Holds the state of one read. The methods for top-level records fill a local record and append it
// only after their checks, so a record found in a list has passed them. ReadModel appends to lists
// it does not clear, so an object serves for one read.
class CModelDescReader
{
public:
	explicit CModelDescReader(ModelDesc_t &desc) : m_Desc(desc) {}

	void ReadModel(const ModelDescNode_t &root);

private:
	// Since neither of these returns, a name lookup may end in a call to Fail with no return
	// statement after it, and code below a check may rely on the check having held.
	[[noreturn]] void Fail(const ModelDescNode_t &node, const std::string &reason) { FailAt(node.m_nLine, reason); }
	[[noreturn]] void FailAt(int nLine, const std::string &reason) { throw Fault_t{nLine, reason}; }
	const std::string &Value(const ModelDescNode_t &node);
	const ModelDescNode_t &Block(const ModelDescNode_t &node);
	float Float(const ModelDescNode_t &node);
	int Int(const ModelDescNode_t &node, int nLow, int nHigh);
	Vector Vec(const ModelDescNode_t &node);
	QAngle Angles(const ModelDescNode_t &node);
	// Takes only 0 or 1; a word such as "yes" is a fault.
	bool Flag(const ModelDescNode_t &node) { return Int(node, 0, 1) != 0; }
	int BoneNumber(const ModelDescNode_t &node);
	int ChainNumber(const ModelDescNode_t &node);
	int PoseParameterNumber(const ModelDescNode_t &node);
	int NodeNumber(const ModelDescNode_t &node);
	void CheckCount(const ModelDescNode_t &node, size_t nCount, size_t nMax, const char *pszWhat);

	void ReadBone(const ModelDescNode_t &node, const std::vector<std::string> &allBones);
	void ReadAttachment(const ModelDescNode_t &node);
	void ReadAnimation(const ModelDescNode_t &node);
	void ReadBoneKey(const ModelDescNode_t &node, AnimationDesc_t &animation);
	void ReadIKRule(const ModelDescNode_t &node, AnimationDesc_t &animation);
	void ReadSequence(const ModelDescNode_t &node);
	void ReadSequenceBlend(const ModelDescNode_t &node, SequenceDesc_t &sequence);
	void ReadEvent(const ModelDescNode_t &node, SequenceDesc_t &sequence);
	IKLockDesc_t ReadIKLock(const ModelDescNode_t &node);
	void ReadAutoLayer(const ModelDescNode_t &node, SequenceDesc_t &sequence);
	void ReadPoseParameter(const ModelDescNode_t &node);
	void ReadHitboxSet(const ModelDescNode_t &node);
	void ReadBodyPart(const ModelDescNode_t &node);
	void ReadIKChain(const ModelDescNode_t &node);
	void ReadFlexController(const ModelDescNode_t &node);
	void ReadFlexRule(const ModelDescNode_t &node);
	void ReadInclude(const ModelDescNode_t &node);
	void ResolveSequences();

	// Refers to the caller's object, so records read before a fault remain there.
	ModelDesc_t &m_Desc;
	// The animation names each sequence gives, resolved once all are read.
	std::vector<std::vector<const ModelDescNode_t *>> m_SequenceAnimations;
};

// Returns a reference into the tree, valid as long as the node is. The number, vector and name
// helpers get their text through here, so a block in place of a value fails before any parsing.
const std::string &CModelDescReader::Value(const ModelDescNode_t &node)
{
	if (node.m_bBlock)
		Fail(node, "\"" + node.m_Key + "\" must have a value, not a block");
	return node.m_Value;
}

// Hands back the node it checked, so the test can be nested, as in CheckCount(Block(node), ...),
// and runs before any child is read.
const ModelDescNode_t &CModelDescReader::Block(const ModelDescNode_t &node)
{
	if (!node.m_bBlock)
		Fail(node, "\"" + node.m_Key + "\" must be followed by a block '{ ... }'");
	return node;
}

float CModelDescReader::Float(const ModelDescNode_t &node)
{
	float value = 0.0f;
	if (!ParseFloat(Value(node), value))
		Fail(node, "\"" + node.m_Key + "\" must be a number");
	return value;
}

// Both bounds are inclusive. Text that is no number and a number out of range give the same
// message, which states the range.
int CModelDescReader::Int(const ModelDescNode_t &node, int nLow, int nHigh)
{
	int value = 0;
	if (!ParseInt(Value(node), value) || value < nLow || value > nHigh)
		Fail(node, "\"" + node.m_Key + "\" must be a whole number from " + std::to_string(nLow) + " to " +
					   std::to_string(nHigh));
	return value;
}

Vector CModelDescReader::Vec(const ModelDescNode_t &node)
{
	Vector value;
	if (!ParseVector(Value(node), value))
		Fail(node, "\"" + node.m_Key + "\" must be three numbers");
	return value;
}

QAngle CModelDescReader::Angles(const ModelDescNode_t &node)
{
	const Vector value = Vec(node);
	return QAngle(value.x, value.y, value.z);
}

// Searches only the bones read so far: during the bone pass those before the current one,
// afterwards all of them. Case is ignored, and the result is the bone's place in m_Bones.
int CModelDescReader::BoneNumber(const ModelDescNode_t &node)
{
	const std::string &name = Value(node);
	for (size_t b = 0; b < m_Desc.m_Bones.size(); ++b)
	{
		if (strcasecmp(m_Desc.m_Bones[b].m_Name.c_str(), name.c_str()) == 0)
			return static_cast<int>(b);
	}
	Fail(node, "no bone named \"" + name + "\"");
}

// Finds only chains that stand earlier in the file than the node, because chains are read in the
// same pass as the animations, sequences and locks that name them.
int CModelDescReader::ChainNumber(const ModelDescNode_t &node)
{
	const std::string &name = Value(node);
	for (size_t c = 0; c < m_Desc.m_IKChains.size(); ++c)
	{
		if (strcasecmp(m_Desc.m_IKChains[c].m_Name.c_str(), name.c_str()) == 0)
			return static_cast<int>(c);
	}
	Fail(node, "no IK chain named \"" + name + "\" before this");
}

int CModelDescReader::PoseParameterNumber(const ModelDescNode_t &node)
{
	const std::string &name = Value(node);
	for (size_t p = 0; p < m_Desc.m_PoseParameters.size(); ++p)
	{
		if (strcasecmp(m_Desc.m_PoseParameters[p].m_Name.c_str(), name.c_str()) == 0)
			return static_cast<int>(p);
	}
	Fail(node, "no pose parameter named \"" + name + "\" before this");
}

// Numbers start at 1, because 0 is what m_nEntryNode and m_nExitNode hold when a sequence names no
// node. The first "node" of the file gives 1 and the third gives 3.
int CModelDescReader::NodeNumber(const ModelDescNode_t &node)
{
	const std::string &name = Value(node);
	for (size_t n = 0; n < m_Desc.m_Nodes.size(); ++n)
	{
		if (strcasecmp(m_Desc.m_Nodes[n].c_str(), name.c_str()) == 0)
			return static_cast<int>(n) + 1;
	}
	Fail(node, "no node named \"" + name + "\" before this");
}

// nCount is the size before the new record is added, so equality already fails. With 63
// attachments allowed, the 63rd is read at a count of 62 and a 64th is refused at 63.
void CModelDescReader::CheckCount(const ModelDescNode_t &node, size_t nCount, size_t nMax, const char *pszWhat)
{
	if (nCount >= nMax)
		Fail(node, "more than " + std::to_string(nMax) + " " + pszWhat);
}

// A repeated key with a single value, such as "mass", replaces the earlier one, while record keys
// append. Keys must match exactly, unlike the names of bones and other records, which are compared
// without regard to case.
void CModelDescReader::ReadModel(const ModelDescNode_t &root)
{
	// Bones first, so every other record may name any bone.
	std::vector<std::string> allBones;
	// The names are gathered ahead of the bones so that ReadBone can tell a parent standing later
	// in the file from one that does not exist. Malformed entries are passed over here and fail in
	// ReadBone.
	for (const ModelDescNode_t &node : root.m_Children)
	{
		if (node.m_Key == "bone" && node.m_bBlock)
		{
			for (const ModelDescNode_t &key : node.m_Children)
			{
				if (key.m_Key == "name" && !key.m_bBlock)
					allBones.push_back(key.m_Value);
			}
		}
	}
	for (const ModelDescNode_t &node : root.m_Children)
	{
		if (node.m_Key == "bone")
			ReadBone(node, allBones);
	}
	// A description without bones still gets one, with no parent. Bone 0, the default of
	// attachments, hitboxes, eyeballs and chain links, therefore exists in any model that is read,
	// and records may name it "root".
	if (m_Desc.m_Bones.empty())
		m_Desc.m_Bones.push_back(BoneDesc_t{ROOT_BONE_NAME});

	// File order is what limits ChainNumber, PoseParameterNumber and NodeNumber to earlier
	// records. A "bone" matches no branch here, having been read above.
	for (const ModelDescNode_t &node : root.m_Children)
	{
		const std::string &key = node.m_Key;
		if (key == "name")
			m_Desc.m_Name = Value(node);
		else if (key == "mins")
			m_Desc.m_vecMins = Vec(node);
		else if (key == "maxs")
			m_Desc.m_vecMaxs = Vec(node);
		else if (key == "eyeposition")
			m_Desc.m_vecEyePosition = Vec(node);
		else if (key == "mass")
			m_Desc.m_flMass = Float(node);
		else if (key == "surfaceprop")
			m_Desc.m_SurfaceProp = Value(node);
		else if (key == "flags")
			m_Desc.m_nFlags = Int(node, 0, 0x7FFFFFFF);
		else if (key == "keyvalues")
			m_Desc.m_KeyValues = Value(node);
		else if (key == "collision")
			m_Desc.m_Collision = Value(node);
		else if (key == "node")
		{
			CheckCount(node, m_Desc.m_Nodes.size(), 255, "nodes");
			m_Desc.m_Nodes.push_back(Value(node));
		}
		else if (key == "attachment")
			ReadAttachment(node);
		else if (key == "animation")
			ReadAnimation(node);
		else if (key == "sequence")
			ReadSequence(node);
		else if (key == "poseparameter")
			ReadPoseParameter(node);
		else if (key == "hitboxset")
			ReadHitboxSet(node);
		else if (key == "bodypart")
			ReadBodyPart(node);
		else if (key == "ikchain")
			ReadIKChain(node);
		else if (key == "autoplaylock")
		{
			CheckCount(node, m_Desc.m_AutoplayLocks.size(), MAX_RECORDS, "autoplay locks");
			m_Desc.m_AutoplayLocks.push_back(ReadIKLock(node));
		}
		else if (key == "flexcontroller")
			ReadFlexController(node);
		else if (key == "flexrule")
			ReadFlexRule(node);
		else if (key == "include")
			ReadInclude(node);
	}
	// Waits until the pass is over because the two keys may come in either order. An absent key
	// counts as zero, so "mins" of "1 0 0" without "maxs" fails on the first axis. The fault
	// concerns two keys, so it is given at the root's line.
	for (int axis = 0; axis < 3; ++axis)
	{
		if (m_Desc.m_vecMins[axis] > m_Desc.m_vecMaxs[axis])
			Fail(root, "\"mins\" must not exceed \"maxs\" on any axis");
	}
	ResolveSequences();
}

// A parent must already be in m_Bones, so m_nParent is -1 or less than the bone's own number.
// Walking the bones from 0 upwards thus meets parents before their children, and reading them in
// another order would break this.
void CModelDescReader::ReadBone(const ModelDescNode_t &node, const std::vector<std::string> &allBones)
{
	CheckCount(Block(node), m_Desc.m_Bones.size(), MAX_POSED_BONES, "bones");
	BoneDesc_t bone;
	// Kept as a node until the block is read, so that the message about a late parent can quote
	// the bone's name even when "parent" is written before "name".
	const ModelDescNode_t *pParent = nullptr;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "name")
			bone.m_Name = Value(key);
		else if (key.m_Key == "parent")
			pParent = &key;
		else if (key.m_Key == "position")
			bone.m_vecPosition = Vec(key);
		else if (key.m_Key == "rotation")
			bone.m_angRotation = Angles(key);
	}
	if (bone.m_Name.empty())
		Fail(node, "the bone has no \"name\"");
	// Names must differ by more than case, since BoneNumber stops at the first match and could
	// never reach a second bone of the same name.
	for (const BoneDesc_t &other : m_Desc.m_Bones)
	{
		if (strcasecmp(other.m_Name.c_str(), bone.m_Name.c_str()) == 0)
			Fail(node, "a second bone named \"" + bone.m_Name + "\"");
	}
	if (pParent)
	{
		const std::string &parent = Value(*pParent);
		// m_Bones.size() is this bone's own place in allBones, so the search starts one past it.
		// Given bones a, b and c, with b naming c as parent, the size is 1, the search starts at 2
		// and finds c. A bone naming itself is not found here and fails in BoneNumber as unknown.
		for (size_t b = m_Desc.m_Bones.size() + 1; b < allBones.size(); ++b)
		{
			if (strcasecmp(allBones[b].c_str(), parent.c_str()) == 0)
				Fail(*pParent, "bone \"" + bone.m_Name + "\": its parent \"" + parent + "\" comes after it");
		}
		bone.m_nParent = BoneNumber(*pParent);
	}
	m_Desc.m_Bones.push_back(std::move(bone));
}

// An attachment without a "bone" sits on bone 0. Its name is required, limited in length and
// unique without regard to case.
void CModelDescReader::ReadAttachment(const ModelDescNode_t &node)
{
	CheckCount(Block(node), m_Desc.m_Attachments.size(), MAX_ATTACHMENTS, "attachments");
	AttachmentDesc_t attachment;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "name")
			attachment.m_Name = Value(key);
		else if (key.m_Key == "bone")
			attachment.m_nBone = BoneNumber(key);
		else if (key.m_Key == "origin")
			attachment.m_vecOrigin = Vec(key);
		else if (key.m_Key == "angles")
			attachment.m_angAngles = Angles(key);
		else if (key.m_Key == "worldaligned")
			attachment.m_bWorldAligned = Flag(key);
	}
	if (attachment.m_Name.empty())
		Fail(node, "the attachment has no \"name\"");
	if (attachment.m_Name.size() > MAX_ATTACHMENT_NAME)
		Fail(node, "the attachment's name is longer than " + std::to_string(MAX_ATTACHMENT_NAME) + " characters");
	for (const AttachmentDesc_t &other : m_Desc.m_Attachments)
	{
		if (strcasecmp(other.m_Name.c_str(), attachment.m_Name.c_str()) == 0)
			Fail(node, "a second attachment named \"" + attachment.m_Name + "\"");
	}
	m_Desc.m_Attachments.push_back(std::move(attachment));
}

// Goes over the block twice: first for the animation's own values, then for its keys and IK rules,
// which may depend on them.
void CModelDescReader::ReadAnimation(const ModelDescNode_t &node)
{
	CheckCount(Block(node), m_Desc.m_Animations.size(), MAX_RECORDS, "animations");
	AnimationDesc_t animation;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "name")
			animation.m_Name = Value(key);
		else if (key.m_Key == "fps")
		{
			animation.m_flFramesPerSecond = Float(key);
			if (animation.m_flFramesPerSecond <= 0.0f || animation.m_flFramesPerSecond > 1000.0f)
				Fail(key, "\"fps\" must be above 0 and at most 1000");
		}
		else if (key.m_Key == "frames")
			animation.m_nFrames = Int(key, 1, MAX_FRAMES);
		else if (key.m_Key == "delta")
			animation.m_bDelta = Flag(key);
		else if (key.m_Key == "block")
			animation.m_bInBlock = Flag(key);
		else if (key.m_Key == "movement")
		{
			animation.m_vecMovement = Vec(key);
			// The limit applies to each axis by itself and in both directions, so -65536 is
			// allowed and -65537 is not.
			for (int i = 0; i < 3; ++i)
			{
				if (std::fabs(animation.m_vecMovement[i]) > MAX_ANIMATION_MOVEMENT)
					Fail(key, "\"movement\" must be at most " + std::to_string(static_cast<int>(MAX_ANIMATION_MOVEMENT)) +
								  " units each way");
			}
		}
		else if (key.m_Key == "form")
		{
			if (Value(key) == "raw")
				animation.m_Form = AnimForm_t::Raw;
			else if (Value(key) == "stream")
				animation.m_Form = AnimForm_t::Stream;
			else
				Fail(key, "\"form\" must be \"raw\" or \"stream\"");
		}
	}
	if (animation.m_Name.empty())
		Fail(node, "the animation has no \"name\"");
	// An animation of n frames has n - 1 steps between them, so a single frame leaves no time to
	// move in. The test stands after the loop because "frames" may follow "movement".
	if (animation.m_vecMovement != Vector(0.0f, 0.0f, 0.0f) && animation.m_nFrames < 2)
		Fail(node, "the animation \"" + animation.m_Name + "\" moves over fewer than 2 frames");
	// ReadBoneKey checks its frame against m_nFrames, which must be final by then. If "frames" of
	// "30" followed a key at frame 10, a single pass would test the key against the default of 1
	// frame and refuse it.
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "key")
			ReadBoneKey(key, animation);
		else if (key.m_Key == "ikrule")
			ReadIKRule(key, animation);
	}
	m_Desc.m_Animations.push_back(std::move(animation));
}

// Appends the key in the order written, without sorting by bone or frame. Frames count from 0, so
// 30 frames allow 0 to 29. A position or rotation left out is stored as zero, not taken from the
// bone's own placement.
void CModelDescReader::ReadBoneKey(const ModelDescNode_t &node, AnimationDesc_t &animation)
{
	CheckCount(Block(node), animation.m_Keys.size(), MAX_RECORDS, "keys");
	BoneKeyDesc_t key;
	bool bHasBone = false;
	for (const ModelDescNode_t &field : node.m_Children)
	{
		if (field.m_Key == "bone")
		{
			key.m_nBone = BoneNumber(field);
			bHasBone = true;
		}
		else if (field.m_Key == "frame")
			key.m_nFrame = Int(field, 0, animation.m_nFrames - 1);
		else if (field.m_Key == "position")
			key.m_vecPosition = Vec(field);
		else if (field.m_Key == "rotation")
			key.m_angRotation = Angles(field);
	}
	if (!bHasBone)
		Fail(node, "the key has no \"bone\"");
	animation.m_Keys.push_back(key);
}

void CModelDescReader::ReadIKRule(const ModelDescNode_t &node, AnimationDesc_t &animation)
{
	// The place in this list gives the type number, counted from IK_SELF: "ground" stands at 2 and
	// becomes IK_SELF + 2. The order must therefore follow that of the constants.
	static const char *const TYPE_NAMES[] = {"self", "world", "ground", "release", "attachment", "unlatch"};
	CheckCount(Block(node), animation.m_IKRules.size(), MAX_IK_GOAL_SLOTS, "IK rules");
	IKRuleDesc_t rule;
	bool bHasChain = false;
	for (const ModelDescNode_t &field : node.m_Children)
	{
		const std::string &key = field.m_Key;
		if (key == "chain")
		{
			rule.m_nChain = ChainNumber(field);
			bHasChain = true;
		}
		else if (key == "type")
		{
			for (int t = 0; t < 6; ++t)
			{
				if (Value(field) == TYPE_NAMES[t])
					rule.m_nType = IK_SELF + t;
			}
			// Zero means that no type has been set, so a name missing from the list is caught
			// here. This relies on IK_SELF being above zero.
			if (!rule.m_nType)
				Fail(field, "unknown IK rule type \"" + field.m_Value + "\"");
		}
		else if (key == "slot")
		{
			int nSlot = 0;
			// Parsed here rather than through Int so that the message can name the slot asked for.
			// The same constant also limits how many rules one animation may hold.
			if (!ParseInt(Value(field), nSlot) || nSlot < 0 || nSlot >= MAX_IK_GOAL_SLOTS)
				Fail(field, "IK goal slot " + field.m_Value + ": slots run from 0 to " + std::to_string(MAX_IK_GOAL_SLOTS - 1));
			rule.m_nSlot = nSlot;
		}
		else if (key == "bone")
			rule.m_nBone = BoneNumber(field);
		else if (key == "height")
			rule.m_flHeight = Float(field);
		else if (key == "radius")
			rule.m_flRadius = Float(field);
		else if (key == "floor")
			rule.m_flFloor = Float(field);
		else if (key == "start")
			rule.m_flStart = Float(field);
		else if (key == "peak")
			rule.m_flPeak = Float(field);
		else if (key == "tail")
			rule.m_flTail = Float(field);
		else if (key == "end")
			rule.m_flEnd = Float(field);
		else if (key == "attachment")
			rule.m_Attachment = Value(field);
	}
	// The chain needs a flag of its own, because 0 is both a valid chain number and the default.
	// The type needs none, as zero is not one of its values.
	if (!bHasChain || !rule.m_nType)
		Fail(node, "the IK rule needs a \"chain\" and a \"type\"");
	animation.m_IKRules.push_back(rule);
}

// Animation names are only gathered here, since the animations may stand later in the file.
// ResolveSequences turns them into m_Grid.
void CModelDescReader::ReadSequence(const ModelDescNode_t &node)
{
	static const std::pair<const char *, int> FLAG_KEYS[] = {
		{"loop", STUDIO_LOOPING}, {"delta", STUDIO_SEQ_DELTA}, {"autoplay", STUDIO_SEQ_AUTOPLAY},
		{"post", STUDIO_SEQ_POST_ADDITIVE}, {"realtime", STUDIO_SEQ_REALTIME}, {"placeholder", STUDIO_PLACEHOLDER}};
	CheckCount(Block(node), m_Desc.m_Sequences.size(), MAX_RECORDS, "sequences");
	SequenceDesc_t sequence;
	std::vector<const ModelDescNode_t *> animations;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		const std::string &name = key.m_Key;
		// The flag names match no branch of the chain below. A value of 0 is checked but leaves
		// the word as it is, so it does not clear a flag that an earlier "1" for the same key has
		// set.
		for (const auto &[pszKey, nFlag] : FLAG_KEYS)
		{
			if (name == pszKey && Flag(key))
				sequence.m_nFlags |= nFlag;
		}
		if (name == "name")
			sequence.m_Label = Value(key);
		else if (name == "activity")
			sequence.m_Activity = Value(key);
		else if (name == "weight")
			sequence.m_nActivityWeight = Int(key, -1, 1000000);
		else if (name == "animation")
		{
			CheckCount(key, animations.size(), 64, "animations in one sequence");
			// Points into the tree, which outlives the read, and so keeps the line at hand for a
			// fault found later.
			animations.push_back(&key);
		}
		else if (name == "columns")
			sequence.m_nColumns = Int(key, 1, 64);
		else if (name == "blend")
			ReadSequenceBlend(key, sequence);
		else if (name == "fadein")
			sequence.m_flFadeIn = Float(key);
		else if (name == "fadeout")
			sequence.m_flFadeOut = Float(key);
		else if (name == "entrynode")
			sequence.m_nEntryNode = NodeNumber(key);
		else if (name == "exitnode")
			sequence.m_nExitNode = NodeNumber(key);
		else if (name == "event")
			ReadEvent(key, sequence);
		else if (name == "iklock")
		{
			CheckCount(key, sequence.m_IKLocks.size(), MAX_RECORDS, "IK locks");
			sequence.m_IKLocks.push_back(ReadIKLock(key));
		}
		else if (name == "autolayer")
			ReadAutoLayer(key, sequence);
		else if (name == "keyvalues")
			sequence.m_KeyValues = Value(key);
	}
	if (sequence.m_Label.empty())
		Fail(node, "the sequence has no \"name\"");
	if (animations.empty())
		Fail(node, "the sequence \"" + sequence.m_Label + "\" names no \"animation\"");
	// m_nColumns is at least 1, so the division is defined. Six animations with "columns" of "3"
	// make two rows, while seven leave one over and fail. Without "columns" each animation is a
	// row of its own.
	if (animations.size() % sequence.m_nColumns)
		Fail(node, "the sequence's " + std::to_string(animations.size()) + " animations do not fill rows of " +
					   std::to_string(sequence.m_nColumns));
	sequence.m_nRows = static_cast<int>(animations.size()) / sequence.m_nColumns;
	// These two lists must grow together, because ResolveSequences uses one index for both.
	m_Desc.m_Sequences.push_back(std::move(sequence));
	m_SequenceAnimations.push_back(std::move(animations));
}

// Writes straight into the sequence, one axis for each block; a second block for the same axis
// replaces the first. An axis that no block sets keeps parameter number -1.
void CModelDescReader::ReadSequenceBlend(const ModelDescNode_t &node, SequenceDesc_t &sequence)
{
	int nAxis = 0;
	const ModelDescNode_t *pParameter = nullptr;
	float flStart = 0.0f, flEnd = 1.0f;
	for (const ModelDescNode_t &key : Block(node).m_Children)
	{
		if (key.m_Key == "axis")
			nAxis = Int(key, 0, 1);
		else if (key.m_Key == "parameter")
			pParameter = &key;
		else if (key.m_Key == "start")
			flStart = Float(key);
		else if (key.m_Key == "end")
			flEnd = Float(key);
	}
	if (!pParameter)
		Fail(node, "the blend has no \"parameter\"");
	// Stored after the loop because "axis" may be the last key of the block. Without that key the
	// blend goes to axis 0.
	sequence.m_nParam[nAxis] = PoseParameterNumber(*pParameter);
	sequence.m_flParamStart[nAxis] = flStart;
	sequence.m_flParamEnd[nAxis] = flEnd;
}

// Events are kept in the order written and are not sorted by cycle.
void CModelDescReader::ReadEvent(const ModelDescNode_t &node, SequenceDesc_t &sequence)
{
	CheckCount(Block(node), sequence.m_Events.size(), MAX_RECORDS, "events");
	EventDesc_t event;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "cycle")
			event.m_flCycle = Float(key);
		else if (key.m_Key == "event")
			event.m_nEvent = Int(key, 0, 1000000000);
		else if (key.m_Key == "name")
			event.m_Name = Value(key);
		else if (key.m_Key == "options")
		{
			event.m_Options = Value(key);
			if (event.m_Options.size() > MAX_EVENT_OPTIONS)
				Fail(key, "the event's options are longer than " + std::to_string(MAX_EVENT_OPTIONS) + " characters");
		}
	}
	// A number of 0 counts as not given, so an event without a name needs a nonzero number. It may
	// also have both.
	if (event.m_Name.empty() && !event.m_nEvent)
		Fail(node, "the event has neither a \"name\" nor an \"event\" number");
	sequence.m_Events.push_back(std::move(event));
}

// Returns the lock rather than storing it, because the model's autoplay locks and a sequence's own
// locks share this form. The callers check the count of the list they add to.
IKLockDesc_t CModelDescReader::ReadIKLock(const ModelDescNode_t &node)
{
	IKLockDesc_t lock;
	bool bHasChain = false;
	for (const ModelDescNode_t &key : Block(node).m_Children)
	{
		if (key.m_Key == "chain")
		{
			lock.m_nChain = ChainNumber(key);
			bHasChain = true;
		}
		else if (key.m_Key == "position")
			lock.m_flPositionWeight = Float(key);
		else if (key.m_Key == "rotation")
			lock.m_flLocalRotationWeight = Float(key);
	}
	if (!bHasChain)
		Fail(node, "the IK lock has no \"chain\"");
	return lock;
}

// The layer keeps its sequence as a name, since that sequence may not have been read yet. The line
// is stored with it so that ResolveSequences can still report the place without a node.
void CModelDescReader::ReadAutoLayer(const ModelDescNode_t &node, SequenceDesc_t &sequence)
{
	CheckCount(Block(node), sequence.m_AutoLayers.size(), MAX_RECORDS, "automatic layers");
	AutoLayerDesc_t layer;
	layer.m_nLine = node.m_nLine;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "sequence")
			layer.m_Sequence = Value(key);
		else if (key.m_Key == "start")
			layer.m_flStart = Float(key);
		else if (key.m_Key == "peak")
			layer.m_flPeak = Float(key);
		else if (key.m_Key == "tail")
			layer.m_flTail = Float(key);
		else if (key.m_Key == "end")
			layer.m_flEnd = Float(key);
		else if (key.m_Key == "xfade" && Flag(key))
			layer.m_nFlags |= STUDIO_AUTOLAYER_CROSSFADE;
		else if (key.m_Key == "spline" && Flag(key))
			layer.m_nFlags |= STUDIO_AUTOLAYER_SPLINE;
		else if (key.m_Key == "noblend" && Flag(key))
			layer.m_nFlags |= STUDIO_AUTOLAYER_NO_BLEND;
	}
	sequence.m_AutoLayers.push_back(std::move(layer));
}

// The parameter's place in the list is the number that blends store, so the order in the file
// decides the numbering.
void CModelDescReader::ReadPoseParameter(const ModelDescNode_t &node)
{
	CheckCount(Block(node), m_Desc.m_PoseParameters.size(), MAX_RECORDS, "pose parameters");
	PoseParamDesc_t parameter;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "name")
			parameter.m_Name = Value(key);
		else if (key.m_Key == "start")
			parameter.m_flStart = Float(key);
		else if (key.m_Key == "end")
			parameter.m_flEnd = Float(key);
		else if (key.m_Key == "loop")
			parameter.m_flLoop = Float(key);
	}
	if (parameter.m_Name.empty())
		Fail(node, "the pose parameter has no \"name\"");
	m_Desc.m_PoseParameters.push_back(std::move(parameter));
}

void CModelDescReader::ReadHitboxSet(const ModelDescNode_t &node)
{
	CheckCount(Block(node), m_Desc.m_HitboxSets.size(), MAX_RECORDS, "hitbox sets");
	HitboxSetDesc_t set;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "name")
			set.m_Name = Value(key);
		else if (key.m_Key == "hitbox")
		{
			// Hitboxes are counted for each set separately. One without a "bone" belongs to bone
			// 0.
			CheckCount(Block(key), set.m_Hitboxes.size(), MAX_RECORDS, "hitboxes");
			HitboxDesc_t hitbox;
			for (const ModelDescNode_t &field : key.m_Children)
			{
				if (field.m_Key == "bone")
					hitbox.m_nBone = BoneNumber(field);
				else if (field.m_Key == "group")
					hitbox.m_nGroup = Int(field, 0, 1000);
				else if (field.m_Key == "mins")
					hitbox.m_vecMins = Vec(field);
				else if (field.m_Key == "maxs")
					hitbox.m_vecMaxs = Vec(field);
			}
			set.m_Hitboxes.push_back(hitbox);
		}
	}
	if (set.m_Name.empty())
		Fail(node, "the hitbox set has no \"name\"");
	m_Desc.m_HitboxSets.push_back(std::move(set));
}

// A part without "models" has one model, and a count of 0 is refused.
void CModelDescReader::ReadBodyPart(const ModelDescNode_t &node)
{
	CheckCount(Block(node), m_Desc.m_BodyParts.size(), MAX_RECORDS, "body parts");
	BodyPartDesc_t part;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "name")
			part.m_Name = Value(key);
		else if (key.m_Key == "models")
			part.m_nModels = Int(key, 1, MAX_BODY_PART_MODELS);
		else if (key.m_Key == "eyeball")
		{
			CheckCount(Block(key), part.m_Eyeballs.size(), 16, "eyeballs");
			EyeballDesc_t eyeball;
			for (const ModelDescNode_t &field : key.m_Children)
			{
				if (field.m_Key == "bone")
					eyeball.m_nBone = BoneNumber(field);
				else if (field.m_Key == "origin")
					eyeball.m_vecOrigin = Vec(field);
			}
			part.m_Eyeballs.push_back(eyeball);
		}
	}
	if (part.m_Name.empty())
		Fail(node, "the body part has no \"name\"");
	m_Desc.m_BodyParts.push_back(std::move(part));
}

void CModelDescReader::ReadIKChain(const ModelDescNode_t &node)
{
	static const char *const LINK_KEYS[3] = {"thigh", "knee", "foot"};
	CheckCount(Block(node), m_Desc.m_IKChains.size(), MAX_RECORDS, "IK chains");
	IKChainDesc_t chain;
	// Bone 0 is a valid link as well as the default, so m_nBones alone cannot show which links
	// were given. The flags share its order: 0 for the thigh, 1 for the knee and 2 for the foot.
	bool bHasLink[3] = {false, false, false};
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "name")
			chain.m_Name = Value(key);
		else if (key.m_Key == "kneedir")
			chain.m_vecKnee = Vec(key);
		for (int l = 0; l < 3; ++l)
		{
			if (key.m_Key == LINK_KEYS[l])
			{
				chain.m_nBones[l] = BoneNumber(key);
				bHasLink[l] = true;
			}
		}
	}
	if (chain.m_Name.empty() || !bHasLink[0] || !bHasLink[1] || !bHasLink[2])
		Fail(node, "the IK chain needs a \"name\", a \"thigh\", a \"knee\" and a \"foot\"");
	m_Desc.m_IKChains.push_back(std::move(chain));
}

// Only the name is required; the range is 0 to 1 unless "min" or "max" changes it. ReadFlexRule
// passes on the controllers read so far, so those an expression uses should stand before its rule.
void CModelDescReader::ReadFlexController(const ModelDescNode_t &node)
{
	CheckCount(Block(node), m_Desc.m_FlexControllers.size(), MAX_FLEX_CONTROLLERS, "flex controllers");
	FlexControllerDesc_t controller;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "name")
			controller.m_Name = Value(key);
		else if (key.m_Key == "type")
			controller.m_Type = Value(key);
		else if (key.m_Key == "min")
			controller.m_flMin = Float(key);
		else if (key.m_Key == "max")
			controller.m_flMax = Float(key);
	}
	if (controller.m_Name.empty())
		Fail(node, "the flex controller has no \"name\"");
	m_Desc.m_FlexControllers.push_back(std::move(controller));
}

void CModelDescReader::ReadFlexRule(const ModelDescNode_t &node)
{
	CheckCount(Block(node), m_Desc.m_FlexRules.size(), MAX_RECORDS, "flex rules");
	const ModelDescNode_t *pFlex = nullptr;
	const ModelDescNode_t *pExpression = nullptr;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "flex")
			pFlex = &key;
		else if (key.m_Key == "expression")
			pExpression = &key;
	}
	// The null test must come before the use of *pFlex. Calling Value here also refuses a block,
	// which is why m_Value can be read directly further down.
	if (!pFlex || Value(*pFlex).empty() || !pExpression)
		Fail(node, "the flex rule needs a \"flex\" and an \"expression\"");
	FlexRuleDesc_t rule;
	std::string error;
	// Compiled before this rule's own descriptor is looked up or added, so the expression is given
	// the list as the earlier rules left it. The list size must be taken after this call.
	if (!CompileFlexRuleExpression(Value(*pExpression), m_Desc.m_FlexControllers, m_Desc.m_FlexDescs, rule.m_Ops,
								   error))
		Fail(*pExpression, "flex rule \"" + pFlex->m_Value + "\": " + error);
	// The list's size is no valid index and so marks a name not found. Rules for "smile" and
	// "Smile" share one descriptor under the first spelling, and a new name gets exactly this
	// number when it is appended below.
	rule.m_nFlexDesc = static_cast<int>(m_Desc.m_FlexDescs.size());
	for (size_t i = 0; i < m_Desc.m_FlexDescs.size(); ++i)
	{
		if (strcasecmp(m_Desc.m_FlexDescs[i].c_str(), pFlex->m_Value.c_str()) == 0)
			rule.m_nFlexDesc = static_cast<int>(i);
	}
	if (rule.m_nFlexDesc == static_cast<int>(m_Desc.m_FlexDescs.size()))
		m_Desc.m_FlexDescs.push_back(pFlex->m_Value);
	m_Desc.m_FlexRules.push_back(std::move(rule));
}

// The label may stay empty; only the file name is required.
void CModelDescReader::ReadInclude(const ModelDescNode_t &node)
{
	CheckCount(Block(node), m_Desc.m_Includes.size(), 64, "included models");
	IncludeDesc_t include;
	for (const ModelDescNode_t &key : node.m_Children)
	{
		if (key.m_Key == "label")
			include.m_Label = Value(key);
		else if (key.m_Key == "file")
			include.m_FileName = Value(key);
	}
	if (include.m_FileName.empty())
		Fail(node, "the include has no \"file\"");
	m_Desc.m_Includes.push_back(std::move(include));
}

// Must run after the second pass, when both lists are complete. Names are visited in the order
// written, so m_Grid comes out row by row, and m_AutoLayerSequences[i] belongs to m_AutoLayers[i].
void CModelDescReader::ResolveSequences()
{
	for (size_t s = 0; s < m_Desc.m_Sequences.size(); ++s)
	{
		SequenceDesc_t &sequence = m_Desc.m_Sequences[s];
		for (const ModelDescNode_t *pName : m_SequenceAnimations[s])
		{
			int nFound = -1;
			// The test of nFound ends the search at the first match, so of two animations with the
			// same name the earlier one is taken.
			for (size_t a = 0; a < m_Desc.m_Animations.size() && nFound < 0; ++a)
			{
				if (strcasecmp(m_Desc.m_Animations[a].m_Name.c_str(), pName->m_Value.c_str()) == 0)
					nFound = static_cast<int>(a);
			}
			if (nFound < 0)
				Fail(*pName, "no animation named \"" + pName->m_Value + "\"");
			sequence.m_Grid.push_back(nFound);
		}
		for (const AutoLayerDesc_t &layer : sequence.m_AutoLayers)
		{
			int nFound = -1;
			// Searches the whole list, not just the part before s, so a layer may name a sequence
			// that is defined later.
			for (size_t t = 0; t < m_Desc.m_Sequences.size() && nFound < 0; ++t)
			{
				if (strcasecmp(m_Desc.m_Sequences[t].m_Label.c_str(), layer.m_Sequence.c_str()) == 0)
					nFound = static_cast<int>(t);
			}
			if (nFound < 0)
				FailAt(layer.m_nLine, "no sequence named \"" + layer.m_Sequence + "\" for the automatic layer");
			sequence.m_AutoLayerSequences.push_back(nFound);
		}
	}
}
} // namespace

// Clears desc first, so nothing of an earlier read remains in it. After a failure desc holds
// whatever was read before the fault and is not a complete model. On success nErrorLine and error
// are left as they were. Exceptions other than Fault_t, such as std::bad_alloc, pass on to the
// caller.
bool ReadModelDesc(const ModelDescNode_t &root, ModelDesc_t &desc, int &nErrorLine, std::string &error)
{
	desc = ModelDesc_t{};
	try
	{
		CModelDescReader(desc).ReadModel(root);
	}
	catch (const Fault_t &fault)
	{
		nErrorLine = fault.m_nLine;
		error = fault.m_Reason;
		return false;
	}
	return true;
}
