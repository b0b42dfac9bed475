/*
 * Translates between bits and their names through two tables, one for contents and one for surface
 * flags. Both directions read the same table, so a name added there can be parsed and described at
 * once.
 */
#include "engine/level/brushflags.h"

#include "interfaces/contents.h"
#include "qstdlib/strtools.h"

namespace
{
struct NamedBit_t
{
	const char *m_pszName;
	int m_nBit;
};

// The order here is the order of the words in a description: ladder and water together read "water
// ladder".
const NamedBit_t s_ContentsNames[] = {
	{"solid", CONTENTS_SOLID},
	{"window", CONTENTS_WINDOW},
	{"grate", CONTENTS_GRATE},
	{"slime", CONTENTS_SLIME},
	{"water", CONTENTS_WATER},
	{"playerclip", CONTENTS_PLAYERCLIP},
	{"monsterclip", CONTENTS_MONSTERCLIP},
	{"current_0", CONTENTS_CURRENT_0},
	{"current_90", CONTENTS_CURRENT_90},
	{"current_180", CONTENTS_CURRENT_180},
	{"current_270", CONTENTS_CURRENT_270},
	{"current_up", CONTENTS_CURRENT_UP},
	{"current_down", CONTENTS_CURRENT_DOWN},
	{"ladder", CONTENTS_LADDER},
};

const NamedBit_t s_SurfaceFlagNames[] = {
	{"sky", SURF_SKY},
};

template <size_t N> int BitForName(const NamedBit_t (&table)[N], const std::string &name)
{
	for (const NamedBit_t &entry : table)
	{
		if (Q_stricmp(entry.m_pszName, name.c_str()) == 0)
			return entry.m_nBit;
	}
	return 0;
}

// Bits without a table entry are left out. Names must hold no spaces, since a space is what parts
// them in the result.
template <size_t N> std::string Describe(const NamedBit_t (&table)[N], int bits)
{
	std::string text;
	for (const NamedBit_t &entry : table)
	{
		if (!(bits & entry.m_nBit))
			continue;
		if (!text.empty())
			text += ' ';
		text += entry.m_pszName;
	}
	return text;
}
} // namespace

int ContentsBitForName(const std::string &name)
{
	return BitForName(s_ContentsNames, name);
}

int SurfaceFlagForName(const std::string &name)
{
	return BitForName(s_SurfaceFlagNames, name);
}

std::string DescribeContents(int contents)
{
	return Describe(s_ContentsNames, contents);
}

std::string DescribeSurfaceFlags(int flags)
{
	return Describe(s_SurfaceFlagNames, flags);
}
