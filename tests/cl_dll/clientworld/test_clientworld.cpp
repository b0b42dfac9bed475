// The world's client class pairs with the server's "CWorld" by the receive
// table "DT_World". One world object serves every level: the network's
// creation hands out the object made at start-up as entity 0, its release
// takes it out of play without freeing it, and deleting it forgets it. On
// creation it gives the engine the level's occlusion parameters and prop fade
// range; spawning precaches the level's common sprites.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/prediction/predictable/precacheregistry.h"
#include "cl_dll/clientworld/clientworld.h"
#include "cl_dll/clientworld/commonsprites.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/view/vieweffects.h"
#include "game_shared/animation/activity.h"
#include "game_shared/animation/activityregistry.h"
#include "interfaces/recvtable.h"
#include "interfaces/screenfade.h"
#include "support/fakeengineclient.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

namespace
{
class ClientWorldTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		g_pEngineClient = &m_Engine;
		m_pClass = FindClientClass("CWorld");
		ASSERT_NE(m_pClass, nullptr);
	}
	// The level ends; the world goes, with the engine client and the activity
	// registry as a level start leaves them.
	void TearDown() override
	{
		DeleteClientWorldEntity();
		BaseEntityTest::TearDown();
		g_pEngineClient = m_pSavedEngineClient;
		ActivityRegistry_Clear();
		ActivityRegistry_RegisterSharedActivities();
	}

	C_World *NetworkCreate(int serial)
	{
		return static_cast<C_World *>(m_pClass->m_pCreateFn(0, serial));
	}

	IQEngineClient *m_pSavedEngineClient = g_pEngineClient;
	const ClientClassRegistration *m_pClass = nullptr;
	testsupport::CFakeEngineClient m_Engine;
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

// The level's end empties the activity registry with the world; the next
// level's world, spawning, registers the shared activities again and the
// names a model brought are gone.
TEST_F(ClientWorldTest, TheLevelsEndEmptiesTheActivityRegistryAndTheNextWorldFillsIt)
{
	C_World *pWorld = NetworkCreate(1);
	pWorld->Spawn();
	ASSERT_EQ(ActivityRegistry_IndexForName("ACT_WALK"), ACT_WALK);
	const int nPrivate = ActivityRegistry_RegisterPrivate("ACT_WORLDTEST_WAVE");
	ASSERT_GT(nPrivate, ACT_WALK);
	const int nVersion = ActivityRegistry_Version();

	ClientEntityList().Release();
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_WALK"), -1);
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_WORLDTEST_WAVE"), -1);
	EXPECT_EQ(ActivityRegistry_NameForIndex(ACT_IDLE), nullptr);
	EXPECT_GT(ActivityRegistry_Version(), nVersion) << "models resolve their activities again";
	EXPECT_EQ(GetClientWorldEntity(), pWorld);

	ASSERT_EQ(NetworkCreate(2), pWorld);
	pWorld->Spawn();
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_WALK"), ACT_WALK);
	EXPECT_STREQ(ActivityRegistry_NameForIndex(ACT_IDLE), "ACT_IDLE");
	EXPECT_EQ(ActivityRegistry_IndexForName("ACT_WORLDTEST_WAVE"), -1);
	EXPECT_EQ(ActivityRegistry_RegisterPrivate("ACT_WORLDTEST_WAVE"), nPrivate) << "after the highest shared one again";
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

// The table sends the widest prop width before the narrowest; the engine is
// given the narrowest first, and is told again only by the next creation.
TEST_F(ClientWorldTest, CreationGivesTheEngineTheLevelsOcclusionAndPropFade)
{
	C_World *pWorld = NetworkCreate(1);
	pWorld->m_flMaxOccludeeArea = 0.4f;
	pWorld->m_flMinOccluderArea = 2.5f;
	pWorld->m_flMaxPropScreenSpaceWidth = 80.0f;
	pWorld->m_flMinPropScreenSpaceWidth = 12.0f;

	pWorld->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(m_Engine.m_nOcclusionParamsSet, 0);
	EXPECT_EQ(m_ModelInfo.m_nScreenFadeRangesSet, 0);

	pWorld->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_EQ(m_Engine.m_nOcclusionParamsSet, 1);
	EXPECT_EQ(m_Engine.m_OcclusionParams.m_flMaxOccludeeArea, 0.4f);
	EXPECT_EQ(m_Engine.m_OcclusionParams.m_flMinOccluderArea, 2.5f);
	EXPECT_EQ(m_ModelInfo.m_nScreenFadeRangesSet, 1);
	EXPECT_EQ(m_ModelInfo.m_flMinScreenFadeSize, 12.0f);
	EXPECT_EQ(m_ModelInfo.m_flMaxScreenFadeSize, 80.0f);
}

TEST_F(ClientWorldTest, WithoutTheEngineServicesCreationGivesNothing)
{
	C_World *pWorld = NetworkCreate(1);
	g_pEngineClient = nullptr;
	g_pModelInfo = nullptr;
	pWorld->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_EQ(m_Engine.m_nOcclusionParamsSet, 0);
	EXPECT_EQ(m_ModelInfo.m_nScreenFadeRangesSet, 0);
}

// A model table holding some of the common sprites.
class CSpriteModelInfo : public baseentitytest::CFakeModelInfo
{
public:
	int GetModelIndex(const char *pszName) const override
	{
		for (const auto &[pszSprite, index] : kSprites)
		{
			if (pszName && std::string(pszName) == pszSprite)
				return index;
		}
		return -1;
	}

	static constexpr std::pair<const char *, int> kSprites[] = {
		{"sprites/zerogxplode.qmt", 11}, {"sprites/WXplo1.qmt", 12},   {"sprites/steam1.qmt", 13},
		{"sprites/bubble.qmt", 14},		 {"sprites/bloodspray.qmt", 15}, {"sprites/blood.qmt", 16},
		{"sprites/laserbeam.qmt", 17},	 {"sprites/laserdot.qmt", 18},
	};
};

// What the common sprites held when the precache functions ran.
int g_nReticleAtRegistrations = 0;
void NoteReticle(void *)
{
	g_nReticleAtRegistrations = g_sModelIndexReticle;
}

// Spawning the world precaches: every common sprite's index is kept (-1 for
// one the level lacks), before the registered precache functions run.
TEST_F(ClientWorldTest, SpawnKeepsTheCommonSpritesBeforeThePrecacheFunctions)
{
	static const bool s_bRegistered = (RegisterPrecache(NoteReticle, nullptr), true);
	ASSERT_TRUE(s_bRegistered);
	CSpriteModelInfo sprites;
	g_pModelInfo = &sprites;
	g_sModelIndexReticle = 99;
	g_nReticleAtRegistrations = 0;

	NetworkCreate(1)->Spawn();
	const int *const kept[] = {&g_sModelIndexFireball,	 &g_sModelIndexWExplosion, &g_sModelIndexSmoke,
							   &g_sModelIndexBubbles,	 &g_sModelIndexBloodSpray, &g_sModelIndexBloodDrop,
							   &g_sModelIndexLaser,		 &g_sModelIndexLaserDot};
	for (size_t i = 0; i < std::size(kept); ++i)
		EXPECT_EQ(*kept[i], CSpriteModelInfo::kSprites[i].second) << CSpriteModelInfo::kSprites[i].first;
	EXPECT_EQ(g_sModelIndexReticle, -1) << "the level has no reticle";
	EXPECT_EQ(g_nReticleAtRegistrations, -1);
	g_pModelInfo = &m_ModelInfo;
}
} // namespace
