// The relay-TV camera: the director's events heard only during relay-TV
// playback, the cameraman shot, the fixed shot turning to its target after
// the first frame, the in-eye view at the standing or ducked eye height, the
// chase camera pulled in by the floor and drifting back out at 32 units a
// second, the chase inertia, the player walks of "SpecNextPlayer" and
// "SpecNamedPlayer", and the view renderer taking its view from the camera.
#include "cl_dll/simulation/clientsimfixture.h"
#include "support/convarnamed.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientworld/c_playerresource.h"
#include "cl_dll/hud/qdtvcamera.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/player/observermodes.h"
#include "game_shared/player/playerflags.h"
#include "interfaces/igameevents.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
using namespace clientsimtest;

// Keeps the listeners it is given.
class CListenerGameEvents final : public IGameEventManager
{
public:
	int LoadEventsFromFile(const char *) override { return 0; }
	bool AddListener(IGameEventListener *pListener, bool bServerSide) override
	{
		// The flag is stored beside the listener so that a test can check which side the camera
		// registered for. Adding twice would store two entries.
		m_Listeners.emplace_back(pListener, bServerSide);
		return true;
	}
	void RemoveListener(IGameEventListener *pListener) override
	{
		// Drops each entry of the listener, whichever side it was added for.
		std::erase_if(m_Listeners, [pListener](const auto &entry) { return entry.first == pListener; });
	}
	IGameEvent *CreateEvent(const char *pszName) override { return new KeyValues(pszName); }
	bool FireEvent(IGameEvent *pEvent) override { return FireEventClientSide(pEvent); }
	// Nobody hears the event, but it is still destroyed, because firing takes ownership here as in
	// the other calls.
	bool FireEventServerOnly(IGameEvent *pEvent) override
	{
		pEvent->Destroy();
		return true;
	}
	bool FireEventClientSide(IGameEvent *pEvent) override
	{
		// Walks a copy of the list, so a listener that adds or removes itself while handling the
		// event doesn't invalidate the loop.
		for (const auto &entry : std::vector(m_Listeners))
			entry.first->FireGameEvent(pEvent);
		// The event is gone after this call; whoever fired it must not touch it again.
		pEvent->Destroy();
		return true;
	}

	std::vector<std::pair<IGameEventListener *, bool>> m_Listeners;
};

// The three outputs of the camera's CalcView, held together so that a test can see which of them
// were written.
struct View_t
{
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	float m_flFOV = 0.0f;
};

