/*
 * Serves the running level's game lumps out of a static cache. Each lookup compares the host's
 * level serial with the one last read; when they differ, the whole map is rebuilt from the level's
 * detail text before the id is searched. The returned pointer leads into that cache, so it holds
 * only until a lookup made after the next level change.
 */
#include "engine/level/levelgamelumps.h"

#include "engine/host/gamefiles.h"
#include "engine/level/hostlevel.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"

#include <map>
#include <string>

namespace
{
std::map<int, GameLump_t> ReadLevelGameLumps(const CLevel &level, const DetailLeafOfPoint &leafOf)
{
	std::map<int, GameLump_t> lumps;
	IQFileSystem *pFileSystem = HostLevel().FileSystem();
	const std::string fileName = "maps/" + level.Name() + "_detail.txt";
	if (!pFileSystem || !pFileSystem->FileExists(fileName.c_str(), GAME_FILES_PATH_ID))
		return lumps;
	std::string text;
	std::string reason;
	if (!ReadGameFile(pFileSystem, fileName, text, reason))
	{
		Warning("%s: cannot read the file: %s; the level has no detail objects\n", fileName.c_str(), reason.c_str());
		return lumps;
	}
	DetailLumps_t detail;
	std::string error;
	if (!BuildDetailLumps(fileName, text, leafOf, detail, error))
	{
		Warning("%s; the level has no detail objects\n", error.c_str());
		return lumps;
	}
	// Models are precached only once the whole text has been built, so a faulty file loads none.
	for (const std::string &name : detail.m_ModelNames)
		HostLevel().Models().Precache(name.c_str());
	lumps[HOST_DETAIL_PROP_LUMP_ID] = {HOST_DETAIL_PROP_LUMP_VERSION, std::move(detail.m_PropLump)};
	lumps[HOST_DETAIL_LIGHTING_LUMP_ID] = {0, std::move(detail.m_LightingLump)};
	return lumps;
}
} // namespace

const GameLump_t *FindRunningGameLump(int nId, const DetailLeafOfPoint &leafOf)
{
	static std::map<int, GameLump_t> s_Lumps;
	static int s_nSerial = -1;
	const CLevel *pLevel = HostLevel().Level();
	if (!pLevel)
		return nullptr;
	if (s_nSerial != HostLevel().LevelSerial())
	{
		s_Lumps = ReadLevelGameLumps(*pLevel, leafOf);
		// Stored even when the read gave no lumps, so a missing or faulty file is tried once per
		// level, not on every lookup.
		s_nSerial = HostLevel().LevelSerial();
	}
	const auto it = s_Lumps.find(nId);
	return it != s_Lumps.end() ? &it->second : nullptr;
}
