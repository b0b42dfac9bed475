// The tesla: its table and sprite default, the burst message it writes, its
// source, and when its bursts start and stop.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/tesla.h"
#include "dlls/entities/io/variant.h"
#include "dlls/entities/scopedsavedata.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "dlls/entities/think/thinktick.h"
#include "engine/services/servermessages.h"
#include "ostrum1/network/bitbuf.h"

#include "dlls/world/logic/randomstreams.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// One burst as decoded from its message, with the fields in payload order. The tesla's index is
// the exception: it comes from the message's target, not from its bits.
struct arcburst_t
{
	int m_nTeslaIndex;
	Vector m_vecSource;
	int m_nSourceIndex;
	float m_flRadius;
	int m_Color[4];
	int m_nArcs;
	float m_flThickness;
	float m_flLifetime;
};

// The message queue belongs to the host and outlives a test, so it is emptied on both sides of
// each one.
class TeslaTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		// The result is dropped on purpose: messages left by earlier tests would otherwise be
		// counted by SentBursts.
		EngineServer().Messages().TakeQueue();
	}
	void TearDown() override
	{
		EngineServer().Messages().TakeQueue();
		EntityTest::TearDown();
	}

	// Keys go in before the spawn, so that spawning and activation see them, as they would for an
	// entity placed in a map.
	CTesla *MakeTesla(const std::vector<std::pair<const char *, const char *>> &keys)
	{
		auto *pTesla = static_cast<CTesla *>(Create("point_tesla"));
		for (const auto &[pszKey, pszValue] : keys)
			pTesla->KeyValue(pszKey, pszValue);
		DispatchSpawn(pTesla);
		pTesla->Activate();
		return pTesla;
	}
	// The inputs fired here need no value, so the variant stays empty and there is no activator or
	// caller.
	static void Fire(CBaseEntity *pEntity, const char *pszInput)
	{
		variant_t none;
		pEntity->AcceptInput(pszInput, nullptr, nullptr, none, 0);
	}
	// Takes the queue rather than looking at it, so a call returns just the bursts sent since the
	// last one. Call it once and keep the result.
	static std::vector<arcburst_t> SentBursts()
	{
		std::vector<arcburst_t> bursts;
		for (const ServerMessage_t &message : EngineServer().Messages().TakeQueue())
		{
			// A burst is addressed to the tesla's own entity; messages of other kinds are passed
			// over.
			if (!message.m_bEntityMessage)
				continue;
			// The data is held in whole bytes, while the bit count says where the payload really
			// ends.
			CBitReader reader(message.m_Data.data(), static_cast<int>(message.m_Data.size()), message.m_nBits);
			arcburst_t burst{};
			burst.m_nTeslaIndex = message.m_nTarget;
			// The payload has no field tags, so these reads must keep the writer's order and
			// widths. One wrong width would shift every field after it.
			reader.ReadVectorCoord(burst.m_vecSource);
			burst.m_nSourceIndex = reader.ReadShort();
			burst.m_flRadius = reader.ReadFloat();
			for (int &component : burst.m_Color)
				component = reader.ReadInt8();
			burst.m_nArcs = reader.ReadInt8();
			burst.m_flThickness = reader.ReadFloat();
			burst.m_flLifetime = reader.ReadFloat();
			// Catches a field added to or widened in the message, even when the values read so far
			// look right.
			EXPECT_EQ(reader.GetNumBitsRead(), message.m_nBits);
			bursts.push_back(burst);
		}
		return bursts;
	}
};
} // namespace

TEST_F(TeslaTest, ATeslaWithoutTextureUsesThePhysicsBeamSprite)
{
	// With no texture key the sprite name has to come from the default.
	CTesla *pPlain = MakeTesla({});
	EXPECT_STREQ(STRING(pPlain->m_iszSpriteName), CTesla::DEFAULT_SPRITE);
	EXPECT_STREQ(CTesla::DEFAULT_SPRITE, "sprites/physbeam.qmt");
	CTesla *pOwn = MakeTesla({{"texture", "sprites/laser.qmt"}});
	EXPECT_STREQ(STRING(pOwn->m_iszSpriteName), "sprites/laser.qmt");

	const SendPropTable &table = *pPlain->GetServerClass()->m_pTable;
	EXPECT_STREQ(pPlain->GetServerClass()->m_pNetworkName, "CTesla");
	EXPECT_STREQ(table.m_pszName, "DT_Tesla");
	// An assert, because entries 1 and 2 are read next and a shorter table would be overrun.
	ASSERT_EQ(table.m_nProps, 3);
	EXPECT_STREQ(table.m_pProps[1].m_pName, "m_SoundName");
	EXPECT_STREQ(table.m_pProps[2].m_pName, "m_iszSpriteName");
}

