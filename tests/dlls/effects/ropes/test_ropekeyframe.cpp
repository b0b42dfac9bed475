// Keyframe ropes as a level makes them: the keys, the chains that activation
// links through "NextKey", breaking, the lengths that follow moving ends, the
// "SetForce" message along a chain, dangling ropes, the shake effect and the
// network table and data description.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/ropes/ropekeyframe.h"
#include "dlls/entities/io/variant.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/entities/tempentcapture.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/edict.h"
#include "ostrum1/network/bitbuf.h"
#include "support/datadesclayout.h"
#include "support/sendtablelayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

// Makes ropes in three ways and reads back their fields: KeyedRope applies a single key without a
// spawn, MapEntity_ParseAllEntities loads a small level and activates it, and CreateDangling
// builds a rope from code. Only loaded ropes are linked, because "NextKey" names another entity
// that may come later in the level text. Tests of messages and effects read queues that outlive a
// test, so the fixture empties them on both sides, and a test that loads a level empties the
// message queue again before its input. The table and description tests need no entity and run
// without the fixture.
extern SendPropTable DT_RopeKeyframe;

namespace
{
class RopeKeyframeTest : public EntityTest
{
protected:
	// The temporary entities and named effects the server sends while the test runs.
	CTempEntCapture m_TempEntCapture;

	void SetUp() override
	{
		EntityTest::SetUp();
		// Taking the queue is also how it is emptied; the result is dropped on purpose.
		EngineServer().Messages().TakeQueue();
		ClearDispatchedEffects();
	}
	void TearDown() override
	{
		EngineServer().Messages().TakeQueue();
		ClearDispatchedEffects();
		EntityTest::TearDown();
	}

	CRopeKeyframe *Rope(const char *pszName)
	{
		// Searches from the start of the entity list and gives the first match. The result is null
		// when there is no such entity or it is not a rope, so tests assert on it before use.
		return dynamic_cast<CRopeKeyframe *>(gEntList.FindEntityByName(nullptr, pszName));
	}
	static CRopeKeyframe *KeyedRope(const char *pszClass, const char *pszKey, const char *pszValue)
	{
		// The rope is neither spawned nor activated, so a test sees what the key alone does.
		auto *pRope = dynamic_cast<CRopeKeyframe *>(CreateEntityByName(pszClass));
		if (pRope)
			pRope->KeyValue(pszKey, pszValue);
		return pRope;
	}
	// The entity indices the queued entity messages went to, with their forces.
	struct sentforce_t
	{
		// The index of the entity that the message was addressed to.
		int m_nEntity;
		Vector m_vecForce;
	};
	// Reads the queue and empties it in one go: a second call would give nothing, so tests keep
	// the result. Messages come back in the order they were sent.
	static std::vector<sentforce_t> SentForces()
	{
		std::vector<sentforce_t> forces;
		for (const ServerMessage_t &message : EngineServer().Messages().TakeQueue())
		{
			// Other messages have a different layout and would be misread as three floats.
			if (!message.m_bEntityMessage)
				continue;
			CBitReader reader(message.m_Data.data(), static_cast<int>(message.m_Data.size()), message.m_nBits);
			// The floats are read in separate statements because C++ leaves the order of
			// evaluation of function arguments open; reading them inside the Vector call could
			// swap the axes.
			const float x = reader.ReadFloat();
			const float y = reader.ReadFloat();
			const float z = reader.ReadFloat();
			forces.push_back({message.m_nTarget, Vector(x, y, z)});
		}
		return forces;
	}
};

struct typecase_t
{
	const char *m_pszClass;
	const char *m_pszType;
	// The expected segment count once the "Type" key is applied.
	int m_nSegments;
};

struct materialcase_t
{
	const char *m_pszValue;
	const char *m_pszStored;
};

struct flagkeycase_t
{
	const char *m_pszKey;
	const char *m_pszValue;
	int m_nFlags;
	// The expected value of the whole lock field, so a lock that is wrongly kept also fails.
	int m_nLocks;
};
} // namespace