// The camera is one shared object that outlives each test, so the fixture moves it to its own
// event manager and back again.
class QDTVCameraTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		MakeWorld();
		// Slots 1 to 4 are the whole range that the player walks go through before they wrap.
		m_Globals.m_nMaxClients = 4;
		// The camera acts on events only while this is set, so it is on by default and switched
		// off by the tests that need it.
		m_EngineClient.m_bWatchingRelayTV = true;
		m_pSavedEvents = g_pGameEventManager;
		// Must be read before Init below, which makes the camera listen to the manager the global
		// then points to.
		m_pSavedCameraEvents = GetQDTVCamera().GetListenedManager();
		g_pGameEventManager = &m_Events;
		GetQDTVCamera().Init();
	}
	// The camera starts afresh listening to the manager it listened to before the test, or to none.
	void TearDown() override
	{
		// The camera has to let go of m_Events first, since that manager dies with the fixture.
		GetQDTVCamera().RemoveListener();
		// Init registers with whatever the global holds, so the global briefly carries the
		// camera's old manager. Its own old value follows after Init, as the two may differ.
		g_pGameEventManager = m_pSavedCameraEvents;
		GetQDTVCamera().Init();
		g_pGameEventManager = m_pSavedEvents;
		ClientSimTest::TearDown();
	}

	// The director's event with its keys, fired to the client's listeners.
	void Fire(const char *pszName, std::initializer_list<std::pair<const char *, const char *>> keys = {})
	{
		// The values are set as text, even numbers, and the camera converts them when it reads the
		// keys.
		IGameEvent *pEvent = m_Events.CreateEvent(pszName);
		for (const auto &[pszKey, pszValue] : keys)
			pEvent->SetString(pszKey, pszValue);
		m_Events.FireEventClientSide(pEvent);
	}
	// The camera's view, starting from outputs the camera cannot have made.
	static View_t CalcView()
	{
		// Any output the camera leaves alone comes back as one of these negative values, which is
		// how tests recognise a view that was not computed.
		View_t view{Vector(-1.0f, -2.0f, -3.0f), QAngle(-4.0f, -5.0f, -6.0f), -7.0f};
		GetQDTVCamera().CalcView(view.m_vecOrigin, view.m_angAngles, view.m_flFOV);
		return view;
	}
	// A living player at the index, standing at the origin with its eyes 64 up.
	C_BasePlayer *Player(int nIndex, const Vector &origin = Vector(0.0f, 0.0f, 0.0f), float flYaw = 0.0f)
	{
		auto *pPlayer = Networked<C_BasePlayer>(nIndex);
		pPlayer->SetLocalOrigin(origin);
		pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
		pPlayer->pl.v_angle = QAngle(0.0f, flYaw, 0.0f);
		// Differs from the 90 of the fixed shot and from the -7 of an untouched view, so a result
		// of 80 can only have come from a player.
		pPlayer->m_Local.m_iFOV = 80;
		return pPlayer;
	}

	CListenerGameEvents m_Events;
	IGameEventManager *m_pSavedEvents = nullptr;
	IGameEventManager *m_pSavedCameraEvents = nullptr;
};

TEST_F(QDTVCameraTest, InitListensClientSideAndResetTakesTheChaseSettingsFromTheVariables)
{
	ASSERT_EQ(m_Events.m_Listeners.size(), 1u);
	EXPECT_EQ(m_Events.m_Listeners.front().first, &GetQDTVCamera());
	EXPECT_FALSE(m_Events.m_Listeners.front().second) << "a client-side listener";
	GetQDTVCamera().RemoveListener();
	EXPECT_TRUE(m_Events.m_Listeners.empty());
	// Registers again after the removal, as the events fired below must reach the camera.
	GetQDTVCamera().Init();

	// Set after the last Init and not named in the event, so the 50 and 10 found in the view show
	// that the chase shot takes the variables' current values.
	const CScopedConVar fov("qdtv_cam_fov", "70");
	const CScopedConVar distance("qdtv_cam_distance", "50");
	const CScopedConVar offset("qdtv_cam_offset", "10");
	Player(2, Vector(0.0f, 0.0f, 0.0f), 0.0f);
	Fire("qdtv_chase1", {{"target", "2"}});
	EXPECT_EQ(GetQDTVCamera().GetMode(), SPECTATE_FOLLOW);
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 2);
	const View_t view = CalcView();
	// Yaw 0 looks along +x, so 50 units behind a target at the origin is x = -50.
	EXPECT_NEAR(view.m_vecOrigin.x, -50.0f, 0.01f) << "50 behind the target";
	EXPECT_NEAR(view.m_vecOrigin.z, 10.0f, 0.01f) << "at the offset's height";
	EXPECT_EQ(view.m_flFOV, -7.0f) << "the chase view leaves the field of view";

	// A new map resets the camera to the fixed spot with no target, and the field of view is taken
	// from its variable again.
	Fire("game_newmap", {{"mapname", "next"}});
	EXPECT_EQ(GetQDTVCamera().GetMode(), SPECTATE_FIXED_SPOT);
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 0);
	EXPECT_EQ(CalcView().m_flFOV, 70.0f) << "the fixed view shows the variable's field of view";
}

