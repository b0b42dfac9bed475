// Area portals as a client's visibility set-up drives them: every portal, in the
// order made, hears the viewer's eye and the zoom of the player's view; a
// portal without a number changes nothing, and one whose plane the engine does
// not know counts as in front of the viewer. A doorway portal opens and closes
// by use and by input.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/gameinterface/servergameclients.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/areaportal.h"
#include "dlls/world/areaportalbase.h"
#include "interfaces/edict.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
struct PortalCall
{
	int m_nPortal;
	Vector m_vecOrigin;
	float m_flFactor;
};
std::vector<PortalCall> g_PortalCalls;

// A portal that notes each viewer before the base decides.
class CRecordingAreaPortal : public CFuncAreaPortalBase
{
public:
	CLASS_ALIASES(CRecordingAreaPortal, CFuncAreaPortalBase);
	bool UpdatePortalForViewer(const Vector &vecOrigin, float flDistanceFactor) override
	{
		g_PortalCalls.push_back({m_portalNumber, vecOrigin, flDistanceFactor});
		return BaseClass::UpdatePortalForViewer(vecOrigin, flDistanceFactor);
	}
};
ENTITY_FACTORY(test_recording_areaportal, CRecordingAreaPortal);

class AreaPortalTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		g_PortalCalls.clear();
	}
	CFuncAreaPortalBase *MakePortal(int nPortal)
	{
		auto *pPortal = static_cast<CFuncAreaPortalBase *>(Create("test_recording_areaportal"));
		if (pPortal)
			pPortal->m_portalNumber = nPortal;
		return pPortal;
	}
};
} // namespace

TEST_F(AreaPortalTest, PortalsJoinTheListInTheOrderMadeAndLeaveItWhenRemoved)
{
	CFuncAreaPortalBase *pFirst = MakePortal(3);
	CFuncAreaPortalBase *pSecond = MakePortal(4);
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pSecond, nullptr);
	EXPECT_EQ(AreaPortalList(), (std::list<CFuncAreaPortalBase *>{pFirst, pSecond}));
	UTIL_RemoveImmediate(pFirst);
	EXPECT_EQ(AreaPortalList(), (std::list<CFuncAreaPortalBase *>{pSecond}));
}

TEST_F(AreaPortalTest, OnlyANumberedPortalCanBeSeenThroughAndNeitherSetsAStateWithoutAPlane)
{
	CFuncAreaPortalBase *pUnnumbered = MakePortal(-1);
	CFuncAreaPortalBase *pNumbered = MakePortal(5);
	ASSERT_NE(pNumbered, nullptr);
	const Vector origin(10.0f, 0.0f, 0.0f);
	EXPECT_FALSE(pUnnumbered->UpdatePortalForViewer(origin, 1.0f));
	EXPECT_TRUE(pNumbered->UpdatePortalForViewer(origin, 1.0f));
	EXPECT_EQ(EngineServer().AreaPortalState(-1), -1);
	EXPECT_EQ(EngineServer().AreaPortalState(5), -1);
}

TEST_F(AreaPortalTest, TheVisibilitySetUpHandsEveryPortalThePlayersEyeAndItsZoom)
{
	m_Globals.m_nMaxClients = 1;
	EngineServer().SetMaxClients(1);
	EngineServer().Clients().Connect("viewer", false);
	CBasePlayer *pPlayer = CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(1));
	ASSERT_NE(pPlayer, nullptr);
	pPlayer->SetAbsOrigin(Vector(100.0f, 50.0f, 0.0f));
	pPlayer->SetDefaultFOV(90);
	ASSERT_NE(MakePortal(1), nullptr);
	ASSERT_NE(MakePortal(2), nullptr);
	CServerGameClients clients;
	unsigned char pvs[32] = {};

	const struct
	{
		int m_iFOV;
		float m_flFactor;
	} cases[] = {{0, 1.0f}, {90, 1.0f}, {45, 0.5f}, {30, 1.0f / 3.0f}};
	for (const auto &c : cases)
	{
		g_PortalCalls.clear();
		pPlayer->m_Local.m_iFOV = c.m_iFOV;
		clients.ClientSetupVisibility(nullptr, pPlayer->edict(), pvs, sizeof(pvs));
		ASSERT_EQ(g_PortalCalls.size(), 2u) << "fov " << c.m_iFOV;
		EXPECT_EQ(g_PortalCalls[0].m_nPortal, 1);
		EXPECT_EQ(g_PortalCalls[1].m_nPortal, 2);
		EXPECT_EQ(g_PortalCalls[0].m_vecOrigin, pPlayer->EyePosition());
		EXPECT_FLOAT_EQ(g_PortalCalls[1].m_flFactor, c.m_flFactor) << "fov " << c.m_iFOV;
	}

	g_PortalCalls.clear();
	clients.ClientSetupVisibility(nullptr, nullptr, pvs, sizeof(pvs));
	ASSERT_EQ(g_PortalCalls.size(), 2u) << "without a player the portals still hear of the view";
	EXPECT_FLOAT_EQ(g_PortalCalls[0].m_flFactor, 1.0f);
	EngineServer().Clients().Disconnect(1);
}

TEST_F(AreaPortalTest, ADoorwayPortalOpensAndClosesAtOnceAndTurnOnCloses)
{
	auto *pPortal = static_cast<CAreaPortal *>(Create("func_areaportal"));
	ASSERT_NE(pPortal, nullptr);
	pPortal->KeyValue("portalnumber", "12");
	pPortal->KeyValue("StartOpen", "0");
	DispatchSpawn(pPortal);
	EXPECT_EQ(EngineServer().AreaPortalState(12), 0) << "StartOpen 0 is closed at spawn";

	pPortal->Use(nullptr, nullptr, USEMODE_SWITCH_ON, 0.0f);
	EXPECT_EQ(EngineServer().AreaPortalState(12), 1);
	pPortal->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(EngineServer().AreaPortalState(12), 1) << "only on and off move it";

	const struct
	{
		const char *m_pszInput;
		int m_nState;
	} inputs[] = {{"TurnOn", 0}, {"TurnOff", 1}, {"Toggle", 0}, {"Toggle", 1}, {"Close", 0}, {"Open", 1}};
	variant_t none;
	for (const auto &input : inputs)
	{
		pPortal->AcceptInput(input.m_pszInput, nullptr, nullptr, none, 0);
		EXPECT_EQ(EngineServer().AreaPortalState(12), input.m_nState) << input.m_pszInput;
	}

	pPortal->AcceptInput("Close", nullptr, nullptr, none, 0);
	EXPECT_FALSE(pPortal->UpdatePortalForViewer(Vector(0.0f, 0.0f, 0.0f), 1.0f))
		<< "without a plane the portal's own state decides";
	EXPECT_EQ(pPortal->UpdateTransmitState() & EDICTSTATE_DONTSEND, EDICTSTATE_DONTSEND);
}

TEST_F(AreaPortalTest, AnUnnumberedDoorwayNeverTouchesTheEngine)
{
	auto *pPortal = static_cast<CAreaPortal *>(Create("func_areaportal"));
	ASSERT_NE(pPortal, nullptr);
	DispatchSpawn(pPortal);
	variant_t none;
	pPortal->AcceptInput("Close", nullptr, nullptr, none, 0);
	EXPECT_EQ(pPortal->m_state, 0);
	EXPECT_EQ(EngineServer().AreaPortalState(-1), -1);
}
