// func_plat and func_platrot: where a plat starts and how far it travels, the
// "plat_trigger" volume over its travel, use, toggle plats, the return from
// the top, blocking and the plat-rot's turn.
#include "dlls/world/worldtestfixture.h"
#include "support/expectnear.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/world/plats/funcplat.h"
#include "dlls/world/plats/funcplatrot.h"
#include "dlls/world/plats/plattrigger.h"
#include "support/datadesclayout.h"

#include <gtest/gtest.h>

namespace
{
// QAngle has no overload here, so the three angles are copied into a Vector and compared component
// by component within ExpectNear's tolerance.
void ExpectPlatAngles(const QAngle &actual, const QAngle &expected)
{
	ExpectNear(Vector(actual.x, actual.y, actual.z), Vector(expected.x, expected.y, expected.z));
}

class PlatTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		// "*3": a lift 40 x 40 across and 48 high around its origin.
		std::string error;
		// The order of the entities sets the model numbers: worldspawn is the world itself, then
		// func_slab is "*1" (64 x 64 x 8), func_bar "*2" and func_lift "*3". A brush entity put in
		// between would renumber the ones after it, and the sizes worked out in the tests would no
		// longer hold.
		HostLevel().SetLevel(LoadLevelText("plats",
										   "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) } }\n"
										   "{ \"classname\" \"func_slab\" { box ( -32 -32 -4 ) ( 32 32 4 ) } }\n"
										   "{ \"classname\" \"func_bar\" { box ( -128 -8 -16 ) ( 128 8 16 ) } }\n"
										   "{ \"classname\" \"func_lift\" { box ( -20 -20 -24 ) ( 20 20 24 ) } }\n",
										   error));
		ASSERT_TRUE(error.empty()) << error;
	}

	// Spawns the "*3" lift with its map origin at z 100, which is its upper position; the caller's
	// keys come on top of these two. The return type stays CFuncPlat for other classes too, so the
	// plat-rot test casts the result.
	CFuncPlat *Plat(Keys keys, const char *pszClass = "func_plat")
	{
		return Spawn<CFuncPlat>(pszClass, {{"model", "*3"}, {"origin", "0 0 100"}}, keys);
	}
	// The trigger volume made last.
	static CPlatTrigger *LastTrigger()
	{
		// Walks the whole list and keeps the last match, because a test with several plats has one
		// trigger for each. The result stays null when there is none, which the toggle test relies
		// on.
		CPlatTrigger *pLast = nullptr;
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "plat_trigger"); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, "plat_trigger"))
			pLast = static_cast<CPlatTrigger *>(pEntity);
		return pLast;
	}
	CBasePlayer *Player()
	{
		// The client limit is raised in the globals and in the engine before the connect, so that
		// there is a slot to take. Edict 1 belongs to the first client, as edict 0 is the world.
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("rider", false);
		return CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(1));
	}
	// Steps the plat's own clock for the ticks.
	static void StepFor(CBaseEntity *pPlat, int ticks)
	{
		for (int i = 0; i < ticks; ++i)
			WorldTest::StepPusher(pPlat);
	}
};
} // namespace

TEST(PlatRegistration, TheDescriptionsHoldTheSoundsKeysAndFunctions)
{
	constexpr DataDescFieldCase base[] = {
		{"m_NoiseMoving", FIELD_SOUNDNAME, "noise1"}, {"m_NoiseArrived", FIELD_SOUNDNAME, "noise2"},
		{"m_pMovementSound", FIELD_CUSTOM, nullptr},  {"m_volume", FIELD_FLOAT, "volume"},
		{"m_flLip", FIELD_FLOAT, "lip"},			  {"m_flWait", FIELD_FLOAT, "wait"},
		{"m_flHeight", FIELD_FLOAT, "height"},
	};
	ExpectDataDescFields(CBasePlatTrain::m_DataMap, "CBasePlatTrain", &CBaseToggle::m_DataMap, base);
	// Inputs are looked up by the name a map uses, so renaming one in the description fails here
	// even if its function stays.
	for (const char *pszInput : {"Toggle", "GoUp", "GoDown"})
		EXPECT_NE(FindInputEntry(&CFuncPlat::m_DataMap, pszInput), nullptr) << pszInput;
	// A null key name marks a field that no map key sets; both turn angles are worked out by the
	// plat-rot and are listed only as fields.
	constexpr DataDescFieldCase rot[] = {{"m_end", FIELD_VECTOR, nullptr}, {"m_start", FIELD_VECTOR, nullptr}};
	ExpectDataDescFields(CFuncPlatRot::m_DataMap, "CFuncPlatRot", &CFuncPlat::m_DataMap, rot);
}

