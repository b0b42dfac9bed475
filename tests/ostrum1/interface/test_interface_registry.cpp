// The interface registry and CreateInterface, checked inside the built
// deliverables loaded as the engine loads them.
#include "support/testsupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using testsupport::CLoadedLibrary;

namespace
{
// Each row pairs a library with an interface name that library is expected to register. Both
// strings are literals, so the raw pointers stay valid for the whole run.
struct RegistryCase
{
	const char *m_pszLibrary;
	const char *m_pszName;
};

// The TEST_P bodies run once per row through GetParam. The plain TESTs further down share the
// suite name but derive from ::testing::Test, so they have no parameter to read.
class RegistryTest : public ::testing::TestWithParam<RegistryCase>
{
};

TEST_P(RegistryTest, ExactNameFoundWithCodeZero)
{
	CLoadedLibrary library(GetParam().m_pszLibrary);
	// Asserted, not expected, because the next lines call through this pointer.
	ASSERT_NE(library.Factory(), nullptr);

	int code = -1;
	void *pFirst = library.Factory()(GetParam().m_pszName, &code);
	EXPECT_NE(pFirst, nullptr);
	EXPECT_EQ(code, INTERFACE_OK);

	// A null return-code pointer is accepted, and every request returns the same object.
	EXPECT_EQ(library.Factory()(GetParam().m_pszName, nullptr), pFirst);
}

// Lookup must match the whole name, letter case included. From "ServerGameDLL003" the misses are
// "servergamedll003", "SERVERGAMEDLL003", "ServerGameDLL004", "ServerGameDLL00",
// "ServerGameDLL0030" and the empty string.
TEST_P(RegistryTest, NearMissesFailWithCodeOne)
{
	CLoadedLibrary library(GetParam().m_pszLibrary);
	ASSERT_NE(library.Factory(), nullptr);

	std::string name = GetParam().m_pszName;
	std::string lower = name, upper = name;
	// The cast to unsigned char is needed because tolower and toupper are undefined for negative
	// values other than EOF.
	for (char &c : lower)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	for (char &c : upper)
		c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
	std::string otherVersion = name;
	// A final '9' steps down to '8', since '9' + 1 would be ':' and no longer a digit.
	otherVersion.back() = otherVersion.back() == '9' ? '8' : static_cast<char>(otherVersion.back() + 1);
	std::string prefix = name.substr(0, name.size() - 1);
	std::string longer = name + "0";

	for (const std::string &miss : {lower, upper, otherVersion, prefix, longer, std::string()})
	{
		// A name that a case change leaves as it was would be a true match, not a miss.
		if (miss == name)
			continue;
		int code = -1;
		EXPECT_EQ(library.Factory()(miss.c_str(), &code), nullptr) << miss;
		EXPECT_EQ(code, INTERFACE_FAILED) << miss;
		EXPECT_EQ(library.Factory()(miss.c_str(), nullptr), nullptr) << miss;
	}
}

INSTANTIATE_TEST_SUITE_P(Deliverables, RegistryTest,
						 ::testing::Values(RegistryCase{"server.so", "ServerGameDLL003"},
										   RegistryCase{"client.so", "QClient011"},
										   RegistryCase{"prismel.so", "ShaderDLL002"}));

// Both libraries are loaded at once, so their CreateInterface symbols must stay separate. If one
// resolved to the other, the factories would be equal and each would find the other's name.
TEST(RegistryTest, EachLibraryKeepsItsOwnList)
{
	CLoadedLibrary server("server.so");
	CLoadedLibrary client("client.so");
	ASSERT_NE(server.Factory(), nullptr);
	ASSERT_NE(client.Factory(), nullptr);
	EXPECT_NE(server.Factory(), client.Factory());
	EXPECT_EQ(server.Factory()("QClient011", nullptr), nullptr);
	EXPECT_EQ(client.Factory()("ServerGameDLL003", nullptr), nullptr);
}

// Uses the list of the test program itself. A new registration becomes the head and points to the
// old one, and lookup takes the first match, so the later of two equal names wins.
TEST(RegistryTest, RegistrationsListMostRecentFirst)
{
	// Static, so the lambdas can name them without a capture; a capturing lambda would not convert
	// to a plain function pointer.
	static int s_first, s_second;
	// The registrations below are locals. The old head is put back after their block so that the
	// list doesn't keep pointing at objects that are gone.
	InterfaceRegistration *pOldHead = InterfaceRegistration::s_pInterfaceRegs;
	{
		InterfaceRegistration first([]() -> void * { return &s_first; }, "TestDuplicate001");
		InterfaceRegistration second([]() -> void * { return &s_second; }, "TestDuplicate001");
		EXPECT_EQ(InterfaceRegistration::s_pInterfaceRegs, &second);
		EXPECT_EQ(second.m_pNext, &first);
		EXPECT_EQ(CreateInterface("TestDuplicate001", nullptr), &s_second);
		EXPECT_EQ(GetOwnFactory(), &CreateInterface);
	}
	InterfaceRegistration::s_pInterfaceRegs = pOldHead;
}

// The code tells whether the name was found, not whether its creator returned an object.
TEST(RegistryTest, CodeStaysOkWhenTheCreatorReturnsNull)
{
	InterfaceRegistration *pOldHead = InterfaceRegistration::s_pInterfaceRegs;
	{
		InterfaceRegistration empty([]() -> void * { return nullptr; }, "TestEmpty001");
		int code = -1;
		EXPECT_EQ(CreateInterface("TestEmpty001", &code), nullptr);
		EXPECT_EQ(code, INTERFACE_OK);
	}
	InterfaceRegistration::s_pInterfaceRegs = pOldHead;
}

// The tests compare these functions by address. Two different ones are used so that swapped engine
// and physics slots would show.
void *FakeEngineFactory(const char *, int *)
{
	return nullptr;
}
void *FakePhysicsFactory(const char *, int *)
{
	return nullptr;
}

// What the module-wide set holds when the program starts, before any test stores one.
FactorySet FactoriesAtLoad()
{
	// Filled with non-null pointers first, so any null seen later was written by
	// RetrieveFactories.
	FactorySet out = {FakeEngineFactory, FakeEngineFactory, FakeEngineFactory};
	return RetrieveFactories(out);
}
const FactorySet g_FactoriesAtLoad = FactoriesAtLoad();

TEST(FactorySetTest, RetrieveBeforeStoreGivesNulls)
{
	EXPECT_EQ(g_FactoriesAtLoad.m_pfnEngine, nullptr);
	EXPECT_EQ(g_FactoriesAtLoad.m_pfnPhysics, nullptr);
	EXPECT_EQ(g_FactoriesAtLoad.m_pfnFileSystem, nullptr);
}

TEST(FactorySetTest, RetrieveGivesTheStoredCopy)
{
	StoreFactories({FakeEngineFactory, FakePhysicsFactory, nullptr});
	FactorySet copy{};
	FactorySet &result = RetrieveFactories(copy);
	// The returned reference is the caller's own set, not the module-wide one.
	EXPECT_EQ(&result, &copy);
	EXPECT_EQ(copy.m_pfnEngine, FakeEngineFactory);
	EXPECT_EQ(copy.m_pfnPhysics, FakePhysicsFactory);
	EXPECT_EQ(copy.m_pfnFileSystem, nullptr);
	// Clears the fakes so nothing later in the process retrieves them.
	StoreFactories({});
}

// The third column of nm's output is the symbol name, so the whole output must be one line. The
// shell reports awk's exit status, so a failure of nm shows up as a mismatch in the text instead.
TEST(ExportTest, DeliverablesExportOnlyCreateInterface)
{
	for (const char *pszLibrary : {"server.so", "client.so", "prismel.so"})
	{
		testsupport::ProcessResult result =
			testsupport::RunProcess({"/bin/sh", "-c", "nm -D --defined-only " + testsupport::BinDir() + "/" +
														  pszLibrary + " | awk '{print $3}'"});
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_EQ(result.m_Output, "CreateInterface\n") << pszLibrary;
	}
}
} // namespace
