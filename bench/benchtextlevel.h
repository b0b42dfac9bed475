// What the benchmarks of levels loaded from their text share: the host's
// services bound with the server's entity interface and the sample game's
// directory (the game systems read their scripts from it), the level's text
// loaded, entities spawned from their keys, and what a level keeps of its start.
#pragma once

#include "benchgamefiles.h"
#include "benchlevel.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/services/engineserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iservergameents.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace benchtextlevel
{
// The host's engine, spatial partition and model table, the game's files, and
// the server's entity interface handed to the host; false when one is missing.
inline bool BindServerServices()
{
	g_pEngineServer = &EngineServer();
	const bool bGameFiles = benchlevel::BindBenchGameFiles();
	g_pSpatialPartition =
		static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	auto *pServerEnts = static_cast<IServerGameEnts *>(CreateInterface(IFACE_NAME_SERVER_ENTITIES, nullptr));
	if (!bGameFiles || !g_pSpatialPartition || !g_pModelInfo || !pServerEnts)
		return false;
	EngineServer().SetServerEnts(pServerEnts);
	return true;
}

// The host's level made from its text; false when the text does not load.
inline bool LoadTextLevel(const char *pszName, const std::string &text)
{
	std::string error;
	HostLevel().SetLevel(LoadLevelText(pszName, text, error));
	return error.empty();
}

// An entity created by class name, given its keys in order and spawned; null
// when the class is unknown or the spawn fails.
inline CBaseEntity *SpawnEntity(const char *pszClassName,
								std::initializer_list<std::pair<const char *, std::string>> keys)
{
	CBaseEntity *pEntity = benchlevel::CreateWithKeys(pszClassName, keys);
	return pEntity && DispatchSpawn(pEntity) == 0 ? pEntity : nullptr;
}

// What a level of the benchmark's own keeps of its start (whether it is
// ready, or the problem that stopped it) and the tick it has come to.
class CTextLevelState
{
public:
	const std::string &Problem() const { return m_Problem; }
	bool Ready() const { return m_bReady; }

protected:
	bool Fail(const char *pszProblem)
	{
		m_Problem = pszProblem;
		return false;
	}

	bool m_bReady = false;
	int m_nTick = 1;
	std::string m_Problem;
};
} // namespace benchtextlevel