TEST_F(PlatTest, WhereAPlatStartsAndHowFarItTravels)
{
	struct Case
	{
		const char *pszWhat;
		Keys keys;
		float flTopZ, flBottomZ, flStartZ;
		int state;
	};
	// The top is the map origin in each case. The default travel is 48 - 8 = 40, so the bottom is
	// 100 - 40 = 60; a "height" of 90 replaces that travel whole, without the 8 taken off, and
	// gives 100 - 90 = 10. Only the name decides at which end the plat starts.
	const Case cases[] = {
		{"named: at the top", {{"targetname", "lift"}}, 100.0f, 60.0f, 100.0f, TOGGLE_AT_TOP},
		{"unnamed: at the bottom", {}, 100.0f, 60.0f, 60.0f, TOGGLE_AT_BOTTOM},
		{"with a height", {{"height", "90"}}, 100.0f, 10.0f, 10.0f, TOGGLE_AT_BOTTOM},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		CFuncPlat *pPlat = Plat(c.keys);
		// Without "height" a plat travels its height (48) less 8.
		EXPECT_EQ(pPlat->m_vecPosition1.z, c.flTopZ);
		EXPECT_EQ(pPlat->m_vecPosition2.z, c.flBottomZ);
		EXPECT_EQ(pPlat->GetLocalOrigin().z, c.flStartZ);
		EXPECT_EQ(pPlat->m_toggle_state, c.state);
		// No case sets a speed, volume or sound key, so these three checks pin the defaults.
		EXPECT_EQ(pPlat->m_flSpeed, 150.0f);
		EXPECT_EQ(pPlat->m_volume, 0.85f);
		EXPECT_STREQ(STRING(pPlat->m_NoiseMoving), "Plat.DefaultMoving");
	}
}

TEST_F(PlatTest, TheTriggerSpansTheTravelAndANarrowPlatGetsAOneUnitStrip)
{
	// Being named, this plat rests at its top, yet its trigger has to reach down over the travel
	// still to come.
	CFuncPlat *pNarrow = Plat({{"targetname", "lift"}});
	CPlatTrigger *pTrigger = LastTrigger();
	ASSERT_NE(pTrigger, nullptr);
	EXPECT_EQ(pTrigger->m_hPlatform.Get(), pNarrow);
	ExpectNear(pTrigger->GetLocalOrigin(), Vector(0, 0, 100));
	EXPECT_TRUE(pTrigger->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER));
	EXPECT_TRUE(pTrigger->ObjectCaps() & FCAP_NOT_SAVED);
	// 40 wide: one unit on the plat's centre; from 8 above the plat's top down
	// Over the 40 of travel and 8 more.
	ExpectNear(pTrigger->CollisionProp()->OBBMins(), Vector(0, 0, -16));
	// In numbers: the box top is 24, and 24 + 8 = 32; the depth is 40 + 8 = 48, so the bottom is
	// 32 - 48 = -16. Around z 100 that is 84 to 132, while the plat's top moves between 84 and
	// 124.
	ExpectNear(pTrigger->CollisionProp()->OBBMaxs(), Vector(1, 1, 32));

	// The slab is only 8 high, so the default travel would be 8 - 8 = 0; the "height" gives it 50
	// units to span.
	Spawn<CFuncPlat>("func_plat", {{"model", "*1"}, {"origin", "0 0 100"}, {"height", "50"}});
	pTrigger = LastTrigger();
	// 64 wide: the plat's box shifted by 25 on both sides.
	ExpectNear(pTrigger->CollisionProp()->OBBMins(), Vector(-7, -7, 12 - 58));
	// Across, -32 + 25 = -7 and 32 + 25 = 57. Upward, 4 + 8 = 12, and the depth is 50 + 8 = 58,
	// which puts the lower side at -46.
	ExpectNear(pTrigger->CollisionProp()->OBBMaxs(), Vector(57, 57, 12));
}