TEST_F(RopeKeyframeTest, TheTypeKeyChoosesTheSegmentsForBothClassNames)
{
	// Type 0 gives 10 segments, 1 gives 4 and 2 gives 2. Values outside that range, such as 7 and
	// -1, are treated like 2.
	constexpr typecase_t cases[] = {
		{"keyframe_rope", "2", 2}, {"move_rope", "0", 10}, {"keyframe_rope", "0", 10},
		{"move_rope", "1", 4},     {"move_rope", "7", 2},  {"keyframe_rope", "-1", 2},
	};
	for (const typecase_t &test : cases)
	{
		// The trace names the case in a failure message, as the assertions themselves show only
		// the numbers.
		SCOPED_TRACE(std::string(test.m_pszClass) + " " + test.m_pszType);
		CRopeKeyframe *pRope = KeyedRope(test.m_pszClass, "Type", test.m_pszType);
		ASSERT_NE(pRope, nullptr);
		EXPECT_EQ(pRope->m_nSegments, test.m_nSegments);
	}
}

TEST_F(RopeKeyframeTest, TheMaterialKeyGainsTheExtensionOnlyWhenItHasNone)
{
	// An extension in capitals is recognised and kept as written, so "cable/wire.QMT" does not
	// become "cable/wire.QMT.qmt".
	constexpr materialcase_t cases[] = {
		{"cable/rope", "cable/rope.qmt"},
		{"cable/wire.QMT", "cable/wire.QMT"},
		{"cable/chain.qmt", "cable/chain.qmt"},
		{"", ".qmt"},
	};
	for (const materialcase_t &test : cases)
	{
		SCOPED_TRACE(test.m_pszValue);
		CRopeKeyframe *pRope = KeyedRope("keyframe_rope", "RopeMaterial", test.m_pszValue);
		ASSERT_NE(pRope, nullptr);
		EXPECT_STREQ(STRING(pRope->m_strRopeMaterialModel), test.m_pszStored);
		// The key also precaches the material at once: a new rope starts with -1 here.
		EXPECT_NE(pRope->m_iRopeMaterialModel, -1);
	}
}

TEST_F(RopeKeyframeTest, FlagKeysSetTheirBitsOnlyForTheValueOne)
{
	constexpr int defaultFlags = ROPE_SIMULATE | ROPE_INITIAL_HANG;
	constexpr int bothLocks = ROPE_LOCK_START | ROPE_LOCK_END;
	// "Breakable", "Collide" and "Barbed" each add one flag, and "Barbed" "2" adds none.
	// "Dangling" works on the other field: "1" takes ROPE_LOCK_END away and leaves the flags as
	// they are.
	constexpr flagkeycase_t cases[] = {
		{"Breakable", "1", defaultFlags | ROPE_BREAKABLE, bothLocks},
		{"Collide", "1", defaultFlags | ROPE_COLLIDE, bothLocks},
		{"Barbed", "1", defaultFlags | ROPE_BARBED, bothLocks},
		{"Barbed", "2", defaultFlags, bothLocks},
		{"Dangling", "1", defaultFlags, ROPE_LOCK_START},
		{"Dangling", "0", defaultFlags, bothLocks},
	};
	for (const flagkeycase_t &test : cases)
	{
		SCOPED_TRACE(std::string(test.m_pszKey) + " " + test.m_pszValue);
		CRopeKeyframe *pRope = KeyedRope("keyframe_rope", test.m_pszKey, test.m_pszValue);
		ASSERT_NE(pRope, nullptr);
		EXPECT_EQ(pRope->m_RopeFlags, test.m_nFlags);
		EXPECT_EQ(pRope->m_fLockedPoints, test.m_nLocks);
	}
}