TEST_F(QDTVCameraTest, EventsOutsideRelayTVPlaybackChangeNothing)
{
	m_EngineClient.m_bWatchingRelayTV = false;
	// The event is delivered, since the camera is still a listener; it is the camera that drops
	// it.
	Fire("qdtv_chase1", {{"target", "3"}});
	Fire("qdtv_cameraman", {{"index", "3"}, {"mode", "1"}});
	EXPECT_EQ(GetQDTVCamera().GetMode(), SPECTATE_FIXED_SPOT);
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 0);
	EXPECT_EQ(GetQDTVCamera().GetCameraman(), 0);

	m_EngineClient.m_bWatchingRelayTV = true;
	Fire("qdtv_chase1", {{"target", "3"}});
	EXPECT_EQ(GetQDTVCamera().GetMode(), SPECTATE_FOLLOW);
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 3);
	Fire("player_death", {{"userid", "3"}});
	EXPECT_EQ(GetQDTVCamera().GetMode(), SPECTATE_FOLLOW) << "another event is ignored";
}

TEST_F(QDTVCameraTest, TheCameramanShotRoamsWithOrWithoutACameraman)
{
	// The local player's position, yaw and field of view all differ from the cameraman's, so each
	// view below shows whose eyes it came from.
	C_BasePlayer *pLocal = MakeLocalPlayer();
	pLocal->SetLocalOrigin(Vector(5.0f, 6.0f, 0.0f));
	pLocal->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	pLocal->pl.v_angle = QAngle(0.0f, 30.0f, 0.0f);
	pLocal->m_Local.m_iFOV = 70;
	pLocal->m_iObserverMode = SPECTATE_FREE;
	C_BasePlayer *pCameraman = Player(3, Vector(100.0f, 0.0f, 0.0f), 45.0f);

	Fire("qdtv_cameraman", {{"index", "3"}, {"mode", "1"}});
	EXPECT_EQ(GetQDTVCamera().GetMode(), SPECTATE_FREE);
	EXPECT_EQ(GetQDTVCamera().GetCameraman(), 3);
	View_t view = CalcView();
	EXPECT_EQ(view.m_vecOrigin, Vector(100.0f, 0.0f, 64.0f)) << "the cameraman's own eyes";
	EXPECT_NEAR(view.m_angAngles.y, 45.0f, 0.01f);
	EXPECT_EQ(view.m_flFOV, 80.0f);

	// Mode 0 clears the cameraman even though the event names index 3, and the roaming view then
	// falls back on the local player.
	Fire("qdtv_cameraman", {{"index", "3"}, {"mode", "0"}});
	EXPECT_EQ(GetQDTVCamera().GetMode(), SPECTATE_FREE);
	EXPECT_EQ(GetQDTVCamera().GetCameraman(), 0);
	view = CalcView();
	EXPECT_EQ(view.m_vecOrigin, Vector(5.0f, 6.0f, 64.0f)) << "roaming from the local player";
	EXPECT_NEAR(view.m_angAngles.y, 30.0f, 0.01f);
	EXPECT_EQ(view.m_flFOV, 70.0f);

	pCameraman->Release();
	// The index is taken although nobody is there. The view then stays untouched and does not fall
	// back on the local player.
	Fire("qdtv_cameraman", {{"index", "3"}, {"mode", "1"}});
	view = CalcView();
	EXPECT_EQ(view.m_vecOrigin, Vector(-1.0f, -2.0f, -3.0f)) << "a cameraman who is gone changes nothing";
	EXPECT_EQ(view.m_flFOV, -7.0f);
}