TEST_F(PlatTest, ANamedPlatGoesDownOnItsFirstUseAndComesBackThreeSecondsAfterItsReturn)
{
	CFuncPlat *pPlat = Plat({{"targetname", "lift"}});
	ASSERT_NE(pPlat->m_pfnUse, nullptr);
	// No activator or caller is passed: a use needs neither to start the plat.
	pPlat->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(pPlat->m_pfnUse, nullptr) << "the first use takes the use function away";
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_MOVING_DOWN);
	ExpectNear(pPlat->GetLocalVelocity(), Vector(0, 0, -150));
	EXPECT_NE(pPlat->m_pMovementSound, nullptr);

	// The way down takes 40 / 150 = 0.267 s, which the 30 steps more than cover. The height is
	// then compared exactly, since the move has to end on the position itself and not merely near
	// it.
	StepFor(pPlat, 30);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_AT_BOTTOM);
	EXPECT_EQ(pPlat->GetLocalOrigin().z, 60.0f);
	EXPECT_EQ(pPlat->m_pMovementSound, nullptr);

	// The use function is gone by now, but the inputs still move the plat.
	Fire(pPlat, "GoUp");
	// Stops on the very step of arrival. Further steps would eat into the wait, and the check for
	// a full 3 seconds would fail.
	for (int i = 0; i < 30 && pPlat->m_toggle_state != TOGGLE_AT_TOP; ++i)
		StepPusher(pPlat);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_AT_TOP);
	EXPECT_NEAR(pPlat->m_flMoveDoneTime - pPlat->m_flLocalTime, 3.0f, 1e-4f) << "back down 3 s later";
	// Enough steps to outlast the 3 seconds, but few enough that the plat is still on its way down
	// when its state is read.
	StepFor(pPlat, 201);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_MOVING_DOWN);
}

TEST_F(PlatTest, APlayerInTheTriggerCallsThePlatUpAndHoldsItAtTheTop)
{
	// Without a name the plat waits at the bottom, the state from which a touch calls it up.
	CFuncPlat *pPlat = Plat({});
	CPlatTrigger *pTrigger = LastTrigger();
	ASSERT_NE(pTrigger, nullptr);
	EXPECT_EQ(pTrigger->CollisionProp()->GetSolid(), SOLIDTYPE_BOX);
	// The plat itself serves as a toucher that is not a player.
	pTrigger->Touch(pPlat);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_AT_BOTTOM) << "only players count";

	CBasePlayer *pPlayer = Player();
	pTrigger->Touch(pPlayer);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_MOVING_UP);
	for (int i = 0; i < 30 && pPlat->m_toggle_state != TOGGLE_AT_TOP; ++i)
		StepPusher(pPlat);
	ASSERT_EQ(pPlat->m_toggle_state, TOGGLE_AT_TOP);
	// Uses up a good part of the 3 second wait without ending it. The touch that follows sets the
	// remaining time to one second from now; it doesn't add a second to what was left.
	StepFor(pPlat, 150);
	pTrigger->Touch(pPlayer);
	EXPECT_NEAR(pPlat->m_flMoveDoneTime - pPlat->m_flLocalTime, 1.0f, 1e-4f) << "the return put off while it stays";
	// Just past the one second, so the plat has left the top but has not yet arrived below.
	StepFor(pPlat, 68);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_MOVING_DOWN);

	pPlayer->m_lifeState = LIFESTATE_DEAD;
	// Lets the descent finish first, so that a call by the dead player would show as a change from
	// resting at the bottom to moving up.
	StepFor(pPlat, 30);
	pTrigger->Touch(pPlayer);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_AT_BOTTOM) << "a dead player calls nothing";
}

