// Point cameras and camera links: the camera's table, its on and off states
// and what they allow, its field-of-view changes over time, the camera list,
// links that find their camera and monitor by name, and the per-frame choice of
// the cameras a player's visible monitors show.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/infocameralink.h"
#include "dlls/effects/pointcamera.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/servergameclients.h"
#include "dlls/player/baseplayer.h"
#include "support/datadesclayout.h"
#include "support/sendtablelayout.h"

#include <algorithm>
#include <gtest/gtest.h>

// The layout test compares this table directly instead of looking it up by class name.
extern SendPropTable DT_PointCamera;

namespace
{
// The helpers drive a camera without the level's event and think scheduling: Fire calls an input's
// handler directly, and RunFOVChange steps the think in a loop while the clock stands still.
class PointCameraTest : public EntityTest
{
protected:
	CPointCamera *Camera(const char *pszName, const char *pszSpawnFlags = "0")
	{
		auto *pCamera = static_cast<CPointCamera *>(Create("point_camera", pszName));
		EXPECT_NE(pCamera, nullptr);
		// The keys are set before the spawn, which reads the flags: "1" makes a camera that starts
		// off, "0" one that starts on. A view of 90 degrees is the starting point for the changes
		// tested below.
		pCamera->KeyValue("spawnflags", pszSpawnFlags);
		pCamera->KeyValue("FOV", "90");
		DispatchSpawn(pCamera);
		return pCamera;
	}
	static void Fire(CBaseEntity *pEntity, void (CPointCamera::*pfnInput)(inputparams_t &), const char *pszText = "")
	{
		// The handler is called through a member pointer, with no lookup by input name, so the
		// entity passed in must really be a CPointCamera.
		inputparams_t params{};
		params.value.SetString(AllocPooledString(pszText));
		(static_cast<CPointCamera *>(pEntity)->*pfnInput)(params);
	}
	// Runs the field-of-view think until it stops; the number of runs.
	static int RunFOVChange(CPointCamera *pCamera)
	{
		int nRuns = 0;
		// The think clears its own pointer when the change is over, which ends the loop. The cap
		// of 1000 keeps a change that never ends from hanging the test; the count then fails the
		// comparison.
		while (pCamera->m_pfnThink && nRuns < 1000)
		{
			pCamera->ChangeFOVThink();
			++nRuns;
		}
		return nRuns;
	}
};
} // namespace

