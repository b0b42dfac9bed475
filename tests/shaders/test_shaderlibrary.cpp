// The plug-in's interface: connection to the material system's services and
// the shader list's bounds.
#include "support/fakefactory.h"
#include "support/testsupport.h"

#include "engine/services/cvarservice.h"
#include "interfaces/ishaderdll.h"

#include <gtest/gtest.h>

namespace
{
const std::set<std::string> MATERIAL_SERVICES = {"MaterialSystemHardwareConfig012", "QMaterialSystemConfig002",
												 "ShaderSystem002"};

class ShaderLibraryTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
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
	EXPECT_EQ(materials.Requests(),
			  (std::vector<std::string>{"MaterialSystemHardwareConfig012", "QMaterialSystemConfig002",
										"ShaderSystem002", "QEngineCvar002"}));
	m_pShaders->Disconnect();
}

TEST_F(ShaderLibraryTest, ConnectsWithTheConsoleServiceWithoutAddingEntries)
{
	CCvarService console;
	ConCommandBase *pBefore = console.GetCommands();
	testsupport::CFakeFactory materials(MATERIAL_SERVICES);
	materials.Provide("QEngineCvar002", static_cast<IQEngineCvar *>(&console));
	EXPECT_TRUE(m_pShaders->Connect(materials.Install()));
	EXPECT_EQ(console.GetCommands(), pBefore);
	m_pShaders->Disconnect();
}

TEST_F(ShaderLibraryTest, MissingServiceRefusesTheConnection)
{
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
	EXPECT_EQ(m_pShaders->ShaderByIndex(-1), nullptr);
	EXPECT_EQ(m_pShaders->ShaderByIndex(m_pShaders->ShaderCount()), nullptr);
}
} // namespace
