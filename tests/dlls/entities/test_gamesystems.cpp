// The game-system list: its order (explicit systems first, then the waiting
// self-registering ones newest first, then later ones in creation order), the
// broadcasts forward and in reverse, a failing Init, and removal. The list is
// initialised once per process and stays so, so each case runs in a fresh copy
// of the test program.
#include "dlls/entities/util/engineservices.h"
#include "engine/services/engineserver.h"
#include "game_shared/gamesystem.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;
Log g_Log;

template <typename Base> class TRecorder final : public Base
{
public:
	explicit TRecorder(const char *pszName, bool bInitResult = true) : m_pszName(pszName), m_bInitResult(bInitResult)
	{
	}
	bool Init() override
	{
		Record("init");
		return m_bInitResult;
	}
	void Shutdown() override { Record("shutdown"); }
	void LevelInitPreEntity() override { Record("level"); }
	void LevelShutdownPostEntity() override { Record("level end"); }
	void FrameUpdatePreEntityThink() override { Record("frame"); }

private:
	void Record(const char *pszHook) { g_Log.push_back(std::string(m_pszName) + " " + pszHook); }

	const char *m_pszName;
	bool m_bInitResult;
};
using CRecorder = TRecorder<CBaseGameSystem>;
using CAutoRecorder = TRecorder<CAutoGameSystem>;

// The hook's entries of the log, each "NAME HOOK", as names.
Log NamesOf(const char *pszHook)
{
	Log names;
	const std::string suffix = std::string(" ") + pszHook;
	for (const std::string &entry : g_Log)
	{
		if (entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
			names.push_back(entry.substr(0, entry.size() - suffix.size()));
	}
	return names;
}

// Exits 0 when the hook saw the systems in that order, else prints what it saw and exits 1.
void Check(bool &bOk, const char *pszHook, const Log &expected)
{
	const Log seen = NamesOf(pszHook);
	if (seen == expected)
		return;
	bOk = false;
	fprintf(stderr, "%s:", pszHook);
	for (const std::string &name : seen)
		fprintf(stderr, " %s", name.c_str());
	fprintf(stderr, "\n");
}

void Finish(bool bOk)
{
	fflush(stderr);
	std::_Exit(bOk ? 0 : 1);
}

// The entity framework's own systems share the list; they get the host's engine.
void PrepareEngine()
{
	static CServerFrameState s_Globals;
	g_pFrameState = &s_Globals;
	g_pEngineServer = &EngineServer();
}

class GameSystemListTest : public ::testing::Test
{
protected:
	void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void WaitingSystemsJoinNewestFirstAfterTheExplicitOnes()
{
	PrepareEngine();
	CAutoRecorder a("A"), b("B"), c("C");
	CRecorder x("X"), y("Y");
	GameSystems_Add(&x);
	GameSystems_Add(&y);
	bool bOk = GameSystems_InitAll();
	Check(bOk, "init", {"X", "Y", "C", "B", "A"});
	GameSystems_LevelInitPreEntity("level_one");
	bOk = bOk && GameSystems_MapName() && std::string(GameSystems_MapName()) == "level_one";
	GameSystems_LevelShutdownPostEntity();
	bOk = bOk && GameSystems_MapName() == nullptr;
	GameSystems_ShutdownAll();
	Check(bOk, "level", {"X", "Y", "C", "B", "A"});
	Check(bOk, "level end", {"A", "B", "C", "Y", "X"});
	Check(bOk, "shutdown", {"A", "B", "C", "Y", "X"});
	Finish(bOk);
}

void LaterSystemsFollowInCreationOrder()
{
	PrepareEngine();
	bool bOk = GameSystems_InitAll();
	CRecorder x("X"), y("Y");
	GameSystems_Add(&x);
	GameSystems_Add(&y);
	CAutoRecorder a("A"), b("B"), c("C");
	GameSystems_FrameUpdatePreEntityThink();
	GameSystems_ShutdownAll();
	Check(bOk, "frame", {"X", "Y", "A", "B", "C"});
	Check(bOk, "shutdown", {"C", "B", "A", "Y", "X"});
	Finish(bOk);
}

void AFailingInitStopsTheRest()
{
	PrepareEngine();
	CRecorder x("X"), y("Y", false), a("A");
	for (CRecorder *pSystem : {&x, &y, &a})
		GameSystems_Add(pSystem);
	bool bOk = !GameSystems_InitAll();
	Check(bOk, "init", {"X", "Y"});
	Finish(bOk);
}

void RemovedAndDestroyedSystemsHearNoMore()
{
	PrepareEngine();
	bool bOk = GameSystems_InitAll();
	CRecorder x("X"), y("Y");
	GameSystems_Add(&x);
	GameSystems_Add(&y);
	GameSystems_Add(&x);
	GameSystems_Remove(&x);
	GameSystems_Remove(&x);
	GameSystems_Remove(&x);
	{
		CAutoRecorder gone("gone");
	}
	GameSystems_FrameUpdatePreEntityThink();
	Check(bOk, "frame", {"Y"});
	Finish(bOk);
}

void ASystemFoundTwiceJoinsOnce()
{
	PrepareEngine();
	CAutoRecorder a("A");
	GameSystems_Add(&a);
	bool bOk = GameSystems_InitAll();
	GameSystems_FrameUpdatePreEntityThink();
	Check(bOk, "frame", {"A"});
	Finish(bOk);
}
} // namespace

TEST_F(GameSystemListTest, WaitingSystemsJoinNewestFirstAfterTheExplicitOnes)
{
	EXPECT_EXIT(WaitingSystemsJoinNewestFirstAfterTheExplicitOnes(), ::testing::ExitedWithCode(0), "");
}

TEST_F(GameSystemListTest, LaterSystemsFollowInCreationOrderAndShutDownInReverse)
{
	EXPECT_EXIT(LaterSystemsFollowInCreationOrder(), ::testing::ExitedWithCode(0), "");
}

TEST_F(GameSystemListTest, AFailingInitStopsTheRest)
{
	EXPECT_EXIT(AFailingInitStopsTheRest(), ::testing::ExitedWithCode(0), "");
}

TEST_F(GameSystemListTest, RemovedAndDestroyedSystemsHearNoMore)
{
	EXPECT_EXIT(RemovedAndDestroyedSystemsHearNoMore(), ::testing::ExitedWithCode(0), "");
}

TEST_F(GameSystemListTest, ASystemFoundTwiceJoinsOnce)
{
	EXPECT_EXIT(ASystemFoundTwiceJoinsOnce(), ::testing::ExitedWithCode(0), "");
}
