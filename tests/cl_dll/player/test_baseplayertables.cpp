// The player's receive tables pair with the server's player tables, and the
// proxies of the local player's velocity and field of view.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/view/playerviewconvars.h"
#include "cl_dll/recvtables/recvproplookup.h"
#include "engine/net/netclasses.h"
#include "interfaces/iservergamedll.h"
#include "interfaces/recvtable.h"
#include "interfaces/serverclass.h"
#include "support/testsupport.h"

#include <string>
#include <vector>

namespace
{
using namespace clientsimtest;

// Checks the client player's receive tables against the server library's send side, then runs
// single property proxies on a live client player. The first test loads the server, lets
// CNetClassTable pair the classes and follows child tables by property name. The proxy tests skip
// the network: they build a RecvValue by hand, and Receive finds the property and calls its proxy
// on the object. The expected results are plain member values before and after that call.
TEST(ClientPlayerTables, PairWithTheServersPlayerTables)
{
	testsupport::CLoadedLibrary server("server.so");
	auto *pServer = server.Get<IServerGameDLL>(IFACE_NAME_SERVER_GAME);
	ASSERT_NE(pServer, nullptr);
	CNetClassTable classes(pServer->GetAllServerClasses(), C_BasePlayer::GetClientClassStatic());
	const NetClass *pPlayer = nullptr;
	// pPlayer stays null when no pair uses the client player's class, and the assertion after the
	// loop then stops the test.
	for (int i = 0; i < classes.Count(); ++i)
	{
		if (classes.Class(i).m_pClientClass == C_BasePlayer::GetClientClassStatic())
			pPlayer = &classes.Class(i);
	}
	ASSERT_NE(pPlayer, nullptr);

	// Every value of the chain from the entity's table to the combat
	// character's, with the combat character's local data, reaches the client
	// player.
	std::vector<std::string> playerMismatches;
	for (const std::string &mismatch : classes.Mismatches())
	{
		// The match is on the text of the mismatch, so differences that don't mention CBasePlayer
		// can't fail this test.
		if (mismatch.find("CBasePlayer") != std::string::npos)
			playerMismatches.push_back(mismatch);
	}
	EXPECT_EQ(playerMismatches, std::vector<std::string>{});

	const char *const chain[] = {"DT_BaseCombatCharacter", "DT_BaseFlex", "DT_BaseAnimatingOverlay",
								 "DT_BaseAnimating", "DT_BaseEntity"};
	const RecvPropTable *pLink = C_BasePlayer::GetRecvTable();
	// Each turn climbs one level through "baseclass", starting at DT_BasePlayer, so the order of
	// the names in chain matters. The null check must stop the test before the table's name is
	// read.
	for (const char *pszTable : chain)
	{
		pLink = RecvPropNamed(*pLink, "baseclass").m_pChildTable;
		ASSERT_NE(pLink, nullptr) << pszTable;
		EXPECT_STREQ(pLink->m_pNetTableName, pszTable);
	}

	const RecvPropTable &table = *C_BasePlayer::GetRecvTable();
	EXPECT_STREQ(table.m_pNetTableName, "DT_BasePlayer");
	const RecvPropTable *pExclusive = RecvPropNamed(table, "localdata").m_pChildTable;
	ASSERT_NE(pExclusive, nullptr);
	EXPECT_STREQ(pExclusive->m_pNetTableName, "DT_LocalPlayerExclusive");
	const RecvPropTable *pLocal = RecvPropNamed(*pExclusive, "m_Local").m_pChildTable;
	ASSERT_NE(pLocal, nullptr);
	EXPECT_STREQ(pLocal->m_pNetTableName, "DT_Local");
	EXPECT_EQ(pLocal->m_nProps, 49);
}

class ClientPlayerProxyTest : public ClientSimTest
{
protected:
	// The offset is counted from pObject, so the object must be the one the table describes: the
	// player for Exclusive(), but its CPlayerLocalData for Local().
	static void Receive(const RecvPropTable &table, const char *pszName, void *pObject, const RecvValue &value)
	{
		const RecvPropDesc &prop = RecvPropNamed(table, pszName);
		prop.m_ValueProxy(&value, pObject, static_cast<char *>(pObject) + prop.m_nOffset);
	}
	static RecvValue Int(int value)
	{
		RecvValue received;
		received.m_nInt = value;
		return received;
	}
	static const RecvPropTable &Exclusive()
	{
		return *RecvPropNamed(*C_BasePlayer::GetRecvTable(), "localdata").m_pChildTable;
	}
	static const RecvPropTable &Local() { return *RecvPropNamed(Exclusive(), "m_Local").m_pChildTable; }
};

TEST_F(ClientPlayerProxyTest, AVelocityComponentChangesOnlyItsAxis)
{
	auto *pPlayer = Networked<C_BasePlayer>(1);
	pPlayer->SetLocalVelocity(Vector(1, 2, 3));
	RecvValue value;
	value.m_flFloat = 7.0f;
	Receive(Exclusive(), "m_vecVelocity[1]", pPlayer, value);
	EXPECT_EQ(pPlayer->GetLocalVelocity(), Vector(1, 7, 3));
	// The value 1 equals the x already there, so the vector must stay (1, 7, 3), with the 7
	// received before it kept.
	value.m_flFloat = 1.0f;
	Receive(Exclusive(), "m_vecVelocity[0]", pPlayer, value);
	EXPECT_EQ(pPlayer->GetLocalVelocity(), Vector(1, 7, 3));
}

TEST_F(ClientPlayerProxyTest, ANewFieldOfViewStartsItsChangeFromTheOldOneWithoutALocalPlayer)
{
	auto *pPlayer = Networked<C_BasePlayer>(2);
	CPlayerLocalData &local = pPlayer->m_Local;
	local.m_iFOV = 60;
	Receive(Local(), "m_iFOV", &local, Int(40));
	EXPECT_EQ(local.m_iFOV, 40);
	EXPECT_EQ(local.m_iFOVFrom, 60);
	EXPECT_EQ(local.m_flFOVChangeTime, m_Globals.m_flCurTime);

	// The 1 is a marker: receiving 40 again is no change, so the start value must not be
	// overwritten with 40.
	local.m_iFOVFrom = 1;
	Receive(Local(), "m_iFOV", &local, Int(40));
	EXPECT_EQ(local.m_iFOVFrom, 1);
}

TEST_F(ClientPlayerProxyTest, ANewFieldOfViewAfterNoneStartsFromTheDefaultSetting)
{
	auto *pPlayer = Networked<C_BasePlayer>(2);
	CPlayerLocalData &local = pPlayer->m_Local;
	// The setting is global to the test program, so its old text is kept and put back at the end.
	// The checks between are EXPECTs, which let the test run on to that line.
	const std::string saved = default_fov.GetString();
	default_fov.SetValue("82");
	local.m_iFOV = 0;
	Receive(Local(), "m_iFOV", &local, Int(40));
	EXPECT_EQ(local.m_iFOVFrom, 82);
	EXPECT_EQ(local.m_iFOV, 40);
	default_fov.SetValue(saved.c_str());
}

TEST_F(ClientPlayerProxyTest, ANewDefaultFieldOfViewEndsARunningChange)
{
	auto *pPlayer = Networked<C_BasePlayer>(2);
	CPlayerLocalData &local = pPlayer->m_Local;
	local.m_iDefaultFOV = 90;
	local.m_flFOVRate = 0.4f;
	// Receiving the same default of 90 must leave the rate at 0.4; the move to 75 clears it.
	Receive(Local(), "m_iDefaultFOV", &local, Int(90));
	EXPECT_EQ(local.m_flFOVRate, 0.4f);
	Receive(Local(), "m_iDefaultFOV", &local, Int(75));
	EXPECT_EQ(local.m_iDefaultFOV, 75);
	EXPECT_EQ(local.m_flFOVRate, 0.0f);
}
} // namespace