TEST(PointCameraRegistration, TheTableSendsTheViewTheFogAndTheState)
{
	// A row holds the name, type, bit count and flags. The floats travel as whole 32-bit values
	// without scaling, and the yes-or-no states as one unsigned bit.
	constexpr SendPropCase props[] = {
		{"baseclass", SENDPROP_DATATABLE, 0, 0},
		{"m_FOV", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_Resolution", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_bFogEnable", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
		{"m_FogColor", SENDPROP_INT, 32, SENDFLAG_UNSIGNED},
		{"m_flFogStart", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_flFogEnd", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_bActive", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
		{"m_bUseScreenAspectRatio", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
	};
	ExpectSendTableLayout(DT_PointCamera, "DT_PointCamera", props);
	EXPECT_STREQ(CPointCamera::GetServerClassStatic()->m_pNetworkName, "CPointCamera");
}

TEST(PointCameraRegistration, TheCameraAndTheLinkSaveTheirFieldsUnderTheirKeys)
{
	// The last column is the key a map may set. A null there marks a field that is saved but has
	// no key: the change in progress and the on and active states.
	constexpr DataDescFieldCase cameraFields[] = {
		{"m_TargetFOV", FIELD_FLOAT, nullptr},
		{"m_DegreesPerSecond", FIELD_FLOAT, nullptr},
		{"m_FOV", FIELD_FLOAT, "FOV"},
		{"m_Resolution", FIELD_FLOAT, "resolution"},
		{"m_bFogEnable", FIELD_BOOLEAN, "fogEnable"},
		{"m_FogColor", FIELD_COLOR32, "fogColor"},
		{"m_flFogStart", FIELD_FLOAT, "fogStart"},
		{"m_flFogEnd", FIELD_FLOAT, "fogEnd"},
		{"m_bActive", FIELD_BOOLEAN, nullptr},
		{"m_bUseScreenAspectRatio", FIELD_BOOLEAN, "UseScreenAspectRatio"},
		{"m_bIsOn", FIELD_BOOLEAN, nullptr},
	};
	ExpectDataDescFields(CPointCamera::m_DataMap, "CPointCamera", &CBaseEntity::m_DataMap, cameraFields);
	for (const char *pszInput : {"ChangeFOV", "SetOnAndTurnOthersOff", "SetOn", "SetOff"})
		EXPECT_NE(FindInputEntry(&CPointCamera::m_DataMap, pszInput), nullptr) << pszInput;
	// A function's address means nothing in another run of the program, so the think must be found
	// by name for a saved change to go on after a load.
	EXPECT_NE(FindFunctionByName(&CPointCamera::m_DataMap, "CPointCameraChangeFOVThink"), nullptr);

	// Only the camera's name is a field of the link's own. The handles have no key, as they are
	// looked up from names or set by code.
	constexpr DataDescFieldCase linkFields[] = {
		{"m_strPointCamera", FIELD_STRING, "PointCamera"},
		{"m_hCamera", FIELD_EHANDLE, nullptr},
		{"m_hTargetEntity", FIELD_EHANDLE, nullptr},
	};
	ExpectDataDescFields(CInfoCameraLink::m_DataMap, "CInfoCameraLink", &CLogicalEntity::m_DataMap, linkFields);
	EXPECT_NE(FindInputEntry(&CInfoCameraLink::m_DataMap, "SetCamera"), nullptr);
}

TEST_F(PointCameraTest, ACameraThatStartsOffCannotBeActivatedUntilSetOn)
{
	CPointCamera *pCamera = Camera("cam", "1");
	EXPECT_FALSE(pCamera->m_bIsOn);
	// Being on is the permission and being active is the use of it: SetActive(true) has no effect
	// while m_bIsOn is false.
	pCamera->SetActive(true);
	EXPECT_FALSE(pCamera->IsActive());
	// The mask leaves only the two opposite answers, so other state bits cannot upset the
	// comparison.
	EXPECT_EQ(pCamera->UpdateTransmitState() & (EDICTSTATE_ALWAYS | EDICTSTATE_DONTSEND), EDICTSTATE_DONTSEND);

	Fire(pCamera, &CPointCamera::InputSetOn);
	EXPECT_FALSE(pCamera->IsActive()) << "activation comes from a visible monitor";
	pCamera->SetActive(true);
	EXPECT_TRUE(pCamera->IsActive());
	EXPECT_EQ(pCamera->UpdateTransmitState() & (EDICTSTATE_ALWAYS | EDICTSTATE_DONTSEND), EDICTSTATE_ALWAYS);

	// Turning off clears both states at once, so the camera does not stay active until the next
	// set-up.
	Fire(pCamera, &CPointCamera::InputSetOff);
	EXPECT_FALSE(pCamera->m_bIsOn);
	EXPECT_FALSE(pCamera->IsActive());
}

TEST_F(PointCameraTest, SetOnAndTurnOthersOffLeavesOnlyThisCameraOn)
{
	CPointCamera *pFirst = Camera("first");
	CPointCamera *pSecond = Camera("second");
	// Both cameras are made active first, so that the input has something to clear on the one that
	// calls it as well as on the other.
	pFirst->SetActive(true);
	pSecond->SetActive(true);
	Fire(pSecond, &CPointCamera::InputSetOnAndTurnOthersOff);
	EXPECT_FALSE(pFirst->m_bIsOn);
	EXPECT_FALSE(pFirst->IsActive());
	EXPECT_TRUE(pSecond->m_bIsOn);
	EXPECT_FALSE(pSecond->IsActive()) << "this camera too waits for a visible monitor";
}

// The run counts show a step of 0.05 s. From 90 to 60 in one second is -30 degrees a second, or
// 1.5 degrees a run and 20 runs; in half a second it is 3 degrees a run and 10 runs. From 90 to
// 120 in two seconds is 15 degrees a second, or 0.75 a run and 40 runs.
TEST_F(PointCameraTest, ChangeFOVStepsTowardsItsTargetOverTheDuration)
{
	struct Case
	{
		const char *pszText;
		float flTarget;
		int nRuns;
	} cases[] = {
		{"60", 60.0f, 20},     // one second by default, -30 degrees a second
		{"60 0.5", 60.0f, 10}, // half a second
		{"120 2", 120.0f, 40}, // upwards
		{"", 90.0f, 1},        // no target: stays and stops at once
		{"60 0", 60.0f, 1},    // no time: there on the first step
	};
	CPointCamera *pCamera = Camera("cam");
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszText);
		// The case before left the view at its own target, so the start is put back to 90 to keep
		// the run counts comparable.
		pCamera->m_FOV = 90.0f;
		Fire(pCamera, &CPointCamera::InputChangeFOV, c.pszText);
		EXPECT_EQ(RunFOVChange(pCamera), c.nRuns);
		EXPECT_FLOAT_EQ(pCamera->m_FOV, c.flTarget);
	}
}

// Text that parses to no finite number is settled inside the input itself, with no think at all.
// That differs from an empty text or a duration of 0, which take one run to stop.
TEST_F(PointCameraTest, ChangeFOVWithATargetOrDurationThatIsNoNumberIsDoneAtOnce)
{
	struct Case
	{
		const char *pszText;
		float flFOV;
	} cases[] = {
		{"nan", 90.0f},     // no target: the view stays
		{"inf", 90.0f},
		{"-inf 2", 90.0f},
		{"60 nan", 60.0f},  // no duration: there at once
		{"60 inf", 60.0f},
		{"1e39 1", 90.0f},  // past the largest float
	};
	CPointCamera *pCamera = Camera("cam");
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszText);
		pCamera->m_FOV = 90.0f;
		// A valid change to 120 degrees is started first, so that a think is pending. Without it,
		// zero runs would not show that the second input ends the change in progress.
		Fire(pCamera, &CPointCamera::InputChangeFOV, "120 2");
		Fire(pCamera, &CPointCamera::InputChangeFOV, c.pszText);
		EXPECT_EQ(RunFOVChange(pCamera), 0) << "the change in progress ends too";
		EXPECT_FLOAT_EQ(pCamera->m_FOV, c.flFOV);
	}
}

