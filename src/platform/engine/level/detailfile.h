// The detail objects of a level, maps/NAME_detail.txt, read into the two game
// lumps the client loads them from: 'dprp' (version 4: the model and sprite
// dictionaries and one record a detail object, the records of a leaf
// together) and 'dplt' (the extra light styles). Its format is described in
// game/maps/README.md. A faulty line gives "maps/NAME_detail.txt:LINE: reason"
// and no lumps.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The lumps' ids, the first character in the most significant byte.
constexpr int HOST_DETAIL_PROP_LUMP_ID = 0x64707270;
constexpr int HOST_DETAIL_LIGHTING_LUMP_ID = 0x64706C74;
constexpr int HOST_DETAIL_PROP_LUMP_VERSION = 4;

struct DetailLumps_t
{
	std::vector<unsigned char> m_PropLump;
	std::vector<unsigned char> m_LightingLump;
	// The dictionary's models, which the engine loads with the lumps.
	std::vector<std::string> m_ModelNames;
};

// The leaf a detail object at a point lies in.
using DetailLeafOfPoint = std::function<int(const Vector &point)>;

// Builds the lumps of the text of maps/NAME_detail.txt (fileName names it in
// messages). False, with the message in error, at the first faulty line.
bool BuildDetailLumps(const std::string &fileName, std::string_view text, const DetailLeafOfPoint &leafOf,
					  DetailLumps_t &lumps, std::string &error);
