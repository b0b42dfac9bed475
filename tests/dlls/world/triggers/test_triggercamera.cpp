// point_viewcontrol: keys and spawn, taking and giving back the player's view
// (freezing, non-solid, sent only while on), the hold time, "Disable", use,
// the button interrupt, targets and their attachments, turning towards the
// target and riding path corners with their speeds and stops.
#include "dlls/world/worldplayerfixture.h"

#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/triggers/triggercamera.h"
#include "engine/services/engineserver.h"
#include "game_shared/player/playerflags.h"
#include "game_shared/rendermodes.h"
#include "interfaces/edict.h"
#include "interfaces/icollideable.h"
#include "interfaces/usercmdcoding.h"
#include "support/expectnear.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Puts a connected player at the origin, hands its view to cameras and checks both sides: the
// camera's state, target and motion, and the player's view entity, flags and solidity. Enable
// passes the player as activator, which is how a camera learns whose view to take. Tests then
// advance the world tick by tick and collect output events through TakeEvents, which also empties
// the list, so each call reports only what happened since the last one. Time checks are counted in
// ticks of 0.015 s.
class TriggerCameraTest : public WorldPlayerTest
{
protected:
	void SetUp() override
	{
		WorldPlayerTest::SetUp();
		ASSERT_NE(Player("viewer"), nullptr);
		m_pPlayer->SetAbsOrigin(Vector(0, 0, 0));
	}
	// Every camera reports the end of its view as the event "log.End", without limit on how often.
	// The test's own keys are passed after these defaults.
	CTriggerCamera *Camera(Keys keys)
	{
		return Spawn<CTriggerCamera>("point_viewcontrol", {{"origin", "0 -100 64"}, {"OnEndFollow", "log,End,,0,-1"}},
									 keys);
	}
	void Enable(CTriggerCamera *pCamera)
	{
		variant_t value;
		pCamera->AcceptInput("Enable", m_pPlayer, m_pPlayer, value, 0);
	}
	// Asks the camera to work out its transmit state afresh, so the answer fits its present state
	// and not an earlier one.
	static bool IsSent(CTriggerCamera *pCamera)
	{
		return (pCamera->UpdateTransmitState() & EDICTSTATE_ALWAYS) != 0;
	}
	// Runs tick by tick until the camera is off or the tick is reached; the tick it stopped at.
	int RunUntilOff(CTriggerCamera *pCamera, int lastTick)
	{
		// Single ticks make the returned tick exact. The upper bound ends the loop for a camera
		// that never switches off.
		while (pCamera->m_state != 0 && Tick() < lastTick)
			RunTo(Tick() + 1);
		return Tick();
	}

};

using Events = std::vector<std::string>;
} // namespace

TEST_F(TriggerCameraTest, KeysAndSpawn)
{
	// The keys are written in mixed case on purpose, as their names are matched without regard to
	// case. An acceleration of 0 does not stick: the default takes its place.
	CTriggerCamera *pCamera = Camera({{"WAIT", "2.5"}, {"MoveTo", "corner"}, {"speed", "30"},
									  {"targetattachment", "eyes"}, {"acceleration", "0"}, {"Deceleration", "80"}});
	ASSERT_NE(pCamera, nullptr);
	EXPECT_FLOAT_EQ(pCamera->m_flWait, 2.5f);
	EXPECT_STREQ(STRING(pCamera->m_sPath), "corner");
	EXPECT_STREQ(STRING(pCamera->m_iszTargetAttachment), "eyes");
	EXPECT_FLOAT_EQ(pCamera->m_initialSpeed, 30.0f);
	EXPECT_FLOAT_EQ(pCamera->m_acceleration, CTriggerCamera::DEFAULT_ACCELERATION);
	EXPECT_FLOAT_EQ(pCamera->m_deceleration, 80.0f);
	EXPECT_EQ(pCamera->GetMoveType(), MOVETYPE_NOCLIP);
	EXPECT_EQ(pCamera->CollisionProp()->GetSolid(), SOLIDTYPE_NONE);
	EXPECT_EQ(pCamera->m_nRenderMode, RENDERMODE_TRANS_TEXTURE);
	EXPECT_EQ(pCamera->GetRenderColor().a(), 0);
	EXPECT_EQ(pCamera->m_state, 0);
	EXPECT_FALSE(IsSent(pCamera));

	// Level text that is no number reads as 0.
	CTriggerCamera *pOdd = Camera({{"wait", "1e999"}, {"acceleration", "nan"}});
	ASSERT_NE(pOdd, nullptr);
	EXPECT_FLOAT_EQ(pOdd->m_flWait, 0.0f);
	// The unreadable text first becomes 0, and 0 then gives way to the default, as with the plain
	// 0 above.
	EXPECT_FLOAT_EQ(pOdd->m_acceleration, CTriggerCamera::DEFAULT_ACCELERATION);
}