TEST_F(RopeKeyframeTest, ANewRopeHasTheDocumentedDefaults)
{
	auto *pRope = dynamic_cast<CRopeKeyframe *>(Create("keyframe_rope"));
	ASSERT_NE(pRope, nullptr);
	// Written as a number to pin the values of the flags: 0x48 is 0x40 + 0x08, the pair called
	// defaultFlags in the test above.
	EXPECT_EQ(pRope->m_RopeFlags, 0x48);
	EXPECT_FLOAT_EQ(pRope->m_Width, 2.0f);
	EXPECT_FLOAT_EQ(pRope->m_TextureScale, 4.0f);
	EXPECT_EQ(pRope->m_nSegments, 5);
	// No material is chosen yet; it comes from the "RopeMaterial" key or, failing that, from
	// activation.
	EXPECT_EQ(pRope->m_iRopeMaterialModel, -1);
	EXPECT_EQ(pRope->m_Subdiv, 2);
	EXPECT_EQ(pRope->m_RopeLength, 20);
	// Both ends are locked: the value 3 is ROPE_LOCK_START and ROPE_LOCK_END together.
	EXPECT_EQ(pRope->m_fLockedPoints, 3);
	EXPECT_TRUE(pRope->m_bCreatedFromMapFile);
	EXPECT_TRUE(pRope->IsEFlagSet(ENTFLAG_TRANSMIT_WITHOUT_MODEL));
	EXPECT_EQ(pRope->ObjectCaps() & FCAP_CROSSES_LEVELS, 0);
}

TEST_F(RopeKeyframeTest, ActivationLinksTheChainClampsSegmentsAndMeasuresTheLength)
{
	// Rope a names b before b exists in the text, so the link can only be made once the whole
	// level is parsed.
	MapEntity_ParseAllEntities("{ \"classname\" \"keyframe_rope\" \"targetname\" \"a\" \"NextKey\" \"b\" "
							   "\"origin\" \"0 0 0\" \"Type\" \"0\" }\n"
							   "{ \"classname\" \"move_rope\" \"targetname\" \"b\" \"origin\" \"30 40 0\" }\n",
							   true);
	CRopeKeyframe *pA = Rope("a");
	CRopeKeyframe *pB = Rope("b");
	ASSERT_NE(pA, nullptr);
	ASSERT_NE(pB, nullptr);
	// A rope in a level starts at itself; only its end is another entity.
	EXPECT_EQ(pA->m_hStartPoint.Get(), pA);
	EXPECT_EQ(pA->m_hEndPoint.Get(), pB);
	// The distance between the ends is sqrt(30 * 30 + 40 * 40) = 50.
	EXPECT_EQ(pA->m_RopeLength, 50);
	EXPECT_EQ(pA->m_nSegments, 10);
	EXPECT_TRUE(pA->m_bStartPointValid);
	EXPECT_TRUE(pA->m_bEndPointValid);
	EXPECT_TRUE(pA->m_RopeFlags & ROPE_SIMULATE);
	// The level gives no material, so activation filled in the default.
	EXPECT_STREQ(STRING(pA->m_strRopeMaterialModel), CRopeKeyframe::DEFAULT_MATERIAL);
	// The bounds are relative to the rope's own origin and stretch to the far end, so they cover
	// both ends.
	EXPECT_EQ(pA->CollisionProp()->OBBMins(), Vector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(pA->CollisionProp()->OBBMaxs(), Vector(30.0f, 40.0f, 0.0f));
	// The last rope of the chain has nothing to hang to: it is not simulated.
	EXPECT_EQ(pB->m_hEndPoint.Get(), nullptr);
	EXPECT_EQ(pB->m_RopeLength, 0);
	EXPECT_FALSE(pB->m_RopeFlags & ROPE_SIMULATE);
}

TEST_F(RopeKeyframeTest, ADanglingRopeWithoutNextKeyStaysSimulated)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"keyframe_rope\" \"targetname\" \"a\" \"Dangling\" \"1\" }\n", true);
	CRopeKeyframe *pA = Rope("a");
	ASSERT_NE(pA, nullptr);
	// The rope has no end point, like the last rope of the chain above, but the "Dangling" key
	// saves it from losing the flag.
	EXPECT_TRUE(pA->m_RopeFlags & ROPE_SIMULATE);
	EXPECT_EQ(pA->m_fLockedPoints, ROPE_LOCK_START);
}