TEST_F(PointCameraTest, TheCameraListHoldsTheNewestFirstAndForgetsARemovedCamera)
{
	CPointCamera *pOld = Camera("old");
	CPointCamera *pNew = Camera("new");
	EXPECT_EQ(GetFirstPointCamera(), pNew);
	// The cameras are linked through their own m_pNext, with the last one created at the head.
	EXPECT_EQ(pNew->m_pNext, pOld);
	// Removal must take the camera out of the chain at once, or the head would still point at a
	// deleted entity.
	UTIL_RemoveImmediate(pNew);
	EXPECT_EQ(GetFirstPointCamera(), pOld);
}

TEST_F(PointCameraTest, ALinkFindsItsCameraAndMonitorByNameAndLeavesTheListWhenRemoved)
{
	CPointCamera *pCamera = Camera("cam");
	// The link finds its monitor by name only, so an entity of another kind, not even spawned,
	// will do for one.
	CBaseEntity *pMonitor = Create("point_camera", "monitor");
	auto *pLink = static_cast<CInfoCameraLink *>(Create("info_camera_link"));
	ASSERT_NE(pLink, nullptr);
	pLink->KeyValue("PointCamera", "cam");
	pLink->KeyValue("target", "monitor");
	DispatchSpawn(pLink);
	// Both targets exist before this point, and the handles are checked only after the spawn and
	// the activation.
	pLink->Activate();
	EXPECT_EQ(pLink->m_hCamera.Get(), pCamera);
	EXPECT_EQ(pLink->m_hTargetEntity.Get(), pMonitor);

	inputparams_t params{};
	params.value.SetString(AllocPooledString("nothing"));
	// An unknown name empties the handle but leaves m_strPointCamera as the map set it, so that
	// string does not tell which camera is in use.
	pLink->InputSetCamera(params);
	EXPECT_EQ(pLink->m_hCamera.Get(), nullptr) << "a name that is no camera leaves the link without one";
	EXPECT_STREQ(STRING(pLink->m_strPointCamera), "cam");

	// Links made by code get the two entities directly and need no names.
	CInfoCameraLink *pMade = CreateCameraLink(pMonitor, pCamera);
	ASSERT_NE(pMade, nullptr);
	EXPECT_EQ(pMade->m_hCamera.Get(), pCamera);
	// This is a reference to the live list and not a copy, so the count after the removal sees the
	// change.
	const std::vector<CInfoCameraLink *> &links = CameraLinks();
	ASSERT_GE(links.size(), 2u);
	// Indices counted from the end hold even if other links stand earlier in the list.
	EXPECT_EQ(links[links.size() - 2], pLink);
	EXPECT_EQ(links.back(), pMade) << "oldest first";
	UTIL_RemoveImmediate(pLink);
	EXPECT_EQ(std::count(links.begin(), links.end(), pLink), 0);
}

