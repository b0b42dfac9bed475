// The water detail control's table carries its two distances after the base
// entity's, and every update hands them to the view renderer as its cheap
// water distances.
#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/view/c_waterlodcontrol.h"
#include "cl_dll/view/viewrender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps the view renderer's two cheap water distances from leaking between tests: they are read
// before a test and put back after it, because the control writes to the shared renderer behind
// ViewRender(). The first test fills a networked control, calls OnDataChanged and reads the
// distances back from the renderer. The second needs no fixture and only compares receive tables
// with expected property names.
class WaterLODControlTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		ViewRender().GetWaterLODParams(m_flSavedStart, m_flSavedEnd);
	}
	void TearDown() override
	{
		ViewRender().SetCheapWaterStartDistance(m_flSavedStart);
		ViewRender().SetCheapWaterEndDistance(m_flSavedEnd);
		BaseEntityTest::TearDown();
	}

	float m_flSavedStart = 0.0f;
	float m_flSavedEnd = 0.0f;
};
} // namespace

TEST_F(WaterLODControlTest, EachUpdateSetsTheCheapWaterDistances)
{
	auto *pControl = Networked<C_WaterLODControl>(30);
	// The two rows differ in both values, so a control that reacted to creation alone would leave
	// 300 and 1000 in place and fail the second row.
	const struct
	{
		DataUpdateType_t m_eUpdate;
		float m_flStart;
		float m_flEnd;
	} updates[] = {
		{DATA_UPDATE_CREATED, 300.0f, 1000.0f},
		{DATA_UPDATE_DATATABLE_CHANGED, 50.0f, 75.0f},
	};
	for (const auto &update : updates)
	{
		pControl->m_flCheapWaterStartDistance = update.m_flStart;
		pControl->m_flCheapWaterEndDistance = update.m_flEnd;
		pControl->OnDataChanged(update.m_eUpdate);
		float flStart = 0.0f, flEnd = 0.0f;
		ViewRender().GetWaterLODParams(flStart, flEnd);
		EXPECT_EQ(flStart, update.m_flStart);
		EXPECT_EQ(flEnd, update.m_flEnd);
	}
	EXPECT_FALSE(pControl->ShouldDraw());
	pControl->Release();
}

TEST(ViewEntityTablesTest, TheCameraAndWaterControlTablesFollowTheBaseEntitysInOrder)
{
	const struct
	{
		const char *m_pszNetworkName;
		const char *m_pszTable;
		std::vector<std::string> m_Props;
	} classes[] = {
		{"CPointCamera",
		 "DT_PointCamera",
		 {"baseclass", "m_FOV", "m_Resolution", "m_bFogEnable", "m_FogColor", "m_flFogStart", "m_flFogEnd",
		  "m_bActive", "m_bUseScreenAspectRatio"}},
		{"CWaterLODControl",
		 "DT_WaterLODControl",
		 {"baseclass", "m_flCheapWaterStartDistance", "m_flCheapWaterEndDistance"}},
	};
	for (const auto &entry : classes)
	{
		SCOPED_TRACE(entry.m_pszNetworkName);
		const ClientClassRegistration *pClass = FindClientClass(entry.m_pszNetworkName);
		// These asserts stop the test before a null class or table is dereferenced below.
		ASSERT_NE(pClass, nullptr);
		ASSERT_NE(pClass->m_pRecvTable, nullptr);
		EXPECT_EQ(std::string(pClass->m_pRecvTable->m_pNetTableName), entry.m_pszTable);
		// The whole ordered list is compared, so an added, missing or moved property fails.
		EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable), entry.m_Props);
	}
}
