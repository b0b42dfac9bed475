// The receive tables of the weapon, the game's base weapon, the view model and
// the grenade pair with the server's tables of the same classes, value for value.
#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/animation/c_basegrenade.h"
#include "cl_dll/animation/c_baseviewmodel.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/game/weapons/c_baseqdcombatweapon.h"
#include "cl_dll/recvtables/recvproplookup.h"
#include "engine/net/netclasses.h"
#include "interfaces/iservergamedll.h"
#include "interfaces/serverclass.h"
#include "support/testsupport.h"

#include <string>
#include <vector>

namespace
{
TEST(ClientWeaponTables, PairWithTheServersTablesOfTheSameClasses)
{
	// Declared before the class table, so the library object is destroyed after the table built
	// from the server's class list.
	testsupport::CLoadedLibrary server("server.so");
	auto *pServer = server.Get<IServerGameDLL>(IFACE_NAME_SERVER_GAME);
	ASSERT_NE(pServer, nullptr);
	CNetClassTable classes(pServer->GetAllServerClasses(), ClientClassListHead());
	struct PairCase
	{
		ClientClassRegistration *pClientClass;
		const char *pszNetworkName;
	};
	for (const PairCase &c : {PairCase{C_BaseCombatWeapon::GetClientClassStatic(), "CBaseCombatWeapon"},
							  PairCase{C_BaseQDCombatWeapon::GetClientClassStatic(), "CBaseQDCombatWeapon"},
							  PairCase{C_BaseViewModel::GetClientClassStatic(), "CBaseViewModel"},
							  PairCase{C_BaseGrenade::GetClientClassStatic(), "CBaseGrenade"}})
	{
		// Pairing is judged by the address of the client's registration, not by its name: some
		// entry of the table must point at this very object.
		bool bPaired = false;
		for (int i = 0; i < classes.Count(); ++i)
			bPaired = bPaired || classes.Class(i).m_pClientClass == c.pClientClass;
		EXPECT_TRUE(bPaired) << c.pszNetworkName;
		for (const std::string &mismatch : classes.Mismatches())
		{
			// The combat character's local data is not received by any client class yet.
			if (mismatch.find("bcc_localdata") == std::string::npos)
			{
				// A mismatch belongs to this case when its text holds the network name followed by
				// a colon. The colon keeps a longer class name that merely begins the same way
				// from matching.
				EXPECT_EQ(mismatch.find(std::string(c.pszNetworkName) + ":"), std::string::npos) << mismatch;
			}
		}
	}
}

TEST(ClientWeaponTables, TheWeaponsLocalDataNestsInTheWeaponsTable)
{
	const RecvPropTable &table = *C_BaseCombatWeapon::GetRecvTable();
	EXPECT_STREQ(table.m_pNetTableName, "DT_BaseCombatWeapon");
	// Vectors compare equal only with the same length and order, so adding, dropping or moving a
	// receive property fails here as well as renaming one.
	EXPECT_EQ(RecvPropNames(table),
			  (std::vector<std::string>{"baseclass", "LocalWeaponData", "LocalActiveWeaponData", "m_iViewModelIndex",
										"m_iWorldModelIndex", "m_iState", "m_hOwner"}));
	// The nested data is a table of its own, reached through the property's child table pointer;
	// its fields do not show in the outer list.
	EXPECT_STREQ(RecvPropNamed(table, "LocalActiveWeaponData").m_pChildTable->m_pNetTableName,
				 "DT_LocalActiveWeaponData");
	// The view model's list has no "baseclass" entry, so its owner, model index and sequence stand
	// directly in its own table.
	EXPECT_EQ(RecvPropNames(*C_BaseViewModel::GetRecvTable()),
			  (std::vector<std::string>{"m_nModelIndex", "m_nSkin", "m_nBody", "m_nSequence", "m_nViewModelIndex",
										"m_flPlaybackRate", "m_fEffects", "m_nAnimationParity", "m_hWeapon", "m_hOwner",
										"m_nNewSequenceParity", "m_nResetEventsParity", "m_nMuzzleFlashParity",
										"m_flPoseParameter_element", "m_flPoseParameter"}));
}
} // namespace
