/*
 * Reads the words of a ragdoll joint block into a joint record: the two elements it links and the
 * limits of its three axes. Each key is tried as an element, then as an axis key, and otherwise
 * kept as text for the game. The first bad value refuses the block.
 */
#include "qphysics/text/keyblockreaders.h"

#include <cctype>

namespace
{
// "xmin", "ymax", "zfriction", ...: the axis and the field of its limit.
bool RagdollAxisKey(const std::string &key, int &axis, float jointaxislimit_t::*&field)
{
	// The shortest such key is an axis letter with "min" or "max", four characters.
	if (key.size() < 4)
		return false;
	const char axisName = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
	if (axisName < 'x' || axisName > 'z')
		return false;
	// "ymax" gives axis 1 and maxRotation, "zfriction" axis 2 and torque.
	axis = axisName - 'x';
	const char *pszRest = key.c_str() + 1;
	if (!strcasecmp(pszRest, "min"))
		field = &jointaxislimit_t::minRotation;
	else if (!strcasecmp(pszRest, "max"))
		field = &jointaxislimit_t::maxRotation;
	else if (!strcasecmp(pszRest, "friction"))
		field = &jointaxislimit_t::torque;
	else
		return false;
	return true;
}

bool ReadRagdollElement(CCollisionBlockCursor &cursor, const std::unordered_map<std::string, int> &solidsByName,
						int &out)
{
	std::string word;
	if (!cursor.ReadWord(word))
		return false;
	// Numbers are tried first, so a solid whose name is a number cannot be reached by that name.
	// -1 is accepted, anything lower is not.
	if (ParseCollisionInteger(word, out))
		return out >= -1;
	// The map's keys are lower case, so the word must be too.
	for (char &c : word)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	auto found = solidsByName.find(word);
	if (found == solidsByName.end())
		return false;
	out = found->second;
	return true;
}
} // namespace

bool ReadRagdollJointBlock(CCollisionBlockCursor cursor, CCollisionTextReport &report,
						   const std::unordered_map<std::string, int> &solidsByName, ragdolljointdesc_t &joint,
						   BlockKeys_t &other)
{
	while (!cursor.AtEnd())
	{
		std::string key;
		if (!cursor.ReadWord(key))
			return RefuseBlock(report, cursor, "ragdollconstraint", "a block stands where a key belongs");
		int axis = 0;
		float jointaxislimit_t::*field = nullptr;
		// field must be left alone here: only RagdollAxisKey sets it, and it is used only when
		// that returns true.
		if (!strcasecmp(key.c_str(), "parent") || !strcasecmp(key.c_str(), "child"))
		{
			int &element = !strcasecmp(key.c_str(), "parent") ? joint.parentIndex : joint.childIndex;
			if (!ReadRagdollElement(cursor, solidsByName, element))
				return RefuseBlock(report, cursor, "ragdollconstraint",
								   "\"" + key + "\" needs an element index or the name of a solid");
		}
		else if (RagdollAxisKey(key, axis, field))
		{
			if (!cursor.ReadNumber(joint.axes[axis].*field))
				return RefuseBlock(report, cursor, "ragdollconstraint", "\"" + key + "\" needs a number");
		}
		else
		{
			std::string value;
			if (!cursor.ReadWord(value))
				return RefuseBlock(report, cursor, "ragdollconstraint", "\"" + key + "\" has no value");
			other.emplace_back(std::move(key), std::move(value));
		}
	}
	return true;
}