TEST_F(TriggerCameraTest, EnableTakesTheViewAndDisableGivesItBack)
{
	// 36 is 32 + 4, and together the two flags make the player non-solid and frozen. The next test
	// enables a camera without them.
	CTriggerCamera *pCamera = Camera({{"spawnflags", "36"}, {"wait", "10"}});
	ASSERT_NE(pCamera, nullptr);
	Enable(pCamera);
	EXPECT_EQ(pCamera->m_state, 1);
	EXPECT_EQ(pCamera->m_hPlayer.Get(), m_pPlayer);
	EXPECT_EQ(m_pPlayer->GetViewEntity(), pCamera);
	EXPECT_EQ(EngineServer().ViewEntityOf(m_pPlayer->edict()), pCamera->edict());
	EXPECT_TRUE(m_pPlayer->GetFlags() & PLAYER_FL_FROZEN);
	EXPECT_TRUE(m_pPlayer->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_TRUE(IsSent(pCamera));
	// The return time is fixed on enabling, as the present time plus the wait of 10 s.
	EXPECT_FLOAT_EQ(pCamera->m_flReturnTime, CurrentTime() + 10.0f);

	Fire(pCamera, "Disable");
	EXPECT_EQ(pCamera->m_state, 0);
	EXPECT_EQ(m_pPlayer->GetViewEntity(), m_pPlayer);
	EXPECT_EQ(EngineServer().ViewEntityOf(m_pPlayer->edict()), nullptr) << "the engine sees through the player";
	EXPECT_FALSE(m_pPlayer->GetFlags() & PLAYER_FL_FROZEN);
	EXPECT_FALSE(m_pPlayer->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_FALSE(IsSent(pCamera));
	EXPECT_EQ(TakeEvents(), Events({"log.End"}));
}

TEST_F(TriggerCameraTest, DisableUnfreezesWhateverTheFlagsAndUseToggles)
{
	CTriggerCamera *pCamera = Camera({});
	ASSERT_NE(pCamera, nullptr);
	// The freeze comes from the test, not from the camera, which has no flags set. Switching the
	// camera off lifts it all the same.
	m_pPlayer->AddFlag(PLAYER_FL_FROZEN);
	pCamera->Use(m_pPlayer, m_pPlayer, USEMODE_SWITCH_OFF, 0.0f);
	EXPECT_EQ(pCamera->m_state, 0) << "off while off does nothing";
	pCamera->Use(m_pPlayer, m_pPlayer, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(pCamera->m_state, 1);
	EXPECT_EQ(m_pPlayer->GetViewEntity(), pCamera);
	pCamera->Use(m_pPlayer, m_pPlayer, USEMODE_SWITCH_ON, 0.0f);
	EXPECT_EQ(pCamera->m_state, 1) << "on while on does nothing";
	pCamera->Use(m_pPlayer, m_pPlayer, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(pCamera->m_state, 0);
	EXPECT_FALSE(m_pPlayer->GetFlags() & PLAYER_FL_FROZEN);
}

TEST_F(TriggerCameraTest, DisableGivesADeadPlayerItsViewAndFreedomButNotItsSolidity)
{
	CTriggerCamera *pCamera = Camera({{"spawnflags", "36"}});
	ASSERT_NE(pCamera, nullptr);
	// The player must be alive when the camera takes over and die only afterwards, so that the
	// return of the view is what meets a dead player.
	m_pPlayer->m_lifeState = LIFESTATE_LIVING;
	Enable(pCamera);
	m_pPlayer->m_lifeState = LIFESTATE_DEAD;
	Fire(pCamera, "Disable");
	EXPECT_EQ(m_pPlayer->GetViewEntity(), m_pPlayer);
	EXPECT_FALSE(m_pPlayer->GetFlags() & PLAYER_FL_FROZEN) << "else no jump would reach the death think";
	EXPECT_TRUE(m_pPlayer->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID)) << "a body stays non-solid";
}

TEST_F(TriggerCameraTest, TheHoldTimeEndsTheCameraUnlessItIsEndless)
{
	Spawn<CBaseEntity>("info_target", {{"targetname", "subject"}, {"origin", "100 0 0"}});
	CTriggerCamera *pTimed = Camera({{"target", "subject"}, {"wait", "5"}});
	CTriggerCamera *pEndless = Camera({{"target", "subject"}, {"wait", "5"}, {"spawnflags", "8"}});
	// Without a target this camera stays on past its wait of 5 s, although it lacks the flag for
	// an endless hold.
	CTriggerCamera *pAimless = Camera({{"wait", "5"}});
	ASSERT_NE(pTimed, nullptr);
	ASSERT_NE(pEndless, nullptr);
	ASSERT_NE(pAimless, nullptr);
	const int start = Tick();
	// The order matters. The timed camera comes last and so holds the player's view, which lets
	// its end be seen as the view going back to the player.
	for (CTriggerCamera *pCamera : {pEndless, pAimless, pTimed})
		Enable(pCamera);
	TakeEvents();

	const int end = RunUntilOff(pTimed, start + 400);
	const float held = TicksToTime(end - start);
	EXPECT_GE(held, 5.0f);
	// The camera can end only on a whole tick: 5 / 0.015 is 333.3, so it ends after 334 ticks, or
	// 5.01 s. The upper bound leaves one and a half ticks of room.
	EXPECT_LE(held, 5.0f + 0.015f * 1.5f);
	EXPECT_EQ(TakeEvents(), Events({"log.End"}));
	EXPECT_EQ(m_pPlayer->GetViewEntity(), m_pPlayer);

	// 400 ticks are 6 s, well past the wait of both remaining cameras.
	RunTo(start + 400);
	EXPECT_EQ(pEndless->m_state, 1);
	EXPECT_EQ(pAimless->m_state, 1) << "a camera without a target never thinks";
	EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(TriggerCameraTest, NewButtonsWithJumpEndTheInterruptibleCamera)
{
	Spawn<CBaseEntity>("info_target", {{"targetname", "subject"}, {"origin", "100 0 0"}});
	// The button is held before the camera starts, so it is recorded as already down and does not
	// count as new.
	m_pPlayer->m_nButtons = BUTTON_FORWARD;
	m_pPlayer->m_nCmdButtons = BUTTON_FORWARD;
	// 72 is 64 + 8. The camera at the end has the 8 alone and ignores a jump, so the 64 is what
	// lets buttons interrupt. The 8 keeps the hold time from ending the camera first.
	CTriggerCamera *pCamera = Camera({{"target", "subject"}, {"spawnflags", "72"}});
	ASSERT_NE(pCamera, nullptr);
	Enable(pCamera);
	EXPECT_EQ(pCamera->m_nPlayerButtons, BUTTON_FORWARD);

	RunTo(Tick() + 5);
	EXPECT_EQ(pCamera->m_state, 1) << "the buttons held at the start";
	// A new button without jump does not end the view, but it is remembered, so it is not new any
	// more on the next tick.
	m_pPlayer->m_nCmdButtons = BUTTON_FORWARD | BUTTON_ATTACK;
	RunTo(Tick() + 2);
	EXPECT_EQ(pCamera->m_state, 1) << "new buttons without jump";
	EXPECT_EQ(pCamera->m_nPlayerButtons, BUTTON_FORWARD | BUTTON_ATTACK);
	m_pPlayer->m_nCmdButtons = 0;
	RunTo(Tick() + 2);
	EXPECT_EQ(pCamera->m_state, 1) << "letting go";
	// A player the camera holds still moves with no buttons; the command
	// still carries the jump.
	m_pPlayer->m_nButtons = 0;
	m_pPlayer->m_nCmdButtons = BUTTON_JUMP;
	RunTo(Tick() + 1);
	EXPECT_EQ(pCamera->m_state, 0);
	EXPECT_EQ(TakeEvents(), Events({"log.End"}));

	// Without the flag a jump changes nothing.
	CTriggerCamera *pSteady = Camera({{"target", "subject"}, {"spawnflags", "8"}});
	// The buttons are cleared before enabling, so the jump pressed afterwards is truly new and
	// only the missing flag can explain that nothing happens.
	m_pPlayer->m_nButtons = 0;
	Enable(pSteady);
	m_pPlayer->m_nButtons = BUTTON_JUMP;
	m_pPlayer->m_nCmdButtons = BUTTON_JUMP;
	RunTo(Tick() + 2);
	EXPECT_EQ(pSteady->m_state, 1);
}

TEST_F(TriggerCameraTest, TargetsAndTheirAttachments)
{
	Spawn<CBaseEntity>("info_target", {{"targetname", "subject"}, {"origin", "100 0 0"}});
	// The capture must be in place before the cameras are enabled, because the target is looked
	// up, and the warning printed, at that point.
	testsupport::CSpewCapture spew;
	CTriggerCamera *pPlayerTarget = Camera({{"target", "subject"}, {"spawnflags", "2"}});
	CTriggerCamera *pNamed = Camera({{"target", "subject"}, {"targetattachment", "eyes"}});
	CTriggerCamera *pMissing = Camera({{"target", "nobody"}});
	for (CTriggerCamera *pCamera : {pPlayerTarget, pNamed, pMissing})
	{
		ASSERT_NE(pCamera, nullptr);
		Enable(pCamera);
	}
	// The flag wins over the target key: the camera follows the player although "subject" exists.
	EXPECT_EQ(pPlayerTarget->m_hTarget.Get(), m_pPlayer);
	ASSERT_NE(pNamed->m_hTarget.Get(), nullptr);
	EXPECT_STREQ(STRING(pNamed->m_hTarget.Get()->GetEntityName()), "subject");
	// A failed attachment does not cost the camera its target. It keeps the entity and falls back
	// to index 0.
	EXPECT_EQ(pNamed->m_iAttachmentIndex, 0);
	EXPECT_NE(spew.Text().find("point_viewcontrol tried to target an attachment (eyes) on target subject, which has "
							   "no model.\n"),
			  std::string::npos)
		<< spew.Text();
	// A target that cannot be found leaves the camera switched on without one.
	EXPECT_EQ(pMissing->m_hTarget.Get(), nullptr);
	EXPECT_EQ(pMissing->m_state, 1);
}

TEST_F(TriggerCameraTest, TheCameraTurnsTowardsItsTargetOrSnaps)
{
	Spawn<CBaseEntity>("info_target", {{"targetname", "subject"}, {"origin", "0 0 64"}});
	// From (0 -100 64) the subject lies along +y: yaw 90.
	CTriggerCamera *pSnapping = Camera({{"target", "subject"}, {"spawnflags", "24"}});
	CTriggerCamera *pTurning = Camera({{"target", "subject"}, {"spawnflags", "8"}});
	Enable(pSnapping);
	Enable(pTurning);
	RunTo(Tick() + 1);
	EXPECT_NEAR(pSnapping->GetAbsAngles().y, 90.0f, 0.01f);
	// The snap is used up by the first turn.
	EXPECT_FALSE(pSnapping->m_bSnapToGoal);
	// The turning speed is the angle left times the tick length times 40, here 54 degrees a
	// second. It shrinks with the angle left, so the camera closes in on 90 without passing it, as
	// the range at the end checks.
	EXPECT_NEAR(pTurning->GetLocalAngularVelocity().y, 90.0f * 0.015f * 40.0f, 0.01f);
	// Each tick it closes 0.6 % of what is left: about 97 % after 6 s.
	RunTo(Tick() + 400);
	EXPECT_GT(pTurning->GetLocalAngles().y, 86.0f);
	EXPECT_LT(pTurning->GetLocalAngles().y, 90.0f);
}

TEST_F(TriggerCameraTest, RidingPathCornersStopsAtEachForItsWaitThenAccelerates)
{
	Spawn<CBaseEntity>("info_target", {{"targetname", "subject"}, {"origin", "0 300 0"}});
	Spawn<CBaseEntity>("path_corner", {{"targetname", "a"}, {"origin", "0 0 64"}, {"target", "b"},
									   {"OnPass", "log,A,,0,-1"}});
	Spawn<CBaseEntity>("path_corner", {{"targetname", "b"}, {"origin", "300 0 64"}, {"speed", "100"}, {"wait", "1"},
									   {"OnPass", "log,B,,0,-1"}});
	CTriggerCamera *pCamera = Camera({{"target", "subject"}, {"spawnflags", "12"}, {"moveto", "a"},
									  {"origin", "0 0 64"}});
	ASSERT_NE(pCamera, nullptr);
	const int start = Tick();
	Enable(pCamera);
	EXPECT_EQ(TakeEvents(), Events({"log.a"})) << "the first point is passed at once";
	// With a passed on enabling, the camera already heads for b, and the speed and the wait are
	// b's own.
	EXPECT_FLOAT_EQ(pCamera->m_targetSpeed, 100.0f);
	EXPECT_NEAR(pCamera->m_moveDistance, 300.0f, 0.01f);
	EXPECT_FLOAT_EQ(pCamera->m_flStopTime, CurrentTime() + 1.0f);

	// 60 ticks are 0.9 s, still inside the wait of 1 s.
	RunTo(start + 60);
	EXPECT_FLOAT_EQ(pCamera->m_flSpeed, 0.0f) << "held for b's wait";
	EXPECT_NEAR(pCamera->GetAbsOrigin().x, 0.0f, 0.01f);
	// Then up to b's speed at the default 500 units/s/s: 0.2 s.
	RunTo(start + 67 + 14);
	EXPECT_FLOAT_EQ(pCamera->m_flSpeed, 100.0f);
	EXPECT_GT(pCamera->GetAbsOrigin().x, 0.0f);

	// 67 ticks are 1.005 s, the first whole tick after the wait.
	int passed = start + 67;
	// Each check also empties the events. The loop therefore stops at the first tick that brings
	// one, and the limit of 600 ticks, or 9 s, ends it if b is never passed.
	while (Tick() < start + 600 && TakeEvents().empty())
	{
		RunTo(Tick() + 1);
		passed = Tick();
	}
	// 300 units at 100 units/s after a 1 s stop and 0.2 s of speeding up.
	EXPECT_NEAR(TicksToTime(passed - start), 1.0f + 0.1f + 3.0f, 0.1f);
	// Since b names no further target, the ride is over and the path is cleared.
	EXPECT_EQ(pCamera->m_pPath.Get(), nullptr);
	EXPECT_GT(pCamera->GetAbsOrigin().x, 250.0f);
}

TEST_F(TriggerCameraTest, APathPointRemovedDuringTheRideEndsIt)
{
	Spawn<CBaseEntity>("info_target", {{"targetname", "subject"}, {"origin", "0 300 0"}});
	Spawn<CBaseEntity>("path_corner", {{"targetname", "a"}, {"origin", "0 0 64"}, {"target", "b"}});
	CBaseEntity *pB = Spawn<CBaseEntity>("path_corner", {{"targetname", "b"}, {"origin", "300 0 64"}, {"speed", "100"}});
	CTriggerCamera *pCamera = Camera({{"target", "subject"}, {"spawnflags", "12"}, {"moveto", "a"}});
	Enable(pCamera);
	RunTo(Tick() + 10);
	UTIL_Remove(pB);
	// Removal only marks the entity. The clean-up really deletes it, and after that the camera
	// must find its path point gone on its next think.
	gEntList.CleanupDeleteList();
	RunTo(Tick() + 10);
	EXPECT_EQ(pCamera->m_pPath.Get(), nullptr);
	// Losing the path ends only the ride; the camera keeps the view.
	EXPECT_EQ(pCamera->m_state, 1);
	EXPECT_EQ(pCamera->GetAbsVelocity(), Vector(0, 0, 0)) << "undamped, it still stops where its path ended";
}

TEST_F(TriggerCameraTest, WithoutAPlayerTheCameraIsOnButDoesNothing)
{
	// The client is disconnected and its entity deleted before the camera spawns, so there is
	// nobody whose view could be taken or given back.
	EngineServer().Clients().Disconnect(1);
	UTIL_Remove(m_pPlayer);
	gEntList.CleanupDeleteList();
	CTriggerCamera *pCamera = Camera({{"wait", "1"}});
	Fire(pCamera, "Enable");
	EXPECT_EQ(pCamera->m_state, 1);
	EXPECT_TRUE(IsSent(pCamera));
	Fire(pCamera, "Disable");
	EXPECT_EQ(pCamera->m_state, 0);
}

TEST_F(TriggerCameraTest, StartingAtThePlayerTakesItsEyesAnglesAndVelocity)
{
	// The player stands away from the origin and the view offset adds 64, so the eyes are at (32,
	// 16, 64). A camera that took the origin instead would be found out.
	m_pPlayer->SetAbsOrigin(Vector(32, 16, 0));
	m_pPlayer->SetViewOffset(Vector(0, 0, 64));
	m_pPlayer->SetAbsVelocity(Vector(50, 0, 0));
	m_pPlayer->pl.v_angle = QAngle(20, 45, 10);
	CTriggerCamera *pCamera = Camera({{"spawnflags", "1"}});
	ASSERT_NE(pCamera, nullptr);
	Enable(pCamera);
	ExpectNear(pCamera->GetAbsOrigin(), m_pPlayer->EyePosition());
	const QAngle &eyes = m_pPlayer->EyeAngles();
	EXPECT_FLOAT_EQ(pCamera->GetLocalAngles().x, eyes.x);
	EXPECT_FLOAT_EQ(pCamera->GetLocalAngles().y, eyes.y);
	// Pitch and yaw are taken over, but the roll of 10 is dropped so that the picture stays level.
	EXPECT_FLOAT_EQ(pCamera->GetLocalAngles().z, 0.0f);
	ExpectNear(pCamera->GetAbsVelocity(), Vector(50, 0, 0));

	// Without the flag it stays where it stands, still.
	CTriggerCamera *pFixed = Camera({});
	// The player still moves at 50 here, which shows that its velocity is handed over only with
	// the flag.
	Enable(pFixed);
	ExpectNear(pFixed->GetAbsOrigin(), Vector(0, -100, 64));
	ExpectNear(pFixed->GetAbsVelocity(), Vector(0, 0, 0));
}
