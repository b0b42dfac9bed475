// The world's client class pairs with the server's "CWorld" by the receive
// table "DT_World" and is the client's world while it exists, so traces that
// hit the level's brushes have an entity to name.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientworld/clientworld.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
using ClientWorldTest = baseentitytest::BaseEntityTest;

TEST_F(ClientWorldTest, TheNetworkCreatesTheWorldAsEntityZero)
{
	const ClientClassRegistration *pClass = FindClientClass("CWorld");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_World");
	const char *const names[] = {"baseclass",
								 "m_flWaveHeight",
								 "m_WorldMins",
								 "m_WorldMaxs",
								 "m_bStartDark",
								 "m_flMaxOccludeeArea",
								 "m_flMinOccluderArea",
								 "m_flMaxPropScreenSpaceWidth",
								 "m_flMinPropScreenSpaceWidth"};
	ASSERT_EQ(pClass->m_pRecvTable->m_nProps, static_cast<int>(std::size(names)));
	for (int i = 0; i < pClass->m_pRecvTable->m_nProps; ++i)
		EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[i].m_pName, names[i]) << i;

	EXPECT_EQ(GetClientWorld(), nullptr);
	IClientNetworkable *pNetworkable = pClass->m_pCreateFn(0, 1);
	ASSERT_NE(pNetworkable, nullptr);
	auto *pWorld = static_cast<C_World *>(pNetworkable);
	EXPECT_EQ(GetClientWorld(), pWorld);
	EXPECT_EQ(pWorld->entindex(), 0);
	EXPECT_STREQ(pWorld->GetClientClassName(), "C_World");

	pNetworkable->Release();
	EXPECT_EQ(GetClientWorld(), nullptr);
}
} // namespace