TEST_F(TeslaTest, DoSparkOnAnIdleTeslaSendsOneBurstAndStartsNoTimer)
{
	// There is no m_bOn key, so the tesla starts idle. The source name matches no entity, so
	// position and source index must fall back to the tesla itself.
	CTesla *pTesla = MakeTesla({{"origin", "10 20 30"}, {"m_Color", "255 128 0 200"}, {"m_flRadius", "150"},
								{"thick_min", "2"}, {"thick_max", "3"}, {"lifetime_min", "0.1"},
								{"lifetime_max", "0.2"}, {"m_SourceEntityName", "nobody"}});
	// Checked before the input as well as after it, which shows that DoSpark left the schedule
	// alone.
	EXPECT_EQ(pTesla->GetNextThinkTick(), NEVER_THINK_TICK);
	Fire(pTesla, "DoSpark");
	const std::vector<arcburst_t> bursts = SentBursts();
	ASSERT_EQ(bursts.size(), 1u);
	const arcburst_t &burst = bursts[0];
	EXPECT_EQ(burst.m_nTeslaIndex, pTesla->entindex());
	EXPECT_EQ(burst.m_vecSource, Vector(10.0f, 20.0f, 30.0f));
	EXPECT_EQ(burst.m_nSourceIndex, pTesla->entindex());
	EXPECT_FLOAT_EQ(burst.m_flRadius, 150.0f);
	// Colour bytes travel as signed characters.
	EXPECT_EQ(burst.m_Color[0], -1);
	EXPECT_EQ(burst.m_Color[1], -128);
	EXPECT_EQ(burst.m_Color[2], 0);
	// 200 does not fit a signed byte and reads back as 200 - 256 = -56, just as 255 gives -1 and
	// 128 gives -128.
	EXPECT_EQ(burst.m_Color[3], -56);
	EXPECT_EQ(burst.m_nArcs, 6);
	// Thickness and lifetime are random draws, so only their bounds can be checked.
	EXPECT_GE(burst.m_flThickness, 2.0f);
	EXPECT_LE(burst.m_flThickness, 3.0f);
	EXPECT_GE(burst.m_flLifetime, 0.1f);
	EXPECT_LE(burst.m_flLifetime, 0.2f);
	EXPECT_EQ(pTesla->GetNextThinkTick(), NEVER_THINK_TICK);
}

TEST_F(TeslaTest, ANamedSourceGivesItsPositionAndIndex)
{
	CBaseEntity *pSource = Create("info_target", "coil");
	pSource->KeyValue("origin", "-64 0 8");
	CTesla *pTesla = MakeTesla({{"m_SourceEntityName", "coil"}});
	// Called directly, so the test depends on neither an input nor the clock.
	pTesla->SendArcMessage();
	const std::vector<arcburst_t> bursts = SentBursts();
	ASSERT_EQ(bursts.size(), 1u);
	// The tesla was given no origin, so this position can only be the named entity's.
	EXPECT_EQ(bursts[0].m_vecSource, Vector(-64.0f, 0.0f, 8.0f));
	EXPECT_EQ(bursts[0].m_nSourceIndex, pSource->entindex());
}

TEST_F(TeslaTest, ArcCountsAreDrawnBetweenTheirBounds)
{
	CTesla *pTesla = MakeTesla({{"beamcount_min", "2"}, {"beamcount_max", "9"}});
	// All 40 bursts wait in the queue and are taken together below. Both bounds are allowed
	// results.
	for (int i = 0; i < 40; ++i)
		pTesla->SendArcMessage();
	const std::vector<arcburst_t> bursts = SentBursts();
	ASSERT_EQ(bursts.size(), 40u);
	for (const arcburst_t &burst : bursts)
	{
		EXPECT_GE(burst.m_nArcs, 2);
		EXPECT_LE(burst.m_nArcs, 9);
	}
}

