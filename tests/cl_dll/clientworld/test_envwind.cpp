// The client's wind: on creation it starts its copy of the wind simulation from
// the received start time and walks it up to the client's clock at its first
// think. A start time the server could not have sent (no finite number, or
// before the level's start) starts the wind with the level instead.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientworld/c_envwind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class ClientWindTest : public baseentitytest::BaseEntityTest
{
protected:
	void TearDown() override
	{
		ResetWindVelocity();
		BaseEntityTest::TearDown();
	}
};

struct WindStartCase
{
	const char *m_pszName;
	float m_flReceived;
	float m_flStart;
};
} // namespace

TEST_F(ClientWindTest, TheFirstThinkReachesTheClockFromEveryReceivedStartTime)
{
	constexpr float kInfinity = std::numeric_limits<float>::infinity();
	const WindStartCase cases[] = {
		{"a tick into the level", 0.015f, 0.015f},
		{"later in the level", 7.5f, 7.5f},
		{"the level's start", 0.0f, 0.0f},
		{"a little before the level", -1.0f, 0.0f},
		{"so far back that 0.1 s steps vanish", -5.0e6f, 0.0f},
		{"the largest past", -3.0e38f, 0.0f},
		{"minus infinity", -kInfinity, 0.0f},
		{"plus infinity", kInfinity, 0.0f},
		{"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f},
	};
	int index = 1;
	for (const WindStartCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		auto *pWind = Networked<C_EnvWind>(index++);
		CEnvWindShared &wind = pWind->m_EnvWindShared;
		wind.m_iMaxWind = 20;
		wind.m_iMaxGust = 60;
		wind.m_flMinGustDelay = 1.0f;
		wind.m_flMaxGustDelay = 2.0f;
		wind.m_flStartTime = c.m_flReceived;
		pWind->OnDataChanged(DATA_UPDATE_CREATED);
		// Checked before the think, which would not end from a start it refuses.
		ASSERT_EQ(wind.m_flStartTime, c.m_flStart);
		ASSERT_EQ(wind.m_flLastTime, c.m_flStart);
		ASSERT_EQ(wind.m_flVariationTime, c.m_flStart);

		pWind->ClientThink();
		EXPECT_EQ(wind.m_flLastTime, m_Globals.m_flCurTime);
		EXPECT_GT(wind.m_flVariationTime, m_Globals.m_flCurTime);
		EXPECT_LE(wind.m_flVariationTime, m_Globals.m_flCurTime + CEnvWindShared::VARIATION_INTERVAL + 0.01f);
		EXPECT_GT(wind.m_flNextEventTime, m_Globals.m_flCurTime);
		Vector velocity;
		GetCurrentWindVelocity(0.0f, velocity);
		EXPECT_TRUE(std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(velocity.z));
	}
}
