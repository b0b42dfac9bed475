// What the host keeps of the old level across a level change by landmark: the
// old level's save data (with the rows of the entities that travel marked by
// the server), the bit of the new level among the old one's level links, and
// the landmark's origin in both levels, which moves every travelling position.
#pragma once

#include "engine/host/savegamefile.h"
#include "ostrum1/mathlib/vector.h"

#include <string>

class CLevel;

struct CLevelChangeSave
{
	std::string m_OldLevel;
	std::string m_Landmark;
	CSaveGameFile m_Save;
	int m_nLevelMask = 0;
	Vector m_vecOldLandmark;
	Vector m_vecNewLandmark;
};

// The origin of the level's first "info_landmark" whose "targetname" is the
// name; false when it has none.
bool FindLevelLandmark(const CLevel &level, const std::string &name, Vector &origin);
