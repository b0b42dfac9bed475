// The look of a natural fire ("_firesmoke", "DT_FireSmoke"): its flag bits from
// the fire's spawn flags, changes sent only when a value changes, its table,
// its scale duration kept as it is across a save.
#include "firetestfixture.h"

#include "dlls/effects/fire/firesmoke.h"
#include "dlls/effects/fire/firesystem.h"
#include "dlls/entities/scopedsavedata.h"
#include "dlls/entities/sendroundtrip.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "interfaces/edict.h"
#include "ostrum1/network/sendprop.h"

#include <gtest/gtest.h>

namespace
{
// Reads the edict's changed bit and clears it, so each call answers for the time since the
// previous one.
bool TakeChanged(CBaseEntity *pEntity)
{
	const bool bChanged = (pEntity->edict()->m_fStateFlags & EDICTSTATE_CHANGED) != 0;
	pEntity->edict()->m_fStateFlags &= ~EDICTSTATE_CHANGED;
	return bChanged;
}
} // namespace

// The smoke and glow bits are on unless a spawn flag takes them away: 0x2 removes the smoke and
// 0x20 the glow. The active bit works the other way round and is set only by 0x4.
TEST_F(FireTest, TheFiresSpawnFlagsSetTheSmokeGlowAndActiveBits)
{
	struct Case
	{
		int m_nSpawnFlags;
		int m_nFlags;
	} cases[] = {
		{0, CBaseFire::FIREFLAG_SMOKE | CBaseFire::FIREFLAG_GLOW},
		{0x2 | 0x20, 0},
		{0x2 | 0x20 | 0x4, CBaseFire::FIREFLAG_ACTIVE},
		{0x4, CBaseFire::FIREFLAG_ACTIVE | CBaseFire::FIREFLAG_SMOKE | CBaseFire::FIREFLAG_GLOW},
		{0x20, CBaseFire::FIREFLAG_SMOKE},
	};
	float x = -600.0f;
	for (const Case &c : cases)
	{
		// Fires 100 units apart stay clear of each other: started within 16 units of a burning
		// one, a fire would only heat it and no new effect would appear.
		x += 100.0f;
		ASSERT_TRUE(FireSystem_StartFire(Vector(x, 0, 8), 64.0f, 1.0f, 0.0f, c.m_nSpawnFlags, nullptr));
		CFire *pFire = nullptr;
		// The start function returns only success, so the new fire is looked up by its place; the
		// small radius keeps the earlier ones out.
		ASSERT_EQ(FireSystem_GetFiresInSphere(&pFire, 1, false, Vector(x, 0, 8), 1.0f), 1);
		auto *pSmoke = dynamic_cast<CFireSmoke *>(pFire->GetEffect());
		ASSERT_NE(pSmoke, nullptr);
		// The whole value is compared, so an extra bit fails as well as a missing one.
		EXPECT_EQ(pSmoke->m_nFlags, c.m_nFlags) << c.m_nSpawnFlags;
		EXPECT_EQ(pSmoke->m_nFlameModelIndex, CBaseEntity::PrecacheModel(CFireSmoke::FLAME_SPRITE));
	}
}

// Each setter is called twice with the same values and the changed bit is read after every call,
// so a setter that marks the entity without comparing first is caught.
TEST_F(FireTest, TheSameScaleOrFlagTwiceSendsNothingTheSecondTime)
{
	auto *pSmoke = static_cast<CFireSmoke *>(Create("_firesmoke"));
	DispatchSpawn(pSmoke);
	ASSERT_NE(pSmoke->edict(), nullptr);
	// Creating and spawning may already have marked the entity; clearing that leaves only the
	// setters' changes to be seen.
	TakeChanged(pSmoke);

	pSmoke->Scale(1.5f, 0.5f);
	EXPECT_TRUE(TakeChanged(pSmoke));
	pSmoke->Scale(1.5f, 0.5f);
	EXPECT_FALSE(TakeChanged(pSmoke));
	// The three values are start scale, target scale and duration. The last two equal those
	// already set, so only the start can cause the change.
	pSmoke->Scale(0.25f, 1.5f, 0.5f);
	EXPECT_TRUE(TakeChanged(pSmoke)) << "a new start scale";
	pSmoke->Enable(true);
	EXPECT_TRUE(TakeChanged(pSmoke));
	pSmoke->Enable(true);
	EXPECT_FALSE(TakeChanged(pSmoke));
	pSmoke->EnableGlow(false);
	EXPECT_FALSE(TakeChanged(pSmoke)) << "already off";
}