TEST_F(PlatTest, AToggleHasNoTriggerAndStaysWhereItArrives)
{
	CFuncPlat *pPlat = Plat({{"targetname", "lift"}, {"spawnflags", "1"}});
	EXPECT_EQ(LastTrigger(), nullptr);
	EXPECT_TRUE(pPlat->IsToggleMode());

	// At the top, switching off is ignored, while USEMODE_TOGGLE from the same place sends the
	// plat down.
	pPlat->Use(nullptr, nullptr, USEMODE_SWITCH_OFF, 0.0f);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_AT_TOP) << "off while away from the bottom changes nothing";
	pPlat->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	StepFor(pPlat, 30);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_AT_BOTTOM);
	Fire(pPlat, "Toggle");
	StepFor(pPlat, 30);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_AT_TOP);
	// A move-done time of -1 means nothing is scheduled; a plat without the toggle flag would have
	// its 3 second return pending here. The use function also stays, so the plat can be used again
	// and again.
	EXPECT_EQ(pPlat->m_flMoveDoneTime, -1.0f) << "no return of its own";
	EXPECT_NE(pPlat->m_pfnUse, nullptr);
}

TEST_F(PlatTest, ABlockedPlatCrushesAndTurnsBack)
{
	CFuncPlat *pPlat = Plat({});
	// The blocker stands 200 units aside and never meets the plat. Blocked is called by hand, so
	// the turn doesn't depend on collision.
	CBaseEntity *pBlocker = Spawn<CFuncPlat>("func_plat", {{"model", "*1"}, {"origin", "200 0 100"}});
	Fire(pPlat, "GoUp");
	// Five steps leave the plat between its ends, as it has to be moving for the block to turn it.
	StepFor(pPlat, 5);
	ASSERT_EQ(pPlat->m_toggle_state, TOGGLE_MOVING_UP);
	pPlat->Blocked(pBlocker);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_MOVING_DOWN);
	pPlat->Blocked(pBlocker);
	EXPECT_EQ(pPlat->m_toggle_state, TOGGLE_MOVING_UP);
}

TEST_F(PlatTest, APlatRotTurnsOverItsTravelAndEndsOnItsAngles)
{
	auto *pRot = static_cast<CFuncPlatRot *>(Plat({{"targetname", "spinner"}, {"rotation", "90"}}, "func_platrot"));
	// m_start holds the angles for the bottom and m_end those for the top, the "rotation" being
	// added to the spawn angles.
	ExpectPlatAngles(pRot->m_start, QAngle(0, 0, 0));
	ExpectPlatAngles(pRot->m_end, QAngle(0, 90, 0));
	// A named plat-rot starts turned
	ExpectPlatAngles(pRot->GetLocalAngles(), QAngle(0, 90, 0));

	// The turn lasts exactly as long as the travel, so its rate follows from the distance and the
	// speed: -90 / 0.2667 = -337.5 degrees a second. Both angles and turn rate must be exactly
	// settled once the plat arrives.
	Fire(pRot, "GoDown");
	// 40 units at 150 a second: the quarter turn back over 0.2667 s.
	EXPECT_NEAR(pRot->GetLocalAngularVelocity().y, -90.0f / (40.0f / 150.0f), 0.01f);
	StepFor(pRot, 30);
	EXPECT_EQ(pRot->m_toggle_state, TOGGLE_AT_BOTTOM);
	ExpectPlatAngles(pRot->GetLocalAngles(), QAngle(0, 0, 0));
	ExpectPlatAngles(pRot->GetLocalAngularVelocity(), QAngle(0, 0, 0));

	auto *pFlat = static_cast<CFuncPlatRot *>(Plat({{"targetname", "flat"}}, "func_platrot"));
	// No rotation, no turn
	ExpectPlatAngles(pFlat->m_end, QAngle(0, 0, 0));
}
