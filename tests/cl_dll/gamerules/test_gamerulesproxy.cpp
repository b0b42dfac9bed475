// The rules proxy's client class pairs with the server's "CGameRulesProxy" by
// its receive table "DT_GameRulesProxy", which holds nothing but its
// placeholder; the newest proxy is the proxy.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/gamerules/c_gamerulesproxy.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

namespace
{
using GameRulesProxyTest = baseentitytest::BaseEntityTest;

TEST_F(GameRulesProxyTest, TheNetworkCreatesTheProxyFromItsClass)
{
	const ClientClassRegistration *pClass = FindClientClass("CGameRulesProxy");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_GameRulesProxy");
	EXPECT_EQ(pClass->m_pRecvTable->m_nProps, 0);

	IClientNetworkable *pNetworkable = pClass->m_pCreateFn(5, 3);
	ASSERT_NE(pNetworkable, nullptr);
	auto *pProxy = static_cast<C_GameRulesProxy *>(pNetworkable);
	EXPECT_EQ(GameRulesProxy(), pProxy);
	EXPECT_EQ(pProxy->entindex(), 5);
	EXPECT_EQ(pProxy->GetClientClass(), pClass);
	EXPECT_STREQ(pProxy->GetClientClassName(), "C_GameRulesProxy");
	EXPECT_EQ(pProxy->ObjectCaps() & FCAP_CROSSES_LEVELS, 0);

	pNetworkable->Release();
	EXPECT_EQ(GameRulesProxy(), nullptr);
}
} // namespace
