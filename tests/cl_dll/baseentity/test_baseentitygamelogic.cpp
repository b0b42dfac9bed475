// The client entity's shared game logic: level keys, think contexts and ticks,
// flags, collision rules, impulses and lookups by class.
#include "baseentityfixture.h"

#include "game_shared/mapdata/entitymapdata.h"
#include "support/testsupport.h"

#include <cstring>
#include <string>

namespace
{
using namespace baseentitytest;

using BaseEntityGameLogicTest = BaseEntityTest;

// Key names match whatever their case, and a "#" with what follows it is cut off before the match,
// so "rendercolor#2" acts as "rendercolor".
TEST_F(BaseEntityGameLogicTest, KeysSetColourShadowsAndFlags)
{
	struct Case
	{
		const char *m_pszKey;
		const char *m_pszValue;
		Color m_Colour;
		int m_nEffects;
		int m_nEFlags;
	};
	// Four different values, so a case shows what a key leaves alone: a colour key keeps the alpha
	// of 40, and "renderamt" keeps 10, 20, 30.
	const Color start(10, 20, 30, 40);
	const Case cases[] = {
		{"rendercolor", "255 0 0", Color(255, 0, 0, 40), 0, 0},
		{"RenderColor", "255 0 0", Color(255, 0, 0, 40), 0, 0},
		{"RENDERCOLOR32", "1 2 3", Color(1, 2, 3, 40), 0, 0},
		{"renderamt", "0", Color(10, 20, 30, 0), 0, 0},
		{"disableshadows", "0", start, 0, 0},
		{"disableshadows", "1", start, EF_CASTS_NO_SHADOW, 0},
		{"disablereceiveshadows", "1", start, EF_TAKES_NO_SHADOW, 0},
		{"nodamageforces", "1", start, 0, ENTFLAG_NO_DAMAGE_FORCES},
		{"rendercolor#2", "0 0 255", Color(0, 0, 255, 40), 0, 0},
	};
	for (const Case &c : cases)
	{
		C_BaseEntity *pEntity = Networked(3);
		pEntity->m_clrRender = start;
		// A new entity already carries flags of its own; masking them out below leaves those the
		// key has added.
		const int eflags = pEntity->GetEFlags();
		EXPECT_TRUE(pEntity->KeyValue(c.m_pszKey, c.m_pszValue)) << c.m_pszKey;
		EXPECT_EQ(pEntity->m_clrRender, c.m_Colour) << c.m_pszKey << " " << c.m_pszValue;
		EXPECT_EQ(pEntity->GetEffects(), c.m_nEffects) << c.m_pszKey << " " << c.m_pszValue;
		EXPECT_EQ(pEntity->GetEFlags() & ~eflags, c.m_nEFlags) << c.m_pszKey;
		// Effects and colours would otherwise carry over into the next case, which uses slot 3
		// again.
		ClientEntityList().Release();
	}
}

TEST_F(BaseEntityGameLogicTest, KeysPlaceTheEntity)
{
	struct Case
	{
		const char *m_pszKey;
		const char *m_pszValue;
		QAngle m_Angles;
	};
	// A negative "angle" stands for a direction. It is cut to a whole number, and -1 gives a pitch
	// of -90: -1.5 becomes -1 and does so, while -0.5 becomes 0 and falls to the other branch,
	// pitch 90. So does -1e39, which is beyond a float's range. A value of 0 or more is a yaw.
	const Case cases[] = {
		{"angle", "-1", QAngle(-90, 0, 0)},
		{"angle", "-2", QAngle(90, 0, 0)},
		{"angle", "-1.5", QAngle(-90, 0, 0)},
		{"angle", "-0.5", QAngle(90, 0, 0)},
		{"angle", "-1e39", QAngle(90, 0, 0)},
		{"angle", "45", QAngle(10, 45, 20)},
		{"angles", "1 2 3", QAngle(1, 2, 3)},
	};
	for (const Case &c : cases)
	{
		C_BaseEntity *pEntity = Networked(3);
		// Pitch 10 and roll 20 show that "45" replaces the yaw alone, whereas the negative values
		// and "angles" replace the three together.
		pEntity->SetLocalAngles(QAngle(10, 0, 20));
		EXPECT_TRUE(pEntity->KeyValue(c.m_pszKey, c.m_pszValue));
		EXPECT_EQ(pEntity->GetAbsAngles(), c.m_Angles) << c.m_pszKey << " " << c.m_pszValue;
		ClientEntityList().Release();
	}

	C_BaseEntity *pEntity = Networked(3);
	// The vector and float forms of KeyValue must end in the same handling as the text form.
	EXPECT_TRUE(pEntity->KeyValue("origin", Vector(1, 2, 3)));
	EXPECT_EQ(pEntity->GetAbsOrigin(), Vector(1, 2, 3));
	EXPECT_TRUE(pEntity->KeyValue("mins", "-1 -2 -3"));
	EXPECT_TRUE(pEntity->KeyValue("maxs", "4 5 6"));
	EXPECT_EQ(pEntity->CollisionProp()->OBBMins(), Vector(-1, -2, -3));
	EXPECT_EQ(pEntity->CollisionProp()->OBBMaxs(), Vector(4, 5, 6));
	EXPECT_TRUE(pEntity->KeyValue("renderamt", 7.0f));
	EXPECT_EQ(pEntity->m_clrRender.a(), 7);
	// False tells the caller that the key was not taken; a null key is answered the same way.
	EXPECT_FALSE(pEntity->KeyValue("targetname", "door"));
	EXPECT_FALSE(pEntity->KeyValue(nullptr, nullptr));
}

TEST_F(BaseEntityGameLogicTest, ANumberedKeyLeavesTheCallersTextAlone)
{
	C_BaseEntity *pEntity = Networked(3);
	const char key[] = "origin#1";
	// A writable copy: if the "#1" were cut off in place, the comparison below would show the
	// shortened text. The size includes the closing zero.
	char copy[sizeof(key)];
	std::memcpy(copy, key, sizeof(key));
	EXPECT_TRUE(pEntity->KeyValue(copy, "5 6 7"));
	EXPECT_STREQ(copy, key);
	EXPECT_EQ(pEntity->GetAbsOrigin(), Vector(5, 6, 7));
}

TEST_F(BaseEntityGameLogicTest, TheLevelBlockIsReadKeyByKey)
{
	C_BaseEntity *pEntity = Networked(3);
	// The text begins inside the block, after its opening brace, and the closing brace ends it.
	// The unknown key in the middle must not stop the reading, or "renderamt" would be missed.
	CEntityMapData block("\"origin\" \"1 2 3\"\n\"unknown\" \"x\"\n\"renderamt\" \"9\"\n}");
	pEntity->ParseMapData(&block);
	EXPECT_EQ(pEntity->GetAbsOrigin(), Vector(1, 2, 3));
	EXPECT_EQ(pEntity->m_clrRender.a(), 9);
}

TEST_F(BaseEntityGameLogicTest, ThinkTimesBecomeTicks)
{
	C_BaseEntity *pEntity = Networked(3);
	pEntity->SetNextThink(1.0f);
	// A tick lasts 0.015 seconds: 1 / 0.015 = 66.67, rounded to 67. Read back, the time is
	// therefore 1.005 and not the 1 that was set.
	EXPECT_EQ(pEntity->GetNextThinkTick(), 67);
	EXPECT_FLOAT_EQ(pEntity->GetNextThink(), 67 * 0.015f);
	EXPECT_FALSE(pEntity->IsEFlagSet(ENTFLAG_NO_THINK));
	EXPECT_TRUE(pEntity->WillThink());

	// A time of -1 means no think at all. It is kept as tick -1 and not converted, and with
	// nothing else pending the entity is flagged as not thinking.
	pEntity->SetNextThink(-1.0f);
	EXPECT_EQ(pEntity->GetNextThinkTick(), -1);
	EXPECT_FLOAT_EQ(pEntity->GetNextThink(), -1.0f);
	EXPECT_TRUE(pEntity->IsEFlagSet(ENTFLAG_NO_THINK));
	EXPECT_FALSE(pEntity->WillThink());
}

TEST_F(BaseEntityGameLogicTest, ThinkContextsAreFoundByTheirName)
{
	C_BaseEntity *pEntity = Networked(3);
	const int index = pEntity->RegisterThinkContext("BlinkThink");
	EXPECT_EQ(pEntity->RegisterThinkContext("BlinkThink"), index);
	EXPECT_EQ(pEntity->GetIndexForThinkContext("BlinkThink"), index);
	EXPECT_EQ(pEntity->GetIndexForThinkContext("Other"), -1);
	// A context that is registered but not scheduled has tick 0, which does not count as a pending
	// think.
	EXPECT_EQ(pEntity->GetNextThinkTick("BlinkThink"), 0);
	{
		// A name made for the call is kept after its text is gone.
		std::string made = "Made" + std::to_string(index);
		const int madeIndex = pEntity->RegisterThinkContext(made.c_str());
		// Overwrites the characters the name was registered from, so a context that merely kept
		// the pointer would no longer be found.
		made.assign(made.size(), 'x');
		EXPECT_EQ(pEntity->GetIndexForThinkContext(("Made" + std::to_string(index)).c_str()), madeIndex);
	}
	// An unknown context reads like one that never thinks.
	EXPECT_FLOAT_EQ(pEntity->GetNextThink("Unknown"), -1.0f);

	// Only the first 32 characters tell contexts apart.
	EXPECT_EQ(pEntity->RegisterThinkContext("0123456789012345678901234567890123"),
			  pEntity->RegisterThinkContext("0123456789012345678901234567890199"));

	// SetThink registers the context by itself: 2 / 0.015 = 133.33, rounded to tick 133.
	pEntity->SetThink(&C_BaseEntity::Think, 2.0f, "Later");
	EXPECT_EQ(pEntity->GetNextThinkTick("Later"), 133);
	EXPECT_TRUE(pEntity->WillThink());
	pEntity->SetNextThink(-1.0f, "Later");
	// "BlinkThink" and the others are still registered, but their tick of 0 leaves nothing to wait
	// for once "Later" is cancelled.
	EXPECT_FALSE(pEntity->WillThink());
	EXPECT_TRUE(pEntity->IsEFlagSet(ENTFLAG_NO_THINK));
	// Scheduling by index reaches the same context as by name, here 0.5 / 0.015 = 33.33, tick 33,
	// and takes the no-think flag off again.
	pEntity->SetNextThink(pEntity->GetIndexForThinkContext("Later"), 0.5f);
	EXPECT_EQ(pEntity->GetNextThinkTick("Later"), 33);
	EXPECT_FALSE(pEntity->IsEFlagSet(ENTFLAG_NO_THINK));
}

TEST_F(BaseEntityGameLogicTest, DebrisCollidesOnlyWithMasksThatAskForIt)
{
	C_BaseEntity *pEntity = Networked(3);
	// Group 1 is refused unless the mask holds the bit 0x4000000; group 0 collides with the plain
	// mask 0x1.
	EXPECT_FALSE(pEntity->ShouldCollide(1, 0x1));
	EXPECT_TRUE(pEntity->ShouldCollide(1, 0x4000001));
	EXPECT_TRUE(pEntity->ShouldCollide(0, 0x1));
}

TEST_F(BaseEntityGameLogicTest, GamePhysicsFollowsTheMoveType)
{
	C_BaseEntity *pEntity = Networked(3);
	pEntity->SetMoveType(MOVETYPE_NONE);
	// Changing the move type is followed by this call, which brings the flag into line with it.
	pEntity->CheckHasGamePhysicsSimulation();
	EXPECT_TRUE(pEntity->IsEFlagSet(ENTFLAG_NO_GAME_SIMULATION));
	pEntity->SetMoveType(MOVETYPE_FLY);
	pEntity->CheckHasGamePhysicsSimulation();
	EXPECT_FALSE(pEntity->IsEFlagSet(ENTFLAG_NO_GAME_SIMULATION));
	pEntity->SetMoveType(MOVETYPE_QPHYSICS);
	EXPECT_FALSE(pEntity->WillSimulateGamePhysics());
}

TEST_F(BaseEntityGameLogicTest, ImpulsesAddToTheVelocities)
{
	C_BaseEntity *pEntity = Networked(3);
	pEntity->SetMoveType(MOVETYPE_FLY);
	pEntity->ApplyLocalVelocityImpulse(Vector(1, 2, 3));
	EXPECT_EQ(pEntity->GetLocalVelocity(), Vector(1, 2, 3));
	pEntity->ApplyAbsVelocityImpulse(Vector(1, 0, 0));
	// Without a parent, local and world velocity are the same, so the impulses add up: (1, 2, 3) +
	// (1, 0, 0).
	EXPECT_EQ(pEntity->GetAbsVelocity(), Vector(2, 2, 3));
	// Rates about x, y and z become roll, pitch and yaw.
	pEntity->ApplyLocalAngularVelocityImpulse(Vector(1, 2, 3));
	// Angles are ordered pitch, yaw, roll, that is the rates about y, z and x: 2, 3, 1.
	EXPECT_EQ(pEntity->GetLocalAngularVelocity(), Vector(2, 3, 1));
}

TEST_F(BaseEntityGameLogicTest, ClassLookups)
{
	testsupport::CSpewCapture spew;
	// An unknown class gives null and a warning, so callers have to check the result.
	EXPECT_EQ(C_BaseEntity::CreateEntityByName("no_such_class"), nullptr);
	EXPECT_NE(spew.Text().find("Can't find factory for entity: no_such_class\n"), std::string::npos);

	C_BaseEntity *pEntity = Networked(3);
	EXPECT_STREQ(pEntity->GetClassname(), "C_BaseEntity");
	EXPECT_FLOAT_EQ(pEntity->HealthFraction(), 0.0f);
	EXPECT_EQ(C_BaseEntity::PrecacheModel("models/box.mdl"), kStudioModel);
}
TEST_F(BaseEntityGameLogicTest, SurroundingBoxWidensByTheMovesLength)
{
	C_BaseEntity *pEntity = Networked(3);
	Vector mins(-1, -1, -1), maxs(1, 1, 1);
	// The move (3, 4, 0) is 5 long and each side moves out by 5, from 1 to 6, even along z where
	// nothing moves.
	pEntity->AdjustSurroundingBox(mins, maxs, Vector(0, 0, 0), Vector(3, 4, 0));
	EXPECT_EQ(mins, Vector(-6, -6, -6));
	EXPECT_EQ(maxs, Vector(6, 6, 6));
}
} // namespace