TEST_F(RopeKeyframeTest, BreakingTheMiddleRopeUnlocksItsStartAndTheEndOfTheRopeBefore)
{
	// "NextKey" is "B" while the target is "b": the names must match without regard to case.
	MapEntity_ParseAllEntities("{ \"classname\" \"keyframe_rope\" \"targetname\" \"a\" \"NextKey\" \"B\" }\n"
							   "{ \"classname\" \"keyframe_rope\" \"targetname\" \"b\" \"NextKey\" \"c\" "
							   "\"origin\" \"0 0 -10\" }\n"
							   "{ \"classname\" \"keyframe_rope\" \"targetname\" \"c\" \"origin\" \"0 0 -20\" }\n",
							   true);
	ASSERT_NE(Rope("b"), nullptr);
	Rope("b")->AcceptInput("Break", nullptr, nullptr, variant_t(), 0);
	// Rope a ends at b, so it loses its end lock and hangs from its own start.
	EXPECT_EQ(Rope("a")->m_fLockedPoints, ROPE_LOCK_START);
	// Rope b lets go of its start only and still hangs from c, whose locks do not change.
	EXPECT_EQ(Rope("b")->m_fLockedPoints, ROPE_LOCK_END);
	EXPECT_EQ(Rope("c")->m_fLockedPoints, ROPE_LOCK_START | ROPE_LOCK_END);
}

TEST_F(RopeKeyframeTest, DamageBreaksOnlyABreakableRopeAndIsNeverTaken)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"keyframe_rope\" \"targetname\" \"strong\" }\n"
							   "{ \"classname\" \"keyframe_rope\" \"targetname\" \"weak\" \"Breakable\" \"1\" }\n",
							   true);
	// There is no inflictor and no attacker, so breaking must not depend on either.
	const CTakeDamageInfo info(nullptr, nullptr, 50.0f, 0);
	EXPECT_EQ(Rope("strong")->OnTakeDamage(info), 0);
	// The weak rope breaks but also returns 0: the hit is a trigger, and no damage is reported as
	// taken.
	EXPECT_EQ(Rope("weak")->OnTakeDamage(info), 0);
	EXPECT_EQ(Rope("strong")->m_fLockedPoints, ROPE_LOCK_START | ROPE_LOCK_END);
	EXPECT_EQ(Rope("weak")->m_fLockedPoints, ROPE_LOCK_END);
}

TEST_F(RopeKeyframeTest, AnAutoResizingRopeGrowsWithItsEndAndKeepsItsSlack)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"keyframe_rope\" \"targetname\" \"a\" \"NextKey\" \"b\" "
							   "\"spawnflags\" \"1\" \"Slack\" \"10\" }\n"
							   "{ \"classname\" \"keyframe_rope\" \"targetname\" \"b\" \"origin\" \"50 0 0\" }\n",
							   true);
	CRopeKeyframe *pA = Rope("a");
	ASSERT_NE(pA, nullptr);
	// Spawn flag 1 in the level text turns into ROPE_RESIZE.
	EXPECT_TRUE(pA->m_RopeFlags & ROPE_RESIZE);
	// The length at activation is the plain distance; the slack of 10 is not in it yet.
	EXPECT_EQ(pA->m_RopeLength, 50);
	Rope("b")->SetLocalOrigin(Vector(150.0f, 0.0f, 0.0f));
	// Called for its effect and not its result: b's new absolute position is worked out here,
	// which lets a follow before its length is read.
	Rope("b")->GetAbsOrigin();
	// Resizing adds the slack to the new distance: 150 + 10 = 160.
	EXPECT_EQ(pA->m_RopeLength, 160);
	// The bounds follow the moved end without the slack, so they reach 150 and not 160.
	EXPECT_EQ(pA->CollisionProp()->OBBMaxs(), Vector(150.0f, 0.0f, 0.0f));
}

