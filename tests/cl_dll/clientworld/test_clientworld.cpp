// The world's client class pairs with the server's "CWorld" by the receive
// table "DT_World". One world object serves every level: the network's
// creation hands out the object made at start-up as entity 0, its release
// takes it out of play without freeing it, and deleting it forgets it.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientworld/clientworld.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/view/vieweffects.h"
#include "interfaces/recvtable.h"
#include "interfaces/screenfade.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
class ClientWorldTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_pClass = FindClientClass("CWorld");
		ASSERT_NE(m_pClass, nullptr);
	}
	void TearDown() override
	{
		DeleteClientWorldEntity();
		BaseEntityTest::TearDown();
	}

	C_World *NetworkCreate(int serial)
	{
		return static_cast<C_World *>(m_pClass->m_pCreateFn(0, serial));
	}

	const ClientClassRegistration *m_pClass = nullptr;
};

TEST_F(ClientWorldTest, TheTableNamesTheWorldsSettingsInOrder)
{
	ASSERT_NE(m_pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(m_pClass->m_pRecvTable->m_pNetTableName, "DT_World");
	const char *const names[] = {"baseclass",
								 "m_flWaveHeight",
								 "m_WorldMins",
								 "m_WorldMaxs",
								 "m_bStartDark",
								 "m_flMaxOccludeeArea",
								 "m_flMinOccluderArea",
								 "m_flMaxPropScreenSpaceWidth",
								 "m_flMinPropScreenSpaceWidth"};
	ASSERT_EQ(m_pClass->m_pRecvTable->m_nProps, static_cast<int>(std::size(names)));
	for (int i = 0; i < m_pClass->m_pRecvTable->m_nProps; ++i)
		EXPECT_STREQ(m_pClass->m_pRecvTable->m_pProps[i].m_pName, names[i]) << i;
}

TEST_F(ClientWorldTest, TheOneWorldServesEveryLevelAsEntityZero)
{
	EXPECT_EQ(GetClientWorldEntity(), nullptr);
	C_World *pWorld = CreateClientWorldEntity();
	ASSERT_NE(pWorld, nullptr);
	EXPECT_EQ(CreateClientWorldEntity(), pWorld) << "start-up makes only one";
	EXPECT_EQ(GetClientWorldEntity(), pWorld);
	EXPECT_EQ(ClientEntityList().GetClientEntity(0), nullptr) << "no level yet";

	for (int serial : {1, 2})
	{
		pWorld->m_flWaveHeight = 12.0f;
		ASSERT_EQ(NetworkCreate(serial), pWorld) << serial;
		EXPECT_EQ(ClientEntityList().GetClientEntity(0), pWorld) << serial;
		EXPECT_EQ(pWorld->GetRefEHandle().GetSerialNumber(), serial);
		EXPECT_EQ(pWorld->entindex(), 0);
		EXPECT_EQ(pWorld->m_flWaveHeight, 0.0f);
		EXPECT_STREQ(pWorld->GetClientClassName(), "C_World");
		EXPECT_EQ(ClientEntityList().NumberOfEntities(false), 1);

		// The level's end releases every entity; the world stays for the next.
		ClientEntityList().Release();
		EXPECT_EQ(ClientEntityList().GetClientEntity(0), nullptr) << serial;
		EXPECT_FALSE(pWorld->GetRefEHandle().IsValid());
		EXPECT_EQ(pWorld->CollisionProp()->GetPartitionHandle(), PARTITION_INVALID_HANDLE);
		EXPECT_EQ(GetClientWorldEntity(), pWorld);
	}

	DeleteClientWorldEntity();
	EXPECT_EQ(GetClientWorldEntity(), nullptr);
}

TEST_F(ClientWorldTest, TheNetworkMakesTheWorldWhenStartUpHasNot)
{
	C_World *pWorld = NetworkCreate(1);
	ASSERT_NE(pWorld, nullptr);
	EXPECT_EQ(GetClientWorldEntity(), pWorld);
	EXPECT_EQ(ClientEntityList().GetClientEntity(0), pWorld);
}

TEST_F(ClientWorldTest, ASecondCreationWithoutReleaseRegistersTheWorldOnce)
{
	C_World *pWorld = NetworkCreate(1);
	ASSERT_EQ(NetworkCreate(2), pWorld);
	EXPECT_EQ(ClientEntityList().GetClientEntity(0), pWorld);
	EXPECT_EQ(pWorld->GetRefEHandle().GetSerialNumber(), 2);
	EXPECT_EQ(ClientEntityList().NumberOfEntities(false), 1);
}

TEST_F(ClientWorldTest, ReleaseUnlinksChildrenAndDropsThePendingUpdate)
{
	C_World *pWorld = NetworkCreate(1);
	auto *pChild = Networked(5);
	pChild->SetParent(pWorld);
	ASSERT_EQ(pWorld->FirstMoveChild(), pChild);
	pWorld->m_bStartDark = true;
	pWorld->PreDataUpdate(DATA_UPDATE_CREATED);
	ASSERT_NE(pWorld->GetChangeEventIndex(), NO_DATA_CHANGED_EVENT);
	const int nFades = ViewEffects().FadeCount();

	pWorld->Release();
	EXPECT_EQ(pWorld->FirstMoveChild(), nullptr);
	EXPECT_EQ(pChild->GetMoveParent(), nullptr);
	EXPECT_EQ(pWorld->GetChangeEventIndex(), NO_DATA_CHANGED_EVENT);
	DeliverDataChangedEvents();
	EXPECT_EQ(ViewEffects().FadeCount(), nFades) << "a released world hears of no update";
	pWorld->Release();
	EXPECT_EQ(GetClientWorldEntity(), pWorld);
}

TEST_F(ClientWorldTest, ALevelThatStartsDarkFadesInFromBlackOnCreation)
{
	C_World *pWorld = NetworkCreate(1);
	const struct
	{
		bool m_bStartDark;
		DataUpdateType_t m_Type;
		int m_nFades;
	} cases[] = {
		{false, DATA_UPDATE_CREATED, 0},
		{true, DATA_UPDATE_DATATABLE_CHANGED, 0},
		{true, DATA_UPDATE_CREATED, 1},
	};
	for (const auto &c : cases)
	{
		const int nFades = ViewEffects().FadeCount();
		pWorld->m_bStartDark = c.m_bStartDark;
		pWorld->OnDataChanged(c.m_Type);
		EXPECT_EQ(ViewEffects().FadeCount(), nFades + c.m_nFades) << c.m_bStartDark << " " << c.m_Type;
	}
	const ScreenFade_t &fade = ViewEffects().LastFade();
	EXPECT_EQ(fade.duration, 0x0A00);
	EXPECT_EQ(fade.holdTime, 0x0200);
	EXPECT_EQ(fade.fadeFlags, 0x0011);
	EXPECT_EQ(fade.r + fade.g + fade.b, 0);
	EXPECT_EQ(fade.a, 255);
}
} // namespace
