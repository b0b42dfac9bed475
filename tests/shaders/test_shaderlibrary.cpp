// The plug-in's interface: its one registry name, connection to the material
// system's services, and its shaders in their registration order.
#include "support/fakefactory.h"
#include "support/testsupport.h"

#include "engine/services/cvarservice.h"
#include "interfaces/ishader.h"
#include "interfaces/ishaderdll.h"

#include <gtest/gtest.h>

namespace
{
// The services Connect cannot do without. The set iterates in sorted order, and the tests give
// each name its own fake service or take it away.
const std::set<std::string> MATERIAL_SERVICES = {"MaterialSystemHardwareConfig012", "QMaterialSystemConfig002",
												 "ShaderSystem002"};

class ShaderLibraryTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Every test needs this pointer, so a failed lookup stops the test here before its body
		// runs.
		m_pShaders = m_Library.Get<IShaderDLL>(SHADER_DLL_INTERFACE_VERSION);
		ASSERT_NE(m_pShaders, nullptr);
	}

	testsupport::CLoadedLibrary m_Library{"prismel.so"};
	IShaderDLL *m_pShaders = nullptr;
};

TEST_F(ShaderLibraryTest, ConnectsWithoutTheConsoleService)
{
	testsupport::CFakeFactory materials(MATERIAL_SERVICES);
	EXPECT_TRUE(m_pShaders->Connect(materials.Install()));
	// The console service is asked for last and is not provided, yet Connect succeeds. It is
	// optional, unlike the three before it.
	EXPECT_EQ(materials.Requests(),
			  (std::vector<std::string>{"MaterialSystemHardwareConfig012", "QMaterialSystemConfig002",
										"ShaderSystem002", "QEngineCvar002"}));
	m_pShaders->Disconnect();
}

TEST_F(ShaderLibraryTest, ConnectsWithTheConsoleServiceWithoutAddingEntries)
{
	CCvarService console;
	// The start of the console's command list is noted before connecting; the same pointer
	// afterwards means that nothing was put in front of it.
	ConCommandBase *pBefore = console.GetCommands();
	testsupport::CFakeFactory materials(MATERIAL_SERVICES);
	materials.Provide("QEngineCvar002", static_cast<IQEngineCvar *>(&console));
	EXPECT_TRUE(m_pShaders->Connect(materials.Install()));
	EXPECT_EQ(console.GetCommands(), pBefore);
	m_pShaders->Disconnect();
}

TEST_F(ShaderLibraryTest, MissingServiceRefusesTheConnection)
{
	// One service is withdrawn at a time while the other two stay, so each is shown to be required
	// by itself.
	for (const std::string &missing : MATERIAL_SERVICES)
	{
		testsupport::CFakeFactory materials(MATERIAL_SERVICES);
		materials.Withdraw(missing);
		EXPECT_FALSE(m_pShaders->Connect(materials.Install())) << missing;
	}
	EXPECT_FALSE(m_pShaders->Connect(nullptr));
}

TEST_F(ShaderLibraryTest, IndexOutsideTheListGivesNull)
{
	// Valid indices run from 0 to count - 1. With fourteen shaders, 14 is the first one outside.
	EXPECT_EQ(m_pShaders->ShaderByIndex(-1), nullptr);
	EXPECT_EQ(m_pShaders->ShaderByIndex(m_pShaders->ShaderCount()), nullptr);
	EXPECT_EQ(m_pShaders->ShaderByIndex(14), nullptr);
}

TEST_F(ShaderLibraryTest, TheFourteenShadersAreListedInRegistrationOrder)
{
	const std::vector<std::string> expected = {
		"VANTIRA_blend3",	   "VANTIRA_bloom",	  "VANTIRA_brightpass", "VANTIRA_emboss", "VANTIRA_inverted",
		"VANTIRA_radialblur", "VANTIRA_radialblur2", "VANTIRA_sharpen",	"VANTIRA_sobel",	 "VANTIRA_sobel2",
		"VANTIRA_tonemap",	   "Demo_Lightmap",		  "Demo_Particle",		"Demo_PostProcess",
	};
	// Callers reach shaders by index, so the order counts as well as the names. Checking the count
	// first stops the test before the loop if the list has another length.
	ASSERT_EQ(m_pShaders->ShaderCount(), static_cast<int>(expected.size()));
	std::vector<std::string> names;
	for (int nShader = 0; nShader < m_pShaders->ShaderCount(); ++nShader)
		names.push_back(m_pShaders->ShaderByIndex(nShader)->ShaderName());
	EXPECT_EQ(names, expected);
}

TEST_F(ShaderLibraryTest, TheLibraryIsFoundByItsExactNameOnly)
{
	// The right name stands twice on purpose to the effect that a second lookup must return the
	// same object as the first.
	const struct
	{
		const char *m_pszName;
		bool m_bFound;
	} cases[] = {
		{"ShaderDLL002", true},
		{"ShaderDLL002", true},
		{"shaderdll002", false},
		{"SHADERDLL002", false},
		{"ShaderDLL001", false},
	};
	for (const auto &c : cases)
	{
		// Starts at a value the factory does not return here, so both results, 0 for found and 1
		// for not found, must have been written by the call.
		int nReturnCode = -1;
		void *pFound = m_Library.Factory()(c.m_pszName, &nReturnCode);
		EXPECT_EQ(pFound, c.m_bFound ? static_cast<void *>(m_pShaders) : nullptr) << c.m_pszName;
		EXPECT_EQ(nReturnCode, c.m_bFound ? 0 : 1) << c.m_pszName;
	}
}
} // namespace