TEST_F(RopeKeyframeTest, EndsFarOutOfTheWorldAndHugeSlackGiveTheLargestLengthRatherThanAnOverflow)
{
	// The first pair lies 2e30 apart, far beyond an int, and C++ leaves such a float to int
	// conversion undefined, so the value has to be limited before it is converted. The second pair
	// has the largest int as its slack, so adding any positive distance to it would overflow.
	MapEntity_ParseAllEntities("{ \"classname\" \"keyframe_rope\" \"targetname\" \"far\" \"NextKey\" \"farend\" "
							   "\"origin\" \"1e30 0 0\" }\n"
							   "{ \"classname\" \"keyframe_rope\" \"targetname\" \"farend\" \"origin\" \"-1e30 0 0\" }\n"
							   "{ \"classname\" \"keyframe_rope\" \"targetname\" \"slack\" \"NextKey\" \"slackend\" "
							   "\"spawnflags\" \"1\" \"Slack\" \"2147483647\" }\n"
							   "{ \"classname\" \"keyframe_rope\" \"targetname\" \"slackend\" \"origin\" \"50 0 0\" }\n",
							   true);
	ASSERT_NE(Rope("far"), nullptr);
	ASSERT_NE(Rope("slack"), nullptr);
	// Here the distance alone is too large; no slack is involved.
	EXPECT_EQ(Rope("far")->m_RopeLength, INT_MAX);
	// Resizing adds the slack to the distance: the sum saturates.
	Rope("slackend")->SetLocalOrigin(Vector(150.0f, 0.0f, 0.0f));
	// As in the test above, asking for the position makes the rope follow its end.
	Rope("slackend")->GetAbsOrigin();
	EXPECT_EQ(Rope("slack")->m_RopeLength, INT_MAX);
}

TEST_F(RopeKeyframeTest, SetForceGoesDownTheChainAndStopsAtARopeAlreadyReached)
{
	// a -> b -> c -> b: the chain comes back to b, never to a.
	MapEntity_ParseAllEntities("{ \"classname\" \"keyframe_rope\" \"targetname\" \"a\" \"NextKey\" \"b\" }\n"
							   "{ \"classname\" \"keyframe_rope\" \"targetname\" \"b\" \"NextKey\" \"c\" }\n"
							   "{ \"classname\" \"keyframe_rope\" \"targetname\" \"c\" \"NextKey\" \"b\" }\n",
							   true);
	ASSERT_NE(Rope("a"), nullptr);
	// Drops anything sent while the level loaded, so that only the messages of the input are
	// counted.
	EngineServer().Messages().TakeQueue();
	variant_t force;
	force.SetVector(Vector(1.0f, 2.0f, 3.0f));
	Rope("a")->AcceptInput("SetForce", nullptr, nullptr, force, 0);

	const std::vector<sentforce_t> sent = SentForces();
	// One message per rope: c leads back to b, which was already reached, so the walk ends there.
	// Without that stop the loop b -> c -> b would never finish. The size is asserted because the
	// lines below index the vector.
	ASSERT_EQ(sent.size(), 3u);
	EXPECT_EQ(sent[0].m_nEntity, Rope("a")->entindex());
	EXPECT_EQ(sent[1].m_nEntity, Rope("b")->entindex());
	EXPECT_EQ(sent[2].m_nEntity, Rope("c")->entindex());
	for (const sentforce_t &each : sent)
		EXPECT_EQ(each.m_vecForce, Vector(1.0f, 2.0f, 3.0f));
}

