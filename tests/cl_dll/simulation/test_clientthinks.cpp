// Client entity thinks as the simulation runs them: what is due runs once, in
// base-then-context order, each timed against "think_limit".
#include "clientsimfixture.h"

#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

namespace
{
using namespace clientsimtest;

// Each think writes its name to m_Order, so a test can compare both which thinks ran and in what
// order. The functions are cast to CLIENT_THINK_FUNC to be stored in a C_BaseEntity, which is
// valid only because the object they run on really is a C_Thinker.
class C_Thinker : public C_BaseEntity
{
public:
	void BaseThink() { m_Order.push_back("base"); }
	void ContextThink() { m_Order.push_back("context"); }
	void SlowThink()
	{
		m_Order.push_back("slow");
		// Moves the fake engine clock on by 12 ms instead of waiting, so the measured time is
		// exact and the test stays fast.
		if (m_pClock)
			m_pClock->m_flTime += 0.012f;
	}
	void RemovingThink()
	{
		m_Order.push_back("removing");
		// Only marks the entity; the object stays alive, so the test can still read m_Order after
		// the pass.
		AddEFlags(ENTFLAG_MARKED_FOR_DELETION);
	}

	std::vector<std::string> m_Order;
	CFakeEngineClient *m_pClock = nullptr;
};

class ClientThinkTest : public ClientSimTest
{
protected:
	void TearDown() override
	{
		// The convar outlives the test, so a limit changed here would carry over into later ones.
		think_limit.SetValue("10");
		ClientSimTest::TearDown();
	}
	// Writes the base think and its tick straight into the fields, so a test can set up any state,
	// including ticks already past.
	C_Thinker *Thinker(CLIENT_THINK_FUNC pfnBase, int baseTick)
	{
		auto *pEntity = Networked<C_Thinker>(5);
		pEntity->m_pfnThink = pfnBase;
		pEntity->m_nNextThinkTick = baseTick;
		pEntity->m_pClock = &m_EngineClient;
		return pEntity;
	}
	static void AddContext(C_BaseEntity *pEntity, CLIENT_THINK_FUNC pfnThink, int tick)
	{
		ClientThinkContext_t context;
		context.m_pfnThink = pfnThink;
		context.m_nNextThinkTick = tick;
		pEntity->m_aThinkFunctions.AddToTail(context);
	}
};

// A think is due when its tick is above 0 and not later than now. The base at now and the context
// three ticks late both run; now + 1 has to wait, and 0 means never.
TEST_F(ClientThinkTest, DueThinksRunOnceBaseFirst)
{
	const int now = m_Globals.m_nTickCount;
	C_Thinker *pEntity = Thinker(static_cast<CLIENT_THINK_FUNC>(&C_Thinker::BaseThink), now);
	AddContext(pEntity, static_cast<CLIENT_THINK_FUNC>(&C_Thinker::ContextThink), now - 3);
	AddContext(pEntity, static_cast<CLIENT_THINK_FUNC>(&C_Thinker::SlowThink), now + 1);
	AddContext(pEntity, static_cast<CLIENT_THINK_FUNC>(&C_Thinker::SlowThink), 0);

	EXPECT_TRUE(pEntity->RunThinkFunctions(C_BaseEntity::THINK_RUN_ALL));
	EXPECT_EQ(pEntity->m_Order, (std::vector<std::string>{"base", "context"}));
	// A think that ran is set back to -1 unless it schedules itself again. That is why the second
	// pass in the same tick adds nothing to the order.
	EXPECT_EQ(pEntity->m_nNextThinkTick, -1);
	EXPECT_EQ(pEntity->m_aThinkFunctions[0].m_nNextThinkTick, -1);
	EXPECT_EQ(pEntity->m_aThinkFunctions[0].m_nLastThinkTick, 1000);
	EXPECT_EQ(pEntity->m_aThinkFunctions[1].m_nNextThinkTick, now + 1);

	EXPECT_TRUE(pEntity->RunThinkFunctions(C_BaseEntity::THINK_RUN_ALL));
	EXPECT_EQ(pEntity->m_Order.size(), 2u);
}

TEST_F(ClientThinkTest, ModesPickBaseOrContexts)
{
	const int now = m_Globals.m_nTickCount;
	// Both thinks are due in both rounds, so the mode alone decides which one runs.
	for (C_BaseEntity::ThinkMode_t mode : {C_BaseEntity::THINK_RUN_BASE_ONLY, C_BaseEntity::THINK_RUN_ALL_BUT_BASE})
	{
		C_Thinker *pEntity = Thinker(static_cast<CLIENT_THINK_FUNC>(&C_Thinker::BaseThink), now);
		AddContext(pEntity, static_cast<CLIENT_THINK_FUNC>(&C_Thinker::ContextThink), now);
		pEntity->RunThinkFunctions(mode);
		EXPECT_EQ(pEntity->m_Order, (std::vector<std::string>{mode == C_BaseEntity::THINK_RUN_BASE_ONLY ? "base"
																										  : "context"}));
		ClientEntityList().Release();
	}
}

TEST_F(ClientThinkTest, ARemovingThinkStopsThePass)
{
	const int now = m_Globals.m_nTickCount;
	C_Thinker *pEntity = Thinker(static_cast<CLIENT_THINK_FUNC>(&C_Thinker::RemovingThink), now);
	AddContext(pEntity, static_cast<CLIENT_THINK_FUNC>(&C_Thinker::ContextThink), now);
	// False tells the caller that a think marked the entity for deletion. The context think is due
	// as well but must not run on an entity that is going away.
	EXPECT_FALSE(pEntity->RunThinkFunctions(C_BaseEntity::THINK_RUN_ALL));
	EXPECT_EQ(pEntity->m_Order, (std::vector<std::string>{"removing"}));
}

TEST_F(ClientThinkTest, NoThinkFlagSkipsEverything)
{
	C_Thinker *pEntity = Thinker(static_cast<CLIENT_THINK_FUNC>(&C_Thinker::BaseThink), m_Globals.m_nTickCount);
	pEntity->AddEFlags(ENTFLAG_NO_THINK);
	// True although nothing ran: the result says whether the entity is still there, not whether it
	// thought.
	EXPECT_TRUE(pEntity->RunThinkFunctions(C_BaseEntity::THINK_RUN_ALL));
	EXPECT_TRUE(pEntity->m_Order.empty());
}

TEST_F(ClientThinkTest, SlowThinkIsReportedUnlessTheLimitIsOff)
{
	struct Case
	{
		const char *limit;
		bool reported;
	};
	// The think takes 12 ms, so a limit of 10 reports it and one of 15 does not. A limit of 0
	// turns the report off instead of reporting every think.
	for (const Case &c : {Case{"10", true}, Case{"15", false}, Case{"0", false}})
	{
		think_limit.SetValue(c.limit);
		C_Thinker *pEntity = Thinker(static_cast<CLIENT_THINK_FUNC>(&C_Thinker::SlowThink), m_Globals.m_nTickCount);
		testsupport::CSpewCapture capture;
		pEntity->RunThinkFunctions(C_BaseEntity::THINK_RUN_ALL);
		// Searched in two pieces, because what stands between the parentheses is not part of the
		// check.
		const bool reported = capture.Text().find("CLIENT:  C_BaseEntity(") != std::string::npos &&
							  capture.Text().find(") thinking for 12.00 ms!!!\n") != std::string::npos;
		EXPECT_EQ(reported, c.reported) << c.limit << ": " << capture.Text();
		ClientEntityList().Release();
	}
}

TEST_F(ClientThinkTest, StaticAndPhysicsEntitiesOnlyThink)
{
	for (MoveType_t moveType : {MOVETYPE_NONE, MOVETYPE_QPHYSICS, MOVETYPE_PUSH, MOVETYPE_NOCLIP})
	{
		C_Thinker *pEntity = Thinker(static_cast<CLIENT_THINK_FUNC>(&C_Thinker::BaseThink), m_Globals.m_nTickCount);
		pEntity->SetMoveType(moveType);
		// At this velocity a fly move would shift x by 1.5 in one tick. The origin staying at zero
		// shows that these move types run the thinks and ignore the velocity.
		pEntity->SetAbsVelocity(Vector(100, 0, 0));
		pEntity->PhysicsSimulate();
		EXPECT_EQ(pEntity->m_Order, (std::vector<std::string>{"base"})) << moveType;
		EXPECT_EQ(pEntity->GetAbsOrigin(), Vector(0, 0, 0)) << moveType;
		ClientEntityList().Release();
	}
}
} // namespace
