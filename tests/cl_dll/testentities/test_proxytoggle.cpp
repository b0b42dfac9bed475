// The client half of the nested-table network test: its class and tables, and
// the console check of the value that arrived, which prints what is wrong.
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

// Runs the console check as a typed command and finds the class in the client's registration list,
// so the tests depend on what was registered and not on a direct call.
class ProxyToggleTest : public EngineClientEntityTest
{
protected:
	// What the check prints; a fatal error fails the test.
	std::string EnsureValue(std::vector<std::string> words)
	{
		// Trap and capture have to exist before the command runs. The fatal error is then caught
		// below as an exception and becomes a test failure, and the text printed so far is still
		// returned.
		testsupport::CFatalErrorTrap trap;
		testsupport::CSpewCapture spew;
		try
		{
			Run(std::move(words));
		}
		catch (const testsupport::FatalError &error)
		{
			ADD_FAILURE() << "the check ended the program: " << error.what();
		}
		return spew.Text();
	}
	static ClientClassRegistration *ProxyToggleClass()
	{
		// Walks the linked list from its head and compares the network name, not the C++ class
		// name. The result is null if no class registered under that name, so callers assert on it
		// first.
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
	// The second property holds no value itself: it leads to a child table, and m_WithProxy is
	// found one level down in it.
	RecvPropTable *pProxied = pClass->m_pRecvTable->m_pProps[1].m_pChildTable;
	ASSERT_NE(pProxied, nullptr);
	EXPECT_STREQ(pProxied->m_pNetTableName, "DT_ProxyToggle_ProxiedData");
	EXPECT_STREQ(pProxied->m_pProps[0].m_pName, "m_WithProxy");

	// The first argument becomes the entity's index, as the entindex check below shows.
	IClientNetworkable *pNetworkable = pClass->m_pCreateFn(5, 1);
	ASSERT_NE(pNetworkable, nullptr);
	auto *pEntity = static_cast<C_Test_ProxyToggle_Networkable *>(pNetworkable);
	// Creating the entity makes it the current one and Release clears that again, so no stale
	// pointer is left for the console check.
	EXPECT_EQ(CurrentClientProxyToggle(), pEntity);
	EXPECT_EQ(pEntity->entindex(), 5);
	EXPECT_STREQ(pEntity->GetClientClassName(), "C_Test_ProxyToggle_Networkable");
	pNetworkable->Release();
	EXPECT_EQ(CurrentClientProxyToggle(), nullptr);
}

// A check typed at the console says what is wrong and the console goes on.
TEST_F(ProxyToggleTest, TheCheckPrintsWhatIsWrongAndGoesOn)
{
	const std::string usage = "Usage: Test_ProxyToggle_EnsureValue <value>\n";
	// This has to run before the entity is created below: the value is well formed, so the missing
	// object is the only thing left to report.
	EXPECT_EQ(EnsureValue({"Test_ProxyToggle_EnsureValue", "5"}),
			  "Test_ProxyToggle_EnsureValue: object doesn't exist on the client.\n");
	auto *pEntity = Networked<C_Test_ProxyToggle_Networkable>(5);
	pEntity->m_WithProxy = 1241;
	struct Case
	{
		std::vector<std::string> m_Words;
		std::string m_Printed;
	};
	// Nothing, an empty word, trailing letters and a number too large for a 32-bit int all give
	// the usage line. A well-formed 7 is compared with 1241 and reported, and a match prints
	// nothing.
	const Case cases[] = {
		{{"Test_ProxyToggle_EnsureValue"}, usage},
		{{"Test_ProxyToggle_EnsureValue", ""}, usage},
		{{"Test_ProxyToggle_EnsureValue", "12x"}, usage},
		{{"Test_ProxyToggle_EnsureValue", "99999999999"}, usage},
		{{"Test_ProxyToggle_EnsureValue", "7"},
		 "Test_ProxyToggle_EnsureValue: value (1241) doesn't match wanted value (7).\n"},
		{{"Test_ProxyToggle_EnsureValue", "1241"}, ""},
	};
	for (const Case &c : cases)
	{
		// The first case has only the command word, so reading a second one without the size test
		// would run past the vector.
		SCOPED_TRACE(c.m_Words.size() > 1 ? c.m_Words[1] : "no value");
		EXPECT_EQ(EnsureValue(c.m_Words), c.m_Printed);
	}
	EXPECT_EQ(pEntity->m_WithProxy, 1241);
}
} // namespace