TEST_F(RopeKeyframeTest, SetForceReadsTextAsAVectorAndAnythingElseAsNoForce)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"keyframe_rope\" \"targetname\" \"a\" }\n", true);
	ASSERT_NE(Rope("a"), nullptr);
	EngineServer().Messages().TakeQueue();
	variant_t text;
	// Text is parsed into the three numbers of a vector.
	text.SetString(AllocPooledString("4 5 6"));
	variant_t number;
	number.SetFloat(7.0f);
	Rope("a")->AcceptInput("SetForce", nullptr, nullptr, text, 0);
	Rope("a")->AcceptInput("SetForce", nullptr, nullptr, number, 0);
	Rope("a")->AcceptInput("SetForce", nullptr, nullptr, variant_t(), 0);

	const std::vector<sentforce_t> sent = SentForces();
	// A value that is no vector still sends a message, with a force of zero; it is not dropped.
	ASSERT_EQ(sent.size(), 3u);
	EXPECT_EQ(sent[0].m_vecForce, Vector(4.0f, 5.0f, 6.0f));
	EXPECT_EQ(sent[1].m_vecForce, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(sent[2].m_vecForce, Vector(0.0f, 0.0f, 0.0f));
}

TEST_F(RopeKeyframeTest, SetScrollSpeedTakesAFloatAndZeroForAnythingElse)
{
	auto *pRope = dynamic_cast<CRopeKeyframe *>(Create("keyframe_rope"));
	ASSERT_NE(pRope, nullptr);
	variant_t speed;
	speed.SetFloat(2.5f);
	pRope->AcceptInput("SetScrollSpeed", nullptr, nullptr, speed, 0);
	EXPECT_FLOAT_EQ(pRope->m_flScrollSpeed, 2.5f);
	variant_t vector;
	vector.SetVector(Vector(1.0f, 1.0f, 1.0f));
	// A value of the wrong type overwrites the 2.5 with 0 instead of leaving the old speed in
	// place.
	pRope->AcceptInput("SetScrollSpeed", nullptr, nullptr, vector, 0);
	EXPECT_FLOAT_EQ(pRope->m_flScrollSpeed, 0.0f);
}

TEST_F(RopeKeyframeTest, ADanglingRopeHangsFromItsStartWithClampedSegments)
{
	CBaseEntity *pAnchor = Create("keyframe_rope", "anchor");
	ASSERT_NE(pAnchor, nullptr);
	pAnchor->SetAbsOrigin(Vector(0.0f, 0.0f, 64.0f));
	// The 384 is the length, 1.0 the width and 40 the wanted segments, which is above the maximum.
	// The last argument asks for the initial hang.
	CRopeKeyframe *pRope = CRopeKeyframe::CreateDangling(pAnchor, 0, 384, 1.0f, "cable/cable.qmt", 40, true);
	ASSERT_NE(pRope, nullptr);
	// The start is the anchor, not the rope itself as in a loaded level.
	EXPECT_EQ(pRope->m_hStartPoint.Get(), pAnchor);
	EXPECT_EQ(pRope->m_hEndPoint.Get(), nullptr);
	EXPECT_FALSE(pRope->m_bCreatedFromMapFile);
	// With no end entity there is nothing to lock the far end to, so only the start is locked and
	// only the start point is valid.
	EXPECT_EQ(pRope->m_fLockedPoints, ROPE_LOCK_START);
	// The length is the one passed in, as there is no second end to measure to.
	EXPECT_EQ(pRope->m_RopeLength, 384);
	EXPECT_FLOAT_EQ(pRope->m_Width, 1.0f);
	EXPECT_EQ(pRope->m_nSegments, CRopeKeyframe::MAX_SEGMENTS);
	EXPECT_TRUE(pRope->m_RopeFlags & ROPE_INITIAL_HANG);
	EXPECT_TRUE(pRope->m_bStartPointValid);
	EXPECT_FALSE(pRope->m_bEndPointValid);

	// The opposite limits: 1 segment is raised to the minimum, and false leaves out the initial
	// hang flag.
	CRopeKeyframe *pQuick = CRopeKeyframe::CreateDangling(pAnchor, 0, 100, 2.0f, "cable/rope.qmt", 1, false);
	ASSERT_NE(pQuick, nullptr);
	EXPECT_FALSE(pQuick->m_RopeFlags & ROPE_INITIAL_HANG);
	EXPECT_EQ(pQuick->m_nSegments, CRopeKeyframe::MIN_SEGMENTS);
}

