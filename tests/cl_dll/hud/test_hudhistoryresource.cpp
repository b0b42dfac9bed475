// The HUD's pick-up history: every rise of an ammunition count the server
// sends adds an entry, so a long game keeps only the newest of them.
#include "cl_dll/hud/hudhistoryresource.h"
#include "game_shared/keptrecords.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
TEST(HudHistoryResourceTest, PickUpsStayWithinTheCapAndKeepTheNewestInOrder)
{
	CHudHistoryResource history;
	const int asked = static_cast<int>(MAX_KEPT_RECORDS) * 4 + 3;
	for (int n = 0; n < asked; ++n)
		history.AddPickup(HISTORY_PICKUP_AMMO, n % 32, n);
	const auto &pickups = history.Pickups();
	EXPECT_LE(pickups.size(), MAX_KEPT_RECORDS);
	ASSERT_FALSE(pickups.empty());
	EXPECT_EQ(pickups.back().m_nCount, asked - 1);
	EXPECT_EQ(pickups.back().m_nId, (asked - 1) % 32);
	for (size_t i = 1; i < pickups.size(); ++i)
		EXPECT_EQ(pickups[i].m_nCount, pickups[i - 1].m_nCount + 1);
	history.Reset();
	EXPECT_TRUE(history.Pickups().empty());
}
} // namespace