TEST_F(TeslaTest, BurstsDrawFromThePlatformStream)
{
	CTesla *pTesla = MakeTesla({{"beamcount_min", "2"}, {"beamcount_max", "9"}});
	// Set up after the tesla has spawned, so a draw made while spawning could not put the twin out
	// of step.
	CSeparateRandomStreams streams(11);
	std::vector<int> expected;
	for (int i = 0; i < 8; ++i)
	{
		// The twin repeats the draws of one burst in order: arc count, thickness, lifetime. The
		// two floats are thrown away but must be drawn, since each draw moves the stream on and so
		// changes the next arc count.
		expected.push_back(streams.PlatformTwin().RandomInt(2, 9));
		streams.PlatformTwin().RandomFloat(pTesla->m_flThickness[0], pTesla->m_flThickness[1]);
		streams.PlatformTwin().RandomFloat(pTesla->m_flTimeVisible[0], pTesla->m_flTimeVisible[1]);
		pTesla->SendArcMessage();
	}
	std::vector<int> arcs;
	for (const arcburst_t &burst : SentBursts())
		arcs.push_back(burst.m_nArcs);
	// One draw more, less or out of order in a burst would upset the counts that follow.
	EXPECT_EQ(arcs, expected);
}

TEST_F(TeslaTest, OnTeslasScheduleBurstsWithinTheirInterval)
{
	m_Globals.m_flCurTime = 4.0f;
	CTesla *pOn = MakeTesla({{"m_bOn", "1"}, {"interval_min", "1"}, {"interval_max", "2"}});
	// At time 4 an interval of 1 to 2 puts the first burst between 5 and 6. The 0.02 leaves room
	// for rounding to whole ticks.
	EXPECT_GE(pOn->GetNextThink(), 5.0f - 0.02f);
	EXPECT_LE(pOn->GetNextThink(), 6.0f + 0.02f);
	Fire(pOn, "TurnOff");
	EXPECT_FALSE(pOn->m_bOn);
	// Clearing the flag is not enough; the burst already scheduled must be cancelled too.
	EXPECT_EQ(pOn->GetNextThinkTick(), NEVER_THINK_TICK);

	CTesla *pOff = MakeTesla({});
	Fire(pOff, "TurnOn");
	EXPECT_TRUE(pOff->m_bOn);
	EXPECT_NE(pOff->GetNextThinkTick(), NEVER_THINK_TICK);
	// The think is run by hand because the clock does not move. A single burst in the queue also
	// shows that neither switching on nor spawning switched on sent one at once.
	pOff->ShootArcThink();
	EXPECT_EQ(SentBursts().size(), 1u);
}

TEST_F(TeslaTest, ASavedTeslaKeepsItsRangesNamesAndColour)
{
	m_Globals.m_flCurTime = 2.0f;
	CTesla *pTesla = MakeTesla({{"m_bOn", "1"}, {"beamcount_min", "3"}, {"beamcount_max", "7"},
								{"m_SoundName", "Tesla.Zap"}, {"m_Color", "10 20 30 40"}});
	CScopedSaveData record(16384);
	record.SetEntityTable({pTesla});
	{
		// The scope ends the writer before the record is rewound and read.
		CSave save(record.Get());
		save.WriteAll(pTesla, pTesla->GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	record.Rewind();
	// The copy gets no keys and is never spawned, so the values checked below come from the
	// record.
	auto *pCopy = static_cast<CTesla *>(Create("point_tesla"));
	CRestore restore(record.Get());
	restore.ReadAll(pCopy, pCopy->GetDataDescMap());
	EXPECT_TRUE(pCopy->m_bOn);
	EXPECT_EQ(pCopy->m_NumBeams[0], 3);
	EXPECT_EQ(pCopy->m_NumBeams[1], 7);
	EXPECT_STREQ(STRING(pCopy->m_SoundName), "Tesla.Zap");
	// The default was filled in on the first tesla and then saved like a chosen name.
	EXPECT_STREQ(STRING(pCopy->m_iszSpriteName), CTesla::DEFAULT_SPRITE);
	EXPECT_EQ(pCopy->m_Color.g, 20);
	EXPECT_EQ(pCopy->m_Color.a, 40);
}