TEST_F(RopeKeyframeTest, ShakingRopesDispatchesTheEffectAtThePosition)
{
	// A static function, so no rope has to exist. The 500 arrives as the radius and the 4 as the
	// magnitude.
	CRopeKeyframe::ShakeRopes(Vector(10.0f, 20.0f, 30.0f), 500.0f, 4.0f);
	// Exactly one effect is expected, which relies on SetUp having emptied the list.
	ASSERT_EQ(DispatchedEffects().size(), 1u);
	const dispatchedeffect_t &shake = DispatchedEffects()[0];
	EXPECT_EQ(shake.m_strName, "ShakeRopes");
	EXPECT_EQ(shake.m_data.m_vOrigin, Vector(10.0f, 20.0f, 30.0f));
	EXPECT_FLOAT_EQ(shake.m_data.m_flRadius, 500.0f);
	EXPECT_FLOAT_EQ(shake.m_data.m_flMagnitude, 4.0f);
	// The scale and the entity index are not arguments of the call: they are sent as 1 and 0.
	EXPECT_FLOAT_EQ(shake.m_data.m_flScale, 1.0f);
	EXPECT_EQ(shake.m_data.m_nEntIndex, 0);
}

TEST_F(RopeKeyframeTest, AHangingRopeTakesTheSlackOfItsSag)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"keyframe_rope\" \"targetname\" \"a\" \"NextKey\" \"b\" }\n"
							   "{ \"classname\" \"keyframe_rope\" \"targetname\" \"b\" \"origin\" \"200 0 0\" }\n",
							   true);
	CRopeKeyframe *pA = Rope("a");
	ASSERT_NE(pA, nullptr);
	pA->SetupHangDistance(40.0f);
	// The stored length stays at the span of 200, so the sag has to go into m_Slack. For the check
	// below to hold, the slack must come out above 100, since 200 + slack - 100 must exceed 200.
	EXPECT_EQ(pA->m_RopeLength, 200);
	// The client's springs span length + slack - 100: a sagging rope is longer than its span.
	EXPECT_GT(pA->m_RopeLength + pA->m_Slack - 100, 200);
}

TEST(RopeKeyframeRegistration, TheTableCarriesTheRopeWithItsOwnOriginAndParent)
{
	// Each row is a name, type, bit count and flags, in sending order. The bit counts limit the
	// values: m_nSegments has 4 unsigned bits and holds 0 to 15, and m_RopeFlags has 9 and holds 0
	// to 511, so a flag above 0x100 would need a wider property. There is no "baseclass" row,
	// which is why the origin and the parent are listed here.
	constexpr SendPropCase props[] = {
		{"m_hStartPoint", SENDPROP_INT, 21, SENDFLAG_UNSIGNED},
		{"m_hEndPoint", SENDPROP_INT, 21, SENDFLAG_UNSIGNED},
		{"m_iStartAttachment", SENDPROP_INT, 5, 0},
		{"m_iEndAttachment", SENDPROP_INT, 5, 0},
		{"m_Slack", SENDPROP_INT, 12, 0},
		{"m_RopeLength", SENDPROP_INT, 15, 0},
		{"m_fLockedPoints", SENDPROP_INT, 4, SENDFLAG_UNSIGNED},
		{"m_RopeFlags", SENDPROP_INT, 9, SENDFLAG_UNSIGNED},
		{"m_nSegments", SENDPROP_INT, 4, SENDFLAG_UNSIGNED},
		{"m_iRopeMaterialModel", SENDPROP_INT, 16, SENDFLAG_UNSIGNED},
		{"m_Subdiv", SENDPROP_INT, 4, SENDFLAG_UNSIGNED},
		{"m_TextureScale", SENDPROP_FLOAT, 10, 0},
		{"m_Width", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE},
		{"m_flScrollSpeed", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE},
		{"m_vecOrigin", SENDPROP_VECTOR, 0, SENDFLAG_COORD},
		{"moveparent", SENDPROP_INT, 21, SENDFLAG_UNSIGNED},
		{"m_iParentAttachment", SENDPROP_INT, 6, SENDFLAG_UNSIGNED},
	};
	ExpectSendTableLayout(DT_RopeKeyframe, "DT_RopeKeyframe", props);
	EXPECT_STREQ(CRopeKeyframe::GetServerClassStatic()->m_pNetworkName, "CRopeKeyframe");
}

