// The plug-in services as the server library exports them: one information
// manager under both versions, the bot manager and the message check.
#include "support/testsupport.h"

#include "interfaces/iplayerinfo.h"

#include <gtest/gtest.h>

TEST(PluginServicesExportTest, ServerLibraryOffersEveryPluginService)
{
	testsupport::CLoadedLibrary server("server.so");
	auto *pInfo = server.Get<IPlayerInfoManager>(IFACE_NAME_PLAYER_INFO);
	auto *pBots = server.Get<IBotManager>(IFACE_NAME_BOT_CONTROL);
	auto *pCheck = server.Get<IPluginHelpersCheck>(IFACE_NAME_HELPER_CHECK);
	ASSERT_NE(pInfo, nullptr);
	ASSERT_NE(pBots, nullptr);
	ASSERT_NE(pCheck, nullptr);
	EXPECT_EQ(server.Get<IPlayerInfoManager>(IFACE_NAME_PLAYER_INFO_V1), pInfo);
	EXPECT_TRUE(pCheck->AllowPluginMessage("plugin", nullptr, 0, nullptr));
}
