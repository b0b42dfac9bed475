// The running level's game lumps. The host's levels carry their detail
// objects beside them, in maps/NAME_detail.txt; the first time a lump is
// asked for after the level changed, that file is read into the 'dprp' and
// 'dplt' lumps and the models it names are loaded. A level without the file
// has no game lumps; a faulty file is reported once and gives none.
#pragma once

#include "engine/level/detailfile.h"

#include <vector>

struct GameLump_t
{
	int m_nVersion = 0;
	std::vector<unsigned char> m_Bytes;
};

// The lump of the id, or null; leafOf places the detail objects in leaves.
const GameLump_t *FindRunningGameLump(int nId, const DetailLeafOfPoint &leafOf);
