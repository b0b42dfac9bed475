// The plug-in services as the server library exports them: one information
// manager under both versions, the bot manager and the message check.
#include "support/testsupport.h"

#include "interfaces/iplayerinfo.h"

#include <gtest/gtest.h>

TEST(PluginServicesExportTest, ServerLibraryOffersEveryPluginService)
{
	testsupport::CLoadedLibrary server("server.so");
	auto *pInfo = server.Get<IPlayerInfoManager>(INTERFACEVERSION_PLAYERINFOMANAGER);
	auto *pBots = server.Get<IBotManager>(INTERFACEVERSION_PLAYERBOTMANAGER);
	auto *pCheck = server.Get<IPluginHelpersCheck>(INTERFACEVERSION_PLUGINHELPERSCHECK);
	ASSERT_NE(pInfo, nullptr);
	ASSERT_NE(pBots, nullptr);
	ASSERT_NE(pCheck, nullptr);
	EXPECT_EQ(server.Get<IPlayerInfoManager>(INTERFACEVERSION_PLAYERINFOMANAGER_V1), pInfo);
	EXPECT_TRUE(pCheck->AllowPluginMessage("plugin", nullptr, 0, nullptr));
}