TEST_F(QDTVCameraTest, TheFixedShotShowsItsAnglesFirstThenFacesItsTarget)
{
	// Level with the camera and equally far along x and y, so facing it means pitch 0 and yaw 45.
	// The pitch shows that the camera aims at the target's origin, not at its eyes 64 higher.
	Player(2, Vector(100.0f, 100.0f, 0.0f));
	Fire("qdtv_fixed",
		 {{"posx", "0"}, {"posy", "0"}, {"posz", "0"}, {"anglea", "10"}, {"angleb", "20"}, {"target", "2"}});
	View_t view = CalcView();
	EXPECT_EQ(view.m_vecOrigin, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(view.m_angAngles, QAngle(10.0f, 20.0f, 0.0f)) << "the first frame shows the shot's angles";
	EXPECT_EQ(view.m_flFOV, 90.0f);
	view = CalcView();
	EXPECT_NEAR(view.m_angAngles.x, 0.0f, 0.01f);
	EXPECT_NEAR(view.m_angAngles.y, 45.0f, 0.01f) << "then it faces the target";

	// Keys left out read as 0, which gives the position 7, 0, 0 and no target.
	Fire("qdtv_fixed", {{"posx", "7"}, {"anglea", "10"}, {"angleb", "20"}});
	// Uses up the first frame, which shows the shot's own angles in any case; only the second can
	// prove that they are kept.
	CalcView();
	view = CalcView();
	EXPECT_EQ(view.m_vecOrigin, Vector(7.0f, 0.0f, 0.0f));
	EXPECT_EQ(view.m_angAngles, QAngle(10.0f, 20.0f, 0.0f)) << "without a target it keeps its angles";
}

TEST_F(QDTVCameraTest, InEyeLooksThroughAPlayerAtItsStandingOrDuckedEyeHeight)
{
	C_BasePlayer *pTarget = Player(2, Vector(10.0f, 20.0f, 30.0f), 60.0f);
	Fire("qdtv_chase1", {{"target", "2"}});
	// The chase event supplies the target but selects the follow mode, so the in-eye mode is set
	// by hand afterwards and keeps that target.
	GetQDTVCamera().SetMode(SPECTATE_FIRST_PERSON);
	View_t view = CalcView();
	// The origin's 30 plus the view offset of 64.
	EXPECT_EQ(view.m_vecOrigin, Vector(10.0f, 20.0f, 94.0f));
	EXPECT_NEAR(view.m_angAngles.y, 60.0f, 0.01f);
	EXPECT_EQ(view.m_flFOV, 80.0f);

	pTarget->AddFlag(PLAYER_FL_DUCKING);
	// Ducking puts the eyes 28 above the origin instead of 64, so 30 + 28 = 58, although the
	// player's view offset was not changed.
	EXPECT_EQ(CalcView().m_vecOrigin, Vector(10.0f, 20.0f, 58.0f)) << "the ducked eye height";

	// An entity that is no player has no view to borrow, so the outputs stay as they were.
	auto *pThing = Networked<C_BaseEntity>(3);
	Fire("qdtv_chase1", {{"target", "3"}});
	GetQDTVCamera().SetMode(SPECTATE_FIRST_PERSON);
	view = CalcView();
	EXPECT_EQ(view.m_vecOrigin, Vector(-1.0f, -2.0f, -3.0f)) << "no eyes to look through";
	pThing->Release();
}

TEST_F(QDTVCameraTest, TheFloorPullsTheChaseCameraInThenItDriftsBackAt32UnitsASecond)
{
	C_BasePlayer *pTarget = Player(2);
	// Looking straight up puts the camera below the aim point, 64 above the floor.
	Fire("qdtv_chase1", {{"target", "2"}, {"theta", "-90"}, {"distance", "96"}, {"offset", "64"}});
	// At 32 units a second a frame of 0.1 s lets the camera drift out by 3.2 units.
	m_Globals.m_flFrameTime = 0.1f;
	View_t view = CalcView();
	// The full distance would put the camera at 64 - 96 = -32, under the floor. It stops at 6,
	// which leaves a distance of 58 for the drift to start from.
	EXPECT_NEAR(view.m_vecOrigin.z, 6.0f, 0.01f) << "the camera box stops on the floor";

	// Far above the floor nothing blocks the camera any more, so only the drift limits its
	// distance.
	pTarget->SetLocalOrigin(Vector(0.0f, 0.0f, 500.0f));
	std::vector<float> heights;
	// From 58 to 96 is 38 units, or 12 steps of 3.2 with the last one cut short. Fourteen frames
	// therefore run past the end and show that the distance stays there.
	for (int nFrame = 0; nFrame < 14; ++nFrame)
		heights.push_back(CalcView().m_vecOrigin.z);
	EXPECT_NEAR(heights[0], 564.0f - 61.2f, 0.01f) << "58 units plus 3.2";
	EXPECT_NEAR(heights[1], 564.0f - 64.4f, 0.01f);
	EXPECT_NEAR(heights.back(), 564.0f - 96.0f, 0.01f) << "no farther than the chase distance";
}

TEST_F(QDTVCameraTest, InertiaSetsTheShareOfTheTurnMadeEachFrame)
{
	Player(2, Vector(0.0f, 0.0f, 0.0f), 90.0f);
	// Inertia is a percentage of the remaining turn. At 10 the first frame turns 9 of 90 degrees,
	// and the second adds a tenth of the 81 left, giving 17.1.
	struct Case_t
	{
		const char *m_pszInertia;
		float m_flFirstYaw;
		float m_flSecondYaw;
	} const cases[] = {
		{"100", 90.0f, 90.0f},
		{"10", 9.0f, 17.1f},
		{"250", 90.0f, 90.0f}, // held at the whole turn, never past it
	};
	for (const Case_t &test : cases)
	{
		SCOPED_TRACE(test.m_pszInertia);
		// Brings the camera's own angles back to yaw 0, without which a row would start from where
		// the last one ended.
		GetQDTVCamera().Init();
		Fire("qdtv_chase1", {{"target", "2"}, {"inertia", test.m_pszInertia}});
		EXPECT_NEAR(CalcView().m_angAngles.y, test.m_flFirstYaw, 0.01f);
		EXPECT_NEAR(CalcView().m_angAngles.y, test.m_flSecondYaw, 0.01f);
	}
}

TEST_F(QDTVCameraTest, ChaseSettingsThatAreNoNumberFallBackToTheVariables)
{
	Player(2);
	// These texts convert to values that are not finite. Used as they are they would spoil the
	// camera's position, so each setting falls back, here to a distance of 96 and an offset of 64.
	Fire("qdtv_chase1", {{"target", "2"}, {"distance", "nan"}, {"offset", "inf"}, {"inertia", "-nan"}});
	const View_t view = CalcView();
	EXPECT_NEAR(view.m_vecOrigin.x, -96.0f, 0.01f);
	EXPECT_NEAR(view.m_vecOrigin.z, 64.0f, 0.01f);
}

TEST_F(QDTVCameraTest, TheTwoTargetChaseShotChangesNothing)
{
	Player(2);
	Player(3, Vector(50.0f, 0.0f, 0.0f));
	// The event does set the follow mode and makes the first target the primary one; it is the
	// view that is left untouched.
	Fire("qdtv_chase2", {{"target1", "2"}, {"target2", "3"}});
	EXPECT_EQ(GetQDTVCamera().GetMode(), SPECTATE_FOLLOW);
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 2);
	EXPECT_EQ(CalcView().m_vecOrigin, Vector(-1.0f, -2.0f, -3.0f));
}