// Checks the table's layout entry by entry, then sends one entity through it and compares what
// comes out.
TEST_F(FireTest, TheFireSmokeTableSendsFullFloatsFlagsAndTheSprite)
{
	auto *pSmoke = static_cast<CFireSmoke *>(Create("_firesmoke"));
	DispatchSpawn(pSmoke);
	// The effect is drawn from sprites rather than a model of its own, so it needs this flag to be
	// sent to clients.
	EXPECT_TRUE(pSmoke->IsEFlagSet(ENTFLAG_TRANSMIT_WITHOUT_MODEL));
	const ClassTableRegistration *pClass = pSmoke->GetServerClass();
	ASSERT_NE(pClass, nullptr);
	EXPECT_STREQ(pClass->m_pNetworkName, "CFireSmoke");
	const SendPropTable &table = *pClass->m_pTable;
	EXPECT_STREQ(table.m_pszName, "DT_FireSmoke");
	// A bit count or flag value of -1 means that it is not compared.
	struct Prop
	{
		const char *m_pszName;
		int m_nBits;
		int m_nFlags;
	} props[] = {{"baseclass", -1, -1},
				 {"m_flStartScale", -1, SENDFLAG_NOSCALE},
				 {"m_flScale", -1, SENDFLAG_NOSCALE},
				 {"m_flScaleTime", -1, SENDFLAG_NOSCALE},
				 {"m_nFlags", 8, SENDFLAG_UNSIGNED},
				 {"m_nFlameModelIndex", 11, 0}};
	ASSERT_EQ(table.m_nProps, 6);
	for (int i = 0; i < 6; ++i)
	{
		EXPECT_STREQ(table.m_pProps[i].m_pName, props[i].m_pszName);
		if (props[i].m_nBits > 0)
		{
			EXPECT_EQ(table.m_pProps[i].m_nBitCount, props[i].m_nBits) << props[i].m_pszName;
		}
		if (props[i].m_nFlags >= 0)
		{
			// Only the low three bits are compared, so other flags on a property do not matter
			// here.
			EXPECT_EQ(table.m_pProps[i].m_nFlags & 0x7, props[i].m_nFlags) << props[i].m_pszName;
		}
	}

	pSmoke->Scale(0.25f, 1.75f, 0.5f);
	pSmoke->Enable(true);
	const auto values = RoundTrip(table, pSmoke);
	EXPECT_FLOAT_EQ(values.at("m_flStartScale").m_vecValue[0], 0.25f);
	EXPECT_FLOAT_EQ(values.at("m_flScale").m_vecValue[0], 1.75f);
	EXPECT_FLOAT_EQ(values.at("m_flScaleTime").m_vecValue[0], 0.5f);
	// Written as a number, because the bit's value is part of what the client reads.
	EXPECT_EQ(values.at("m_nFlags").m_nValue, 1);
	EXPECT_EQ(values.at("m_nFlameModelIndex").m_nValue, pSmoke->m_nFlameModelIndex);
}

// The record's clock is 10 when saving and 50 when restoring. A field saved as a point in time is
// kept relative to that clock and would come back 40 later, as 40.5, instead of 0.5.
TEST_F(FireTest, TheSmokesScaleDurationComesBackUnchangedWhenRestoredLater)
{
	auto *pSmoke = static_cast<CFireSmoke *>(Create("_firesmoke"));
	DispatchSpawn(pSmoke);
	pSmoke->Scale(0.25f, 1.75f, 0.5f);
	CScopedSaveData record(16384);
	record.SetEntityTable({pSmoke});
	record->m_GameInfo.time = 10.0f;
	{
		// The scope closes the writer before the same record is rewound for reading.
		CSave save(record.Get());
		save.WriteAll(pSmoke, pSmoke->GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	record.Rewind();
	record->m_GameInfo.time = 50.0f;
	// Not spawned or scaled, so its values come from the record alone.
	auto *pCopy = static_cast<CFireSmoke *>(Create("_firesmoke"));
	CRestore restore(record.Get());
	restore.ReadAll(pCopy, pCopy->GetDataDescMap());
	EXPECT_FLOAT_EQ(pCopy->m_flScaleTime, 0.5f) << "a duration, not a point in time";
	EXPECT_FLOAT_EQ(pCopy->m_flScale, 1.75f);
	EXPECT_FLOAT_EQ(pCopy->m_flStartScale, 0.25f);
}