TEST(RopeKeyframeRegistration, TheDescriptionSavesEveryMemberInOrder)
{
	// Each row is a member, its saved type and the level key that writes it directly. A null key
	// means that no key maps straight onto the member; "Type" and "RopeMaterial", for example,
	// need code to turn their text into m_nSegments and the material. The material index is saved
	// as a model index and not as a plain integer.
	constexpr DataDescFieldCase fields[] = {
		{"m_RopeFlags", FIELD_INTEGER, nullptr},
		{"m_iNextLinkName", FIELD_STRING, "NextKey"},
		{"m_Slack", FIELD_INTEGER, "Slack"},
		{"m_Width", FIELD_FLOAT, "Width"},
		{"m_TextureScale", FIELD_FLOAT, "TextureScale"},
		{"m_nSegments", FIELD_INTEGER, nullptr},
		{"m_strRopeMaterialModel", FIELD_STRING, nullptr},
		{"m_iRopeMaterialModel", FIELD_MODELINDEX, nullptr},
		{"m_Subdiv", FIELD_INTEGER, "Subdiv"},
		{"m_RopeLength", FIELD_INTEGER, nullptr},
		{"m_fLockedPoints", FIELD_INTEGER, nullptr},
		{"m_bCreatedFromMapFile", FIELD_BOOLEAN, nullptr},
		{"m_flScrollSpeed", FIELD_FLOAT, "ScrollSpeed"},
		{"m_bStartPointValid", FIELD_BOOLEAN, nullptr},
		{"m_bEndPointValid", FIELD_BOOLEAN, nullptr},
		{"m_hStartPoint", FIELD_EHANDLE, nullptr},
		{"m_hEndPoint", FIELD_EHANDLE, nullptr},
		{"m_iStartAttachment", FIELD_SHORT, nullptr},
		{"m_iEndAttachment", FIELD_SHORT, nullptr},
	};
	// The base description is checked too, as it is what makes the inherited members part of the
	// save.
	ExpectDataDescFields(CRopeKeyframe::m_DataMap, "CRopeKeyframe", &CBaseEntity::m_DataMap, fields);
}

TEST_F(RopeKeyframeTest, ARopeGoesToEveryClientAndTakesItsEndsAlong)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"keyframe_rope\" \"targetname\" \"a\" \"NextKey\" \"b\" }\n"
							   "{ \"classname\" \"keyframe_rope\" \"targetname\" \"b\" \"origin\" \"0 0 -64\" }\n",
							   true);
	CRopeKeyframe *pA = Rope("a");
	ASSERT_NE(pA, nullptr);
	ASSERT_NE(pA->edict(), nullptr);
	// None of the three fixed modes is set on the edict, so the decision is left to
	// ShouldTransmit, which answers "always".
	EXPECT_EQ(pA->edict()->m_fStateFlags & (EDICTSTATE_ALWAYS | EDICTSTATE_DONTSEND | EDICTSTATE_PVSCHECK), 0);
	CEdictBitVec transmit;
	CTransmitSelection info;
	// The selection only points at the bit set, so the set has to live as long as the selection is
	// used.
	info.m_pTransmitEdict = &transmit;
	EXPECT_EQ(pA->ShouldTransmit(info), EDICTSTATE_ALWAYS);

	pA->SetTransmit(info, true);
	EXPECT_TRUE(transmit.IsBitSet(pA->entindex()));
	// The end entity is marked along with the rope, because a client needs both to place the two
	// ends.
	EXPECT_TRUE(transmit.IsBitSet(Rope("b")->entindex()));
}
