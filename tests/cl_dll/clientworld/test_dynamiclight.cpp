// The client's dynamic light: its class pairs with the server's
// "CDynamicLight" by the table "DT_DynamicLight"; from 0.05 s after its
// creation it keeps the engine's main light at the entity and, for a cone, an
// end light where the cone's axis meets a wall, dimmed by the square of the
// distance left.
#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/baseentity/fakeworldtrace.h"

#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientworld/c_dynamiclight.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/iqengineeffects.h"
#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace dynamiclighttest
{
// The engine's dynamic lights, one per key, as the engine hands them out.
class CKeyedLights final : public IQEngineEffects
{
public:
	DynamicLight_t *AllocDynamicLight(int nKey, const Vector &origin, float flRadius, float flSeconds) override
	{
		m_Allocations.push_back(nKey);
		DynamicLight_t &light = m_Lights[nKey];
		light = DynamicLight_t();
		light.m_nKey = nKey;
		light.m_vecOrigin = origin;
		light.m_flRadius = flRadius;
		light.m_flDieTime = m_flNow + flSeconds;
		return &light;
	}
	void ClearDynamicLights() override { m_Lights.clear(); }
	void DecalShoot(int, int, const modeldata_t *, const Vector &, const QAngle &, const Vector &, const Vector *,
					int) override
	{
	}
	void PlayerDecalShoot(IQMaterial *, int, int, const modeldata_t *, const Vector &, const QAngle &, const Vector &,
						  const Vector *, int, const unsigned char[4]) override
	{
	}
	// Every light goes out; the records stay where they are, as the engine's do.
	void ExpireAll()
	{
		for (auto &[nKey, light] : m_Lights)
			light.m_flDieTime = 0.0f;
	}
	// The light of the key alive at the time; null when none is.
	const DynamicLight_t *Live(int nKey, float flTime) const
	{
		const auto it = m_Lights.find(nKey);
		return it != m_Lights.end() && it->second.m_flDieTime > flTime ? &it->second : nullptr;
	}

	float m_flNow = 0.0f;
	std::map<int, DynamicLight_t> m_Lights;
	std::vector<int> m_Allocations;
};

constexpr int kLightIndex = 9;

class ClientDynamicLightTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_Lights.m_flNow = m_Globals.m_flCurTime;
		g_pEngineEffects = &m_Lights;
		g_pEngineTrace = &m_World;
	}
	void TearDown() override
	{
		BaseEntityTest::TearDown();
		g_pEngineEffects = m_pSavedEffects;
		g_pEngineTrace = m_pSavedTrace;
	}
	// A light at (0 0 64) facing +x, colour (200 100 40), exponent 2, reach 200.
	C_DynamicLight *Light(unsigned char flags, float flOuterAngle)
	{
		auto *pLight = Networked<C_DynamicLight>(kLightIndex);
		pLight->SetAbsOrigin(Vector(0, 0, 64));
		pLight->SetAbsAngles(QAngle(0, 0, 0));
		pLight->SetRenderColor(200, 100, 40);
		pLight->m_Flags = flags;
		pLight->m_LightStyle = 3;
		pLight->m_Radius = 200.0f;
		pLight->m_Exponent = 0x102;
		pLight->m_InnerAngle = flOuterAngle * 0.5f;
		pLight->m_OuterAngle = flOuterAngle;
		pLight->m_SpotRadius = 64.0f;
		return pLight;
	}
	void RunThinksAt(float flTime)
	{
		m_Globals.m_flCurTime = flTime;
		m_Lights.m_flNow = flTime;
		ClientThinkList().PerformThinkFunctions();
	}

	IQEngineEffects *m_pSavedEffects = g_pEngineEffects;
	IEngineTraceClient *m_pSavedTrace = g_pEngineTrace;
	CKeyedLights m_Lights;
	baseentitytest::CFakeWorldTrace m_World;
};
} // namespace dynamiclighttest

using dynamiclighttest::ClientDynamicLightTest;
using dynamiclighttest::kLightIndex;

TEST_F(ClientDynamicLightTest, TheClassReceivesTheLightsSettingsUnderTheBaseEntity)
{
	const ClientClassRegistration *pClass = FindClientClass("CDynamicLight");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_DynamicLight");
	const char *names[] = {"baseclass",	 "m_Flags",		 "m_LightStyle", "m_Radius",
						   "m_Exponent", "m_InnerAngle", "m_OuterAngle", "m_SpotRadius"};
	ASSERT_EQ(pClass->m_pRecvTable->m_nProps, 8);
	for (int i = 0; i < 8; ++i)
		EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[i].m_pName, names[i]);
	C_DynamicLight *pLight = Light(0, 0.0f);
	EXPECT_STREQ(pLight->GetClientClassName(), "C_DynamicLight");
	EXPECT_FALSE(pLight->ShouldDraw());
	EXPECT_EQ(pLight->m_pMainLight, nullptr);
	EXPECT_EQ(pLight->m_pEndLight, nullptr);
}

TEST_F(ClientDynamicLightTest, TheFirstThinkComesAFifthOfATenthAfterCreation)
{
	C_DynamicLight *pLight = Light(0, 0.0f);
	pLight->OnDataChanged(DATA_UPDATE_CREATED);
	RunThinksAt(15.04f);
	EXPECT_TRUE(m_Lights.m_Allocations.empty());
	RunThinksAt(15.06f);
	ASSERT_NE(m_Lights.Live(kLightIndex, 15.06f), nullptr);
	// Later updates schedule nothing more; the light thinks again on its own.
	pLight->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	m_Lights.ExpireAll();
	RunThinksAt(15.07f);
	EXPECT_NE(m_Lights.Live(kLightIndex, 15.07f), nullptr);
}