TEST_F(QDTVCameraTest, SpecNextPlayerWalksToTheNextWatchablePlayerAndWraps)
{
	Player(2);
	C_BasePlayer *pThree = Player(3);
	C_BasePlayer *pFour = Player(4);
	// A life state of 2 counts as dead here, which makes a player unwatchable unless it is on team
	// 1, as player 4 is.
	pThree->m_lifeState = 2;
	pFour->m_lifeState = 2;
	pFour->m_iTeamNum = 1;
	Fire("qdtv_chase1", {{"target", "2"}});

	GetQDTVCamera().SpecNextPlayer(false);
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 4) << "past the dead player to the spectator";
	GetQDTVCamera().SpecNextPlayer(false);
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 2) << "over the end, past the empty slot 1";
	GetQDTVCamera().SpecNextPlayer(true);
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 4) << "backwards over the start";

	// Off the spectators' team, the dead player 4 can't be watched either, so the walk from 4
	// wraps past the empty slot 1 to 2.
	pFour->m_iTeamNum = 0;
	GetQDTVCamera().SpecNextPlayer(false);
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 2);
	for (const bool bBackwards : {false, true})
	{
		// With nobody else to watch, the walk comes round to its starting slot and must end there
		// in both directions.
		GetQDTVCamera().SpecNextPlayer(bBackwards);
		EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 2) << "alone, it stays";
	}
}

