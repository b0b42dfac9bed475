// The client's game systems hear each rendered frame: PreRender and Update run
// on every system in list order, each under the engine cache's lock.
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqenginecache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

class CCountingCache : public IQEngineCache
{
public:
	void BeginLock() override { ++m_nDepth; }
	void EndLock() override { --m_nDepth; }
	int m_nDepth = 0;
};

class CRecordingSystem : public CBaseGameSystem
{
public:
	CRecordingSystem(std::string name, const CCountingCache &cache, Log &log)
		: m_Name(std::move(name)), m_Cache(cache), m_Log(log)
	{
	}
	void PreRender() override { Record("PreRender"); }
	void Update(float frametime) override { Record("Update " + std::to_string(frametime)); }

private:
	void Record(const std::string &hook)
	{
		m_Log.push_back(m_Name + " " + hook + (m_Cache.m_nDepth > 0 ? " locked" : ""));
	}

	std::string m_Name;
	const CCountingCache &m_Cache;
	Log &m_Log;
};

TEST(ClientGameSystems, FrameHooksRunInListOrderUnderTheCacheLock)
{
	Log log;
	CCountingCache cache;
	IQEngineCache *pSavedCache = g_pEngineCache;
	g_pEngineCache = &cache;
	{
		CRecordingSystem first("first", cache, log), second("second", cache, log);
		GameSystems_Add(&first);
		GameSystems_Add(&second);
		GameSystems_PreRender();
		GameSystems_Update(0.25f);
	}
	// Destroyed systems have left the list.
	GameSystems_Update(0.5f);
	g_pEngineCache = pSavedCache;

	EXPECT_EQ(log, (Log{"first PreRender locked", "second PreRender locked", "first Update 0.250000 locked",
						"second Update 0.250000 locked"}));
	EXPECT_EQ(cache.m_nDepth, 0);
}
} // namespace