namespace
{
// A level cluster seen by nothing, and one seen everywhere.
constexpr unsigned char NOTHING_SEEN[4] = {};
constexpr unsigned char ALL_SEEN[4] = {0xFF, 0xFF, 0xFF, 0xFF};

// Runs the chosen path from end to end: a visible monitor leads through its link to a camera,
// which becomes active, is sent and adds its position to the player's visibility. RunFrame stands
// for one set-up of that visibility, and the tests read the outcome from the camera and from the
// returned value.
class CameraVisibilityTest : public PointCameraTest
{
protected:
	void SetUp() override
	{
		PointCameraTest::SetUp();
		// The entities are given no position, so the area at the origin is the one the monitors
		// stand in.
		m_nArea = EngineServer().GetArea(Vector(0.0f, 0.0f, 0.0f));
	}
	// A networked entity standing in for the monitor that shows the camera.
	CBaseEntity *Monitor(const char *pszName = "monitor") { return Create("func_wall", pszName); }
	// One frame's set-up; whether the camera's position was added to the visibility being built.
	bool RunFrame(const unsigned char *pPVS, int nArea)
	{
		// Two sets are in play: pPVS decides which monitors are seen, while this empty one
		// collects what the set-up adds. They are kept apart so that ALL_SEEN cannot pass for an
		// added camera.
		unsigned char built[sizeof(ALL_SEEN)] = {};
		EngineServer().ResetPVS(built, sizeof(built));
		ActivateVisibleCameras(nullptr, nArea, pPVS, sizeof(ALL_SEEN));
		return built[0] != 0;
	}
	bool RunVisibleFrame() { return RunFrame(ALL_SEEN, m_nArea); }
	static bool IsSent(CPointCamera *pCamera)
	{
		// Asks the camera for a new decision at the time of the call, so a change made by an input
		// shows without another set-up.
		return (pCamera->UpdateTransmitState() & EDICTSTATE_ALWAYS) != 0;
	}

	int m_nArea = 0;
};
} // namespace

TEST_F(CameraVisibilityTest, OnlyAMonitorThePlayerCanSeeActivatesItsCamera)
{
	const struct
	{
		const char *pszCase;
		bool bHidden;
		bool bSeen;
		bool bAreaConnected;
		bool bCamera;
		bool bActive;
	} cases[] = {
		{"drawn, seen, connected", false, true, true, true, true},
		{"hidden by the no-draw bit", true, true, true, true, false},
		{"outside the visibility set", false, false, true, true, false},
		{"in an area not connected to the player's", false, true, false, true, false},
		{"a link without a camera", false, true, true, false, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.pszCase);
		CPointCamera *pCamera = Camera("cam");
		CBaseEntity *pMonitor = Monitor();
		ASSERT_NE(pMonitor, nullptr);
		if (c.bHidden)
			pMonitor->AddEffects(EF_HIDDEN);
		ASSERT_NE(CreateCameraLink(pMonitor, c.bCamera ? pCamera : nullptr), nullptr);
		// One past the monitor's own area serves as the area that is not connected to it.
		const bool bAdded = RunFrame(c.bSeen ? ALL_SEEN : NOTHING_SEEN, c.bAreaConnected ? m_nArea : m_nArea + 1);
		EXPECT_EQ(pCamera->IsActive(), c.bActive);
		EXPECT_EQ(IsSent(pCamera), c.bActive);
		EXPECT_EQ(bAdded, c.bActive) << "only an active camera's position joins the player's visibility";
		// Removes the monitors and links as well as the cameras, so that no link of this row can
		// activate anything in the next.
		gEntList.Clear();
	}
}