TEST_F(QDTVCameraTest, SpecNextPlayerWithoutPlayerSlotsDoesNothing)
{
	// No slots means no range to wrap within, so both directions must return at once and leave the
	// target at 0.
	m_Globals.m_nMaxClients = 0;
	GetQDTVCamera().SpecNextPlayer(true);
	GetQDTVCamera().SpecNextPlayer(false);
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 0);
}

TEST_F(QDTVCameraTest, SpecNamedPlayerTakesTheFirstWatchablePlayerOfTheNameInAnyCase)
{
	// Index 30 lies beyond the four player slots, so the resource entity can't be taken for a
	// player.
	auto *pResource = Networked<C_PlayerResource>(30);
	for (const int nIndex : {2, 3, 4})
	{
		Player(nIndex);
		pResource->m_bConnected[nIndex] = true;
		// Slots 2 and 3 share a name, so the choice between them rests on who can be watched.
		// Names come from the engine's player info, not from the player entities.
		std::strcpy(m_EngineClient.m_PlayerInfo[nIndex].m_szName, nIndex == 4 ? "Mira" : "Bram");
	}
	static_cast<C_BasePlayer *>(ClientEntityList().GetBaseEntity(2))->m_lifeState = 2;

	GetQDTVCamera().SpecNamedPlayer("bRAM");
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 3) << "the dead Bram of slot 2 is passed over";
	GetQDTVCamera().SpecNamedPlayer("MIRA");
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 4);
	GetQDTVCamera().SpecNamedPlayer("Nobody");
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 4) << "an unknown name changes nothing";
}

TEST_F(QDTVCameraTest, TheViewRendererTakesItsViewFromTheCameraDuringRelayTVPlayback)
{
	// The main view is global state that SetUpView changes, so both the current and the previous
	// one are kept for putting back.
	const Vector savedPrevOrigin = PrevMainViewOrigin();
	const QAngle savedPrevAngles = PrevMainViewAngles();
	const Vector savedOrigin = MainViewOrigin();
	const QAngle savedAngles = MainViewAngles();
	C_BasePlayer *pLocal = MakeLocalPlayer();
	pLocal->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	Fire("qdtv_fixed", {{"posx", "300"}, {"posy", "200"}, {"posz", "100"}, {"anglea", "5"}, {"angleb", "6"}});
	ViewRender().SetUpView();
	EXPECT_EQ(ViewRender().GetViewSetup().origin, Vector(300.0f, 200.0f, 100.0f));
	EXPECT_EQ(ViewRender().GetViewSetup().angles, QAngle(5.0f, 6.0f, 0.0f));

	m_EngineClient.m_bWatchingRelayTV = false;
	// The same renderer, with only the playback flag changed: the fixed shot is still set in the
	// camera but no longer used.
	ViewRender().SetUpView();
	EXPECT_EQ(ViewRender().GetViewSetup().origin, Vector(0.0f, 0.0f, 64.0f)) << "otherwise the local player's eyes";
	// Setting a view moves the current one into the previous place, so the saved previous view
	// goes in first and the saved current view second.
	SetMainView(savedPrevOrigin, savedPrevAngles);
	SetMainView(savedOrigin, savedAngles);
	// The renderer forgets the view, as at a level start, for the tests that follow.
	ViewRender().LevelInit();
}
} // namespace