TEST_F(ClientDynamicLightTest, TheFlagsAndTheConeChooseTheLights)
{
	struct Case
	{
		const char *m_pszWhat;
		unsigned char m_nFlags;
		float m_flOuterAngle;
		bool m_bMain;
		int m_nMainFlags;
		bool m_bEnd;
		int m_nEndFlags;
	};
	const Case cases[] = {
		{"outer angle 0: no end light", 0x00, 0.0f, true, 0x00, false, 0},
		{"flag 0x02: no main light", 0x02, 30.0f, false, 0, true, 0x02},
		{"both: no light", 0x02, 0.0f, false, 0, false, 0},
		{"a cone: both lights", 0x00, 30.0f, true, 0x01, true, 0x02},
		{"flag 0x01: a cone without its end", 0x01, 30.0f, true, 0x01, false, 0},
		{"the end light keeps bits 0x0C", 0x0C, 30.0f, true, 0x0D, true, 0x0E},
	};
	// The cone's axis meets a wall half way along the light's reach.
	m_World.AddWall(100.0f, nullptr);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		m_Lights.ExpireAll();
		C_DynamicLight *pLight = Light(c.m_nFlags, c.m_flOuterAngle);
		pLight->ClientThink();
		const DynamicLight_t *pMain = m_Lights.Live(kLightIndex, m_Globals.m_flCurTime);
		const DynamicLight_t *pEnd = m_Lights.Live(-kLightIndex, m_Globals.m_flCurTime);
		ASSERT_EQ(pMain != nullptr, c.m_bMain);
		ASSERT_EQ(pEnd != nullptr, c.m_bEnd);
		EXPECT_EQ(pLight->m_pMainLight, pMain);
		EXPECT_EQ(pLight->m_pEndLight, pEnd);
		if (pMain)
		{
			EXPECT_EQ(pMain->m_nFlags, c.m_nMainFlags);
			EXPECT_EQ(pMain->m_vecOrigin, Vector(0, 0, 64));
			EXPECT_EQ(pMain->m_flRadius, 200.0f);
			EXPECT_EQ(pMain->m_nStyle, 3);
			EXPECT_EQ(pMain->m_nRed, 200);
			EXPECT_EQ(pMain->m_nGreen, 100);
			EXPECT_EQ(pMain->m_nBlue, 40);
			EXPECT_EQ(pMain->m_nExponent, 2) << "the exponent's low byte";
			EXPECT_EQ(pMain->m_vecDirection, Vector(1, 0, 0));
			EXPECT_EQ(pMain->m_flOuterAngle, c.m_flOuterAngle);
			EXPECT_EQ(pMain->m_flDieTime, m_Globals.m_flCurTime + 1000000.0f);
		}
		if (pEnd)
		{
			EXPECT_EQ(pEnd->m_nFlags, c.m_nEndFlags);
			EXPECT_EQ(pEnd->m_vecOrigin, Vector(100, 0, 64));
			EXPECT_EQ(pEnd->m_flRadius, 64.0f);
			// Hit at fraction 0.5: the colour times 0.25.
			EXPECT_EQ(pEnd->m_nRed, 50);
			EXPECT_EQ(pEnd->m_nGreen, 25);
			EXPECT_EQ(pEnd->m_nBlue, 10);
			EXPECT_EQ(pEnd->m_nStyle, 3);
			EXPECT_EQ(pEnd->m_vecDirection, Vector(1, 0, 0));
		}
		pLight->Release();
	}
}

TEST_F(ClientDynamicLightTest, LightsTurnedOffOrMissingTheirWallGoOutNow)
{
	m_World.AddWall(150.0f, nullptr);
	C_DynamicLight *pLight = Light(0x00, 30.0f);
	pLight->ClientThink();
	ASSERT_NE(m_Lights.Live(kLightIndex, m_Globals.m_flCurTime), nullptr);
	ASSERT_NE(m_Lights.Live(-kLightIndex, m_Globals.m_flCurTime), nullptr);
	EXPECT_EQ(m_Lights.Live(-kLightIndex, m_Globals.m_flCurTime)->m_nRed, 12) << "200 x 0.25 x 0.25";

	// The wall is gone: the axis reaches its end and the end light goes out.
	m_World = baseentitytest::CFakeWorldTrace();
	pLight->ClientThink();
	EXPECT_EQ(pLight->m_pEndLight, nullptr);
	EXPECT_EQ(m_Lights.Live(-kLightIndex, m_Globals.m_flCurTime), nullptr);
	EXPECT_EQ(m_Lights.m_Lights[-kLightIndex].m_flDieTime, m_Globals.m_flCurTime);

	// Flag 0x02 puts the held main light out and forgets it.
	pLight->m_Flags = 0x02;
	pLight->ClientThink();
	EXPECT_EQ(pLight->m_pMainLight, nullptr);
	EXPECT_EQ(m_Lights.m_Lights[kLightIndex].m_flDieTime, m_Globals.m_flCurTime);

	// A held light the engine gave to another key is asked for again (no cone:
	// the main light alone).
	pLight->m_Flags = 0x00;
	pLight->m_OuterAngle = 0.0f;
	pLight->ClientThink();
	ASSERT_NE(pLight->m_pMainLight, nullptr);
	const size_t nAllocations = m_Lights.m_Allocations.size();
	pLight->ClientThink();
	EXPECT_EQ(m_Lights.m_Allocations.size(), nAllocations) << "its own light is kept";
	pLight->m_pMainLight->m_nKey = 77;
	pLight->ClientThink();
	EXPECT_EQ(m_Lights.m_Allocations.back(), kLightIndex);
	EXPECT_EQ(pLight->m_pMainLight->m_nKey, kLightIndex);
}