TEST_F(CameraVisibilityTest, ACameraThatStartsOffIsNeverSentUntilSetOnAndAVisibleMonitor)
{
	CPointCamera *pCamera = Camera("cam", "1");
	CBaseEntity *pMonitor = Monitor();
	ASSERT_NE(CreateCameraLink(pMonitor, pCamera), nullptr);
	RunVisibleFrame();
	EXPECT_FALSE(IsSent(pCamera)) << "off, though its monitor is seen";

	Fire(pCamera, &CPointCamera::InputSetOn);
	EXPECT_FALSE(IsSent(pCamera)) << "on, but activity comes with the next set-up";
	EXPECT_TRUE(RunVisibleFrame());
	EXPECT_TRUE(IsSent(pCamera));

	pMonitor->AddEffects(EF_HIDDEN);
	RunVisibleFrame();
	EXPECT_FALSE(IsSent(pCamera)) << "activity is recomputed every frame";
	pMonitor->RemoveEffects(EF_HIDDEN);

	// A second pair shows that several cameras can be active in the same frame, one for each
	// visible monitor.
	CPointCamera *pOther = Camera("other");
	ASSERT_NE(CreateCameraLink(Monitor("second"), pOther), nullptr);
	RunVisibleFrame();
	EXPECT_TRUE(IsSent(pCamera));
	EXPECT_TRUE(IsSent(pOther));
	// The calling camera stays on but loses its activity, so for the moment neither is sent. The
	// next set-up brings back only pOther: the first camera's monitor is still visible, but the
	// camera is off.
	Fire(pOther, &CPointCamera::InputSetOnAndTurnOthersOff);
	EXPECT_FALSE(IsSent(pCamera)) << "turned off at once";
	EXPECT_FALSE(IsSent(pOther));
	RunVisibleFrame();
	EXPECT_FALSE(IsSent(pCamera));
	EXPECT_TRUE(IsSent(pOther));
}

TEST_F(CameraVisibilityTest, RemovingAMonitorRemovesItsLinksOnTheNextSetUp)
{
	CPointCamera *pCamera = Camera("cam");
	CBaseEntity *pMonitor = Monitor();
	CBaseEntity *pKept = Monitor("kept");
	CInfoCameraLink *pFirst = CreateCameraLink(pMonitor, pCamera);
	CInfoCameraLink *pSecond = CreateCameraLink(pMonitor, pCamera);
	CInfoCameraLink *pOther = CreateCameraLink(pKept, nullptr);
	ASSERT_TRUE(pFirst && pSecond && pOther);
	// The links are not told of the removal. They find their monitor gone only when the next
	// set-up goes through them, which is why none is marked yet.
	UTIL_RemoveImmediate(pMonitor);
	EXPECT_FALSE(pFirst->IsMarkedForDeletion());

	RunVisibleFrame();
	EXPECT_TRUE(pFirst->IsMarkedForDeletion());
	EXPECT_TRUE(pSecond->IsMarkedForDeletion());
	EXPECT_FALSE(pOther->IsMarkedForDeletion());
	EXPECT_FALSE(pCamera->IsActive());
	// The marked links are still in the list during this second set-up, which has to cope with
	// them. They leave it when the delete list is cleaned up.
	RunVisibleFrame();
	gEntList.CleanupDeleteList();
	EXPECT_EQ(CameraLinks(), (std::vector<CInfoCameraLink *>{pOther}));
}

TEST_F(CameraVisibilityTest, TheGamesPlayerActivatesCamerasWhenItsVisibilityIsSetUp)
{
	// The globals and the engine keep separate client limits, and both are set before the client
	// connects.
	m_Globals.m_nMaxClients = 1;
	EngineServer().SetMaxClients(1);
	EngineServer().Clients().Connect("viewer", false);
	// The first client has edict 1, which is also the number used to disconnect it at the end.
	CBasePlayer *pPlayer = CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(1));
	ASSERT_NE(pPlayer, nullptr);
	CPointCamera *pCamera = Camera("cam");
	ASSERT_NE(CreateCameraLink(Monitor(), pCamera), nullptr);
	CServerGameClients clients;
	unsigned char pvs[32] = {};
	// Goes in through the game's client interface instead of calling ActivateVisibleCameras, so it
	// shows that a player's visibility set-up leads to the cameras.
	clients.ClientSetupVisibility(nullptr, pPlayer->edict(), pvs, sizeof(pvs));
	EXPECT_TRUE(IsSent(pCamera));
	EngineServer().Clients().Disconnect(1);
}
