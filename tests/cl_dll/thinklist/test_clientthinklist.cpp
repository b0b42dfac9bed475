// The client think list: thinkers at -1293 think every frame, a one-shot think
// leaves its entry inactive, move parents think before their children, and
// changes made by a think wait for the end of the pass.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "interfaces/globalvars.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A client-only entity that records its thinks in a shared log.
class CThinker : public C_BaseEntity
{
public:
	CThinker(std::string name, std::vector<std::string> &log) : m_Name(std::move(name)), m_Log(log) {}
	~CThinker() override
	{
		ClientThinkList().RemoveThinkable(GetRefEHandle());
		ClientEntityList().RemoveEntity(GetRefEHandle());
	}

	void ClientThink() override
	{
		m_Log.push_back(m_Name);
		if (m_OnThink)
			m_OnThink();
	}

	std::string m_Name;
	std::vector<std::string> &m_Log;
	std::function<void()> m_OnThink;
};

class ClientThinkListTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pSavedGlobals = g_pFrameState;
		g_pFrameState = &m_Globals;
		ClientThinkList().Init();
	}

	void TearDown() override
	{
		m_Thinkers.clear();
		g_pFrameState = m_pSavedGlobals;
	}

	CThinker &Add(const std::string &name)
	{
		m_Thinkers.emplace_back(std::make_unique<CThinker>(name, m_Log));
		CThinker &thinker = *m_Thinkers.back();
		ClientEntityList().AddNonNetworkableEntity(&thinker);
		return thinker;
	}

	static void Schedule(CThinker &thinker, float time)
	{
		ClientThinkList().SetNextClientThink(thinker.GetRefEHandle(), time);
	}

	// Runs one frame at the client time and returns who thought, in order.
	std::vector<std::string> Frame(float time)
	{
		m_Globals.m_flCurTime = time;
		m_Log.clear();
		ClientThinkList().PerformThinkFunctions();
		return m_Log;
	}

	CSharedFrameState m_Globals;
	CSharedFrameState *m_pSavedGlobals = nullptr;
	std::vector<std::string> m_Log;
	std::vector<std::unique_ptr<CThinker>> m_Thinkers;
};

using Thinks = std::vector<std::string>;

TEST_F(ClientThinkListTest, AlwaysThinkerThinksEveryFrameAndOneShotThinksOnce)
{
	CThinker &always = Add("always");
	CThinker &once = Add("once");
	Schedule(always, CLIENT_THINK_EVERY_FRAME);
	Schedule(once, 1.0f);

	EXPECT_EQ(Frame(0.5f), Thinks{"always"});
	EXPECT_EQ(Frame(1.0f), (Thinks{"always", "once"}));
	EXPECT_EQ(Frame(2.0f), Thinks{"always"});
	EXPECT_EQ(Frame(3.0f), Thinks{"always"});
	// The one-shot keeps its entry, inactive, until it schedules again.
	EXPECT_NE(once.GetThinkHandle(), INVALID_THINK_HANDLE);
	Schedule(once, 3.5f);
	EXPECT_EQ(Frame(4.0f), (Thinks{"always", "once"}));
}

TEST_F(ClientThinkListTest, ThinkThatSchedulesAgainKeepsItsNewTime)
{
	CThinker &ticker = Add("ticker");
	ticker.m_OnThink = [&] { Schedule(ticker, m_Globals.m_flCurTime + 1.0f); };
	Schedule(ticker, 0.0f);

	EXPECT_EQ(Frame(0.0f), Thinks{"ticker"});
	EXPECT_EQ(Frame(0.5f), Thinks{});
	EXPECT_EQ(Frame(1.0f), Thinks{"ticker"});
}

TEST_F(ClientThinkListTest, MoveParentsThinkBeforeTheirChildren)
{
	// Listed child first; the parent is not due, the grandparent is.
	CThinker &child = Add("child");
	CThinker &parent = Add("parent");
	CThinker &grandparent = Add("grandparent");
	child.HierarchySetParent(&parent);
	parent.HierarchySetParent(&grandparent);
	Schedule(child, 1.0f);
	Schedule(parent, 5.0f);
	Schedule(grandparent, 1.0f);

	EXPECT_EQ(Frame(1.0f), (Thinks{"grandparent", "child"}));
	Schedule(child, CLIENT_THINK_EVERY_FRAME);
	Schedule(parent, CLIENT_THINK_EVERY_FRAME);
	EXPECT_EQ(Frame(2.0f), (Thinks{"parent", "child"}));
}

TEST_F(ClientThinkListTest, RemovalInsideAThinkTakesEffectAfterThePass)
{
	CThinker &remover = Add("remover");
	CThinker &victim = Add("victim");
	remover.m_OnThink = [&] {
		Schedule(victim, CLIENT_THINK_REMOVE);
		Schedule(remover, CLIENT_THINK_REMOVE);
	};
	Schedule(remover, CLIENT_THINK_EVERY_FRAME);
	Schedule(victim, CLIENT_THINK_EVERY_FRAME);

	EXPECT_EQ(Frame(1.0f), (Thinks{"remover", "victim"}));
	EXPECT_EQ(remover.GetThinkHandle(), INVALID_THINK_HANDLE);
	EXPECT_EQ(victim.GetThinkHandle(), INVALID_THINK_HANDLE);
	EXPECT_EQ(Frame(2.0f), Thinks{});
}

TEST_F(ClientThinkListTest, EntityGoneFromTheEntityListIsSkipped)
{
	CThinker &gone = Add("gone");
	CThinker &stays = Add("stays");
	Schedule(gone, CLIENT_THINK_EVERY_FRAME);
	Schedule(stays, CLIENT_THINK_EVERY_FRAME);
	const ClientThinkHandle_t hGone = gone.GetThinkHandle();
	ClientEntityList().RemoveEntity(gone.GetRefEHandle());

	EXPECT_EQ(Frame(1.0f), Thinks{"stays"});
	// The stale entry stays until it is removed by its think handle.
	ClientThinkList().RemoveThinkableByThinkHandle(hGone);
	EXPECT_EQ(Frame(2.0f), Thinks{"stays"});
}
} // namespace
