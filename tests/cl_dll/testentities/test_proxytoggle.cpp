// The client half of the nested-table network test: its class and tables, and
// the console check of the value that arrived.
#include "../baseentity/engineclientfixture.h"

#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/clientframework/testentities/c_proxytoggle.h"
#include "interfaces/recvtable.h"
#include "support/testsupport.h"

#include <cstring>
#include <string>

namespace
{
using namespace baseentitytest;

class ProxyToggleTest : public EngineClientEntityTest
{
protected:
	// The fatal message the check stops with; "" when it goes on.
	std::string EnsureValue(std::vector<std::string> words)
	{
		testsupport::CFatalErrorTrap trap;
		try
		{
			Run(std::move(words));
		}
		catch (const testsupport::FatalError &error)
		{
			return error.what();
		}
		return "";
	}
	static ClientClassRegistration *ProxyToggleClass()
	{
		for (ClientClassRegistration *pClass = ClientClassListHead(); pClass; pClass = pClass->m_pNext)
		{
			if (std::strcmp(pClass->m_pNetworkName, "CTest_ProxyToggle_Networkable") == 0)
				return pClass;
		}
		return nullptr;
	}
};

TEST_F(ProxyToggleTest, TheClassPairsWithTheServersNestedTables)
{
	ClientClassRegistration *pClass = ProxyToggleClass();
	ASSERT_NE(pClass, nullptr);
	ASSERT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_ProxyToggle");
	ASSERT_EQ(pClass->m_pRecvTable->m_nProps, 2);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[0].m_pName, "baseclass");
	EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[1].m_pName, "blah");
	RecvPropTable *pProxied = pClass->m_pRecvTable->m_pProps[1].m_pChildTable;
	ASSERT_NE(pProxied, nullptr);
	EXPECT_STREQ(pProxied->m_pNetTableName, "DT_ProxyToggle_ProxiedData");
	EXPECT_STREQ(pProxied->m_pProps[0].m_pName, "m_WithProxy");

	IClientNetworkable *pNetworkable = pClass->m_pCreateFn(5, 1);
	ASSERT_NE(pNetworkable, nullptr);
	auto *pEntity = static_cast<C_Test_ProxyToggle_Networkable *>(pNetworkable);
	EXPECT_EQ(CurrentClientProxyToggle(), pEntity);
	EXPECT_EQ(pEntity->entindex(), 5);
	EXPECT_STREQ(pEntity->GetClientClassName(), "C_Test_ProxyToggle_Networkable");
	pNetworkable->Release();
	EXPECT_EQ(CurrentClientProxyToggle(), nullptr);
}

TEST_F(ProxyToggleTest, TheCheckStopsOnAMissingOrWrongValue)
{
	EXPECT_EQ(EnsureValue({"Test_ProxyToggle_EnsureValue", "5"}),
			  "Test_ProxyToggle_EnsureValue: object doesn't exist on the client.");
	auto *pEntity = Networked<C_Test_ProxyToggle_Networkable>(5);
	pEntity->m_WithProxy = 1241;
	EXPECT_EQ(EnsureValue({"Test_ProxyToggle_EnsureValue"}), "Test_ProxyToggle_EnsureValue: requires value parameter.");
	EXPECT_EQ(EnsureValue({"Test_ProxyToggle_EnsureValue", "7"}),
			  "Test_ProxyToggle_EnsureValue: value (1241) doesn't match wanted value (7).");
	testsupport::CSpewCapture spew;
	EXPECT_EQ(EnsureValue({"Test_ProxyToggle_EnsureValue", "1241"}), "");
	EXPECT_EQ(spew.Text(), "");
	EXPECT_EQ(pEntity->m_WithProxy, 1241);
}
} // namespace
