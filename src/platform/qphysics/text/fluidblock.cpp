/*
 * Reads the words of a fluid block, key by key, into a fluid record. ReadFluidBlock loops over the
 * keys and ReadFluidKey matches each without regard to case, writing known ones to the record and
 * gathering the rest as text for the game. The first bad value refuses the whole block, with the
 * fields read before it already written.
 */
#include "qphysics/text/keyblockreaders.h"

#include <cstring>

namespace
{
const BlockNumberKey_t<physfluidparams_t> s_FluidNumberKeys[] = {
	{"damping", &physfluidparams_t::damping},
	{"torquefactor", &physfluidparams_t::torqueFactor},
	{"viscosityfactor", &physfluidparams_t::viscosityFactor},
};

bool ReadFluidPlane(CCollisionBlockCursor &cursor, float (&plane)[4])
{
	if (cursor.AtEnd() || cursor.Peek().IsBrace())
		return false;
	// One word "x y z d", or four words.
	const std::string &word = cursor.Peek().m_Text;
	Vector normal;
	// The last space parts the distance from the normal: "0 0 1 -64" gives "0 0 1" and "-64". The
	// cursor moves only once both parts parse, so otherwise the four-word form starts at this same
	// word.
	const size_t split = word.find_last_of(' ');
	if (split != std::string::npos && ParseCollisionVector(word.substr(0, split), normal) &&
		ParseCollisionNumber(word.substr(split + 1), plane[3]))
	{
		cursor.Next();
		for (int axis = 0; axis < 3; ++axis)
			plane[axis] = normal[axis];
		return true;
	}
	for (float &value : plane)
		if (!cursor.ReadNumber(value))
			return false;
	return true;
}

bool ReadFluidKey(const std::string &key, CCollisionBlockCursor &cursor, CCollisionTextReport &report,
				  physfluiddesc_t &fluid, BlockKeys_t &other)
{
	const char *pszKey = key.c_str();
	if (!strcasecmp(pszKey, "index"))
	{
		if (cursor.ReadInteger(fluid.index) && fluid.index >= 0)
			return true;
		return RefuseBlock(report, cursor, "fluid", "\"index\" needs an integer of 0 or more");
	}
	if (!strcasecmp(pszKey, "surfaceprop"))
	{
		std::string name;
		// The name must leave room for its ending zero, which the copy below includes.
		if (!cursor.ReadWord(name) || name.size() >= PHYS_KEY_NAME_SIZE)
			return RefuseBlock(report, cursor, "fluid", "\"surfaceprop\" needs a name of at most " +
															 std::to_string(PHYS_KEY_NAME_SIZE - 1) + " characters");
		std::memcpy(fluid.surfaceprop, name.c_str(), name.size() + 1);
		return true;
	}
	if (!strcasecmp(pszKey, "surfaceplane"))
		return ReadFluidPlane(cursor, fluid.params.surfacePlane) ||
			   RefuseBlock(report, cursor, "fluid", "\"surfaceplane\" needs four numbers");
	if (!strcasecmp(pszKey, "currentvelocity"))
		return cursor.ReadVector(fluid.params.currentVelocity) ||
			   RefuseBlock(report, cursor, "fluid", "\"currentvelocity\" needs three numbers");
	if (!strcasecmp(pszKey, "contents"))
		return cursor.ReadInteger(fluid.params.contents) ||
			   RefuseBlock(report, cursor, "fluid", "\"contents\" needs an integer");
	// Zero means the key is not in the table and falls through to the game's keys; a negative
	// result means it was refused.
	const int number = ReadBlockNumberKey(s_FluidNumberKeys, key, cursor, report, "fluid", fluid.params);
	if (number)
		return number > 0;
	std::string value;
	if (!cursor.ReadWord(value))
		return RefuseBlock(report, cursor, "fluid", "\"" + key + "\" has no value");
	// Repeated keys are all kept, in the order written.
	other.emplace_back(key, std::move(value));
	return true;
}
} // namespace

bool ReadFluidBlock(CCollisionBlockCursor cursor, CCollisionTextReport &report, physfluiddesc_t &fluid,
					BlockKeys_t &other)
{
	while (!cursor.AtEnd())
	{
		std::string key;
		if (!cursor.ReadWord(key))
			return RefuseBlock(report, cursor, "fluid", "a block stands where a key belongs");
		if (!ReadFluidKey(key, cursor, report, fluid, other))
			return false;
	}
	return true;
}
