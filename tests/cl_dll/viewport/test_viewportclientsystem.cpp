// The viewport's game system: when the game systems start it lays the client
// mode out, and it starts whether or not there is a client mode.
#include "cl_dll/clientframework/clientmode/clientmodeshared.h"
#include "cl_dll/viewport/viewportclientsystem.h"

#include <gtest/gtest.h>

namespace viewportclientsystemtest
{
// A client mode that counts its layouts.
class CLayoutCountingMode final : public ClientModeShared
{
public:
	void Layout() override { ++m_nLayouts; }

	int m_nLayouts = 0;
};

TEST(ViewportClientSystemTest, InitLaysTheClientModeOutAndAlwaysSucceeds)
{
	IClientMode *pSaved = g_pClientMode;
	CLayoutCountingMode mode;
	g_pClientMode = &mode;
	EXPECT_TRUE(ViewportClientSystem().Init());
	EXPECT_EQ(mode.m_nLayouts, 1);
	ViewportClientSystem().LevelInitPreEntity();
	ViewportClientSystem().LevelShutdownPostEntity();
	ViewportClientSystem().Update(0.1f);
	EXPECT_EQ(mode.m_nLayouts, 1) << "no other hook lays it out";
	g_pClientMode = nullptr;
	EXPECT_TRUE(ViewportClientSystem().Init());
	g_pClientMode = pSaved;
}
} // namespace viewportclientsystemtest
