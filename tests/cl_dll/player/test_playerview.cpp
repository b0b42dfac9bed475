// The local player's view: the chase camera against the world, the
// first-person observer, the smoothing of prediction errors and timed
// field-of-view changes.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/clientframework/util/fades.h"
#include "cl_dll/view/flashlighteffect.h"
#include "cl_dll/view/playerviewconvars.h"
#include "cl_dll/view/vieweffects.h"
#include "interfaces/flashlightstate.h"
#include "cl_dll/view/viewrender.h"
#include "game_shared/player/observermodes.h"

#include <string>
#include <vector>

namespace
{
using namespace clientsimtest;

// Puts the local player and a second player in a world, so a test can set fields on either one and
// read the resulting view through CalcView. The clock and the engine's view angles come from the
// base fixture as m_Globals and m_EngineClient.
class PlayerViewTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		MakeWorld();
		m_pPlayer = MakeLocalPlayer();
		m_pTarget = Networked<C_BasePlayer>(2);
	}

	struct View_t
	{
		Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
		QAngle m_angAngles{0.0f, 0.0f, 0.0f};
		float m_flFOV = 0.0f;
	};
	// Starts from a zeroed view, so an output the player leaves alone reads as 0. The two clip
	// distances are passed because the call needs them, then dropped.
	View_t CalcView()
	{
		View_t view;
		float zNear = 0.0f;
		float zFar = 0.0f;
		m_pPlayer->CalcView(view.m_vecOrigin, view.m_angAngles, zNear, zFar, view.m_flFOV);
		return view;
	}
	// Writes the observer fields directly, so a test can pair any mode with m_pTarget without
	// going through a mode change.
	void Watch(int mode)
	{
		m_pPlayer->m_iObserverMode = mode;
		m_pPlayer->m_hObserverTarget = m_pTarget;
	}

	C_BasePlayer *m_pPlayer = nullptr;
	C_BasePlayer *m_pTarget = nullptr;
};

TEST_F(PlayerViewTest, AFloorPullsTheChaseCameraInThenItRegrowsAt48UnitsASecond)
{
	Watch(SPECTATE_FOLLOW);
	// Looking straight up puts the camera below the target's eyes, 64 above the floor.
	m_EngineClient.m_angView = QAngle(-90.0f, 0.0f, 0.0f);
	// The eyes are at 64 and the camera backs straight down, so 90 units would end below the
	// floor. It stops at 6, and the stored distance drops at once to 64 - 6 = 58.
	m_pPlayer->m_flChaseDistance = 90.0f;
	m_Globals.m_flFrameTime = 0.1f;
	View_t view = CalcView();
	EXPECT_NEAR(view.m_vecOrigin.z, 6.0f, 0.01f) << "the camera box stops on the floor";
	EXPECT_NEAR(m_pPlayer->m_flChaseDistance, 58.0f, 0.01f);

	// Lifting the target takes the floor out of reach. Each frame then adds 48 * 0.1 = 4.8: 58,
	// 62.8, 67.6 and so on. The eighth step would give 96.4 and is held at 96.
	m_pTarget->SetLocalOrigin(Vector(0.0f, 0.0f, 500.0f));
	std::vector<float> distances;
	for (int frame = 0; frame < 10; ++frame)
	{
		CalcView();
		distances.push_back(m_pPlayer->m_flChaseDistance);
	}
	EXPECT_NEAR(distances[0], 62.8f, 0.01f);
	EXPECT_NEAR(distances[1], 67.6f, 0.01f);
	EXPECT_FLOAT_EQ(distances.back(), 96.0f) << "no farther than 96";
	view = CalcView();
	EXPECT_NEAR(view.m_vecOrigin.z, 500.0f + 64.0f - 96.0f, 0.01f);
}

namespace
{
// Something drawn away from where the entity stands, as a ragdoll is.
class CDrawnElsewhere : public C_BaseEntity
{
public:
	const Vector &GetDrawOrigin() override { return m_vecDrawn; }
	Vector m_vecDrawn{300.0f, 0.0f, 0.0f};
};
} // namespace

TEST_F(PlayerViewTest, TheChaseCameraTurnsAboutWhereItsTargetIsDrawn)
{
	auto *pDrawn = Networked<CDrawnElsewhere>(3);
	m_pPlayer->m_iObserverMode = SPECTATE_FOLLOW;
	m_pPlayer->m_hObserverTarget = pDrawn;
	// Zero angles look along +x, so the camera backs off along -x from the drawn origin: 300 - 96
	// = 204. The distance already stands at 96 and the frame time is 0, so no regrowth blurs the
	// result.
	m_EngineClient.m_angView = QAngle(0.0f, 0.0f, 0.0f);
	m_pPlayer->m_flChaseDistance = 96.0f;
	m_Globals.m_flFrameTime = 0.0f;
	const View_t view = CalcView();
	EXPECT_NEAR(view.m_vecOrigin.x, 300.0f - 96.0f, 0.01f) << "behind the drawn body";
	pDrawn->Release();
}

TEST_F(PlayerViewTest, AFirstPersonObserverLooksThroughALivingTargetElseChasesIt)
{
	Watch(SPECTATE_FIRST_PERSON);
	m_pTarget->SetLocalOrigin(Vector(100.0f, 0.0f, 200.0f));
	m_pTarget->pl.v_angle = QAngle(10.0f, 20.0f, 0.0f);
	m_pTarget->m_iHealth = 50;
	m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	// The kick belongs to the observer, the angles to the target: pitch 10 + 1 = 11. The engine's
	// view angles must end up at the same values as the returned view.
	m_pPlayer->m_Local.m_vecPunchAngle = Vector(1.0f, 0.0f, 0.0f);
	View_t view = CalcView();
	EXPECT_EQ(view.m_vecOrigin, Vector(100.0f, 0.0f, 264.0f));
	EXPECT_EQ(view.m_angAngles, QAngle(11.0f, 20.0f, 0.0f));
	EXPECT_EQ(m_EngineClient.m_angView, QAngle(11.0f, 20.0f, 0.0f));

	m_pTarget->m_iHealth = 0;
	// Starting from 0 means that a distance of 16 or more can have come only from this call, which
	// shows that a target without health is chased.
	m_pPlayer->m_flChaseDistance = 0.0f;
	CalcView();
	EXPECT_GE(m_pPlayer->m_flChaseDistance, 16.0f) << "the chase view placed its camera";
}

TEST_F(PlayerViewTest, DistanceFadesMeasureFromTheViewBeingRendered)
{
	Watch(SPECTATE_FIRST_PERSON);
	m_pTarget->SetLocalOrigin(Vector(5000.0f, 0.0f, 0.0f));
	m_pTarget->m_iHealth = 50;
	m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	C_BaseEntity *pProp = Networked(3);
	// The prop is 100 units from the watched player's eyes at (5000, 0, 64) but beyond the 1000
	// limit from the local player's own. The fade value therefore tells which eye was measured
	// from.
	pProp->SetAbsOrigin(Vector(5100.0f, 0.0f, 64.0f));
	EXPECT_EQ(ComputeDistanceFade(pProp, -1.0f, 1000.0f), 0) << "before the first frame: from the player's own eyes";

	ViewRender().OnRenderStart();
	ViewRender().Render(vrect_t{0, 0, 640, 480});
	EXPECT_EQ(ComputeDistanceFade(pProp, -1.0f, 1000.0f), 255) << "through the watched player's eyes";
	// Dropping the rendered view sends the measurement back to the player's own eyes, so the prop
	// is out of range again.
	ViewRender().LevelInit();
	EXPECT_EQ(ComputeDistanceFade(pProp, -1.0f, 1000.0f), 0) << "a new level has no view yet";
}

TEST_F(PlayerViewTest, AnUnknownObserverModeLeavesTheViewUntouched)
{
	m_pPlayer->m_iObserverMode = 9;
	View_t view;
	// Nonzero values are set beforehand and CalcView is called directly, because the helper's
	// zeroed view could not tell an untouched output from a cleared one.
	view.m_vecOrigin = Vector(1.0f, 2.0f, 3.0f);
	view.m_flFOV = 33.0f;
	float zNear = 0.0f;
	float zFar = 0.0f;
	m_pPlayer->CalcView(view.m_vecOrigin, view.m_angAngles, zNear, zFar, view.m_flFOV);
	EXPECT_EQ(view.m_vecOrigin, Vector(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(view.m_flFOV, 33.0f);
}

TEST_F(PlayerViewTest, APredictionErrorFadesOutOverTheSmoothingTime)
{
	const float start = m_Globals.m_flCurTime;
	m_pPlayer->RecordPredictionError(Vector(10.0f, 0.0f, 0.0f));
	// The error of 10 shrinks linearly over 0.1 seconds, so half of it is left at 0.05. The last
	// case goes back to no elapsed time, where 10 would remain, to show that cl_smooth 0 alone
	// removes the offset.
	const struct
	{
		float m_flElapsed;
		const char *m_pszSmooth;
		float m_flOffset;
	} cases[] = {{0.0f, "1", 10.0f}, {0.05f, "1", 5.0f}, {0.1f, "1", 0.0f}, {0.2f, "1", 0.0f}, {0.0f, "0", 0.0f}};
	const std::string saved = cl_smooth.GetString();
	for (const auto &c : cases)
	{
		cl_smooth.SetValue(c.m_pszSmooth);
		m_Globals.m_flCurTime = start + c.m_flElapsed;
		EXPECT_NEAR(m_pPlayer->GetPredictionSmoothing().x, c.m_flOffset, 1e-3f) << c.m_flElapsed;
	}
	cl_smooth.SetValue(saved.c_str());
}

TEST_F(PlayerViewTest, TheFieldOfViewEasesFromWhereTheChangeStarted)
{
	CPlayerLocalData &local = m_pPlayer->m_Local;
	local.m_iFOV = 40;
	local.m_iFOVFrom = 90;
	local.m_flFOVRate = 1.0f;
	local.m_flFOVChangeTime = m_Globals.m_flCurTime;
	const float start = m_Globals.m_flCurTime;
	const struct
	{
		float m_flElapsed;
		float m_flFOV;
	} cases[] = {{0.0f, 90.0f}, {0.5f, 65.0f}, {0.25f, 90.0f - 50.0f * 0.15625f}, {1.0f, 40.0f}, {0.5f, 40.0f}};
	for (const auto &c : cases)
	{
		m_Globals.m_flCurTime = start + c.m_flElapsed;
		EXPECT_NEAR(m_pPlayer->GetFOV(), c.m_flFOV, 1e-3f) << c.m_flElapsed;
	}
	EXPECT_EQ(local.m_iFOVFrom, 40) << "a finished change is over";
}

TEST_F(PlayerViewTest, TheOwnViewAddsViewKickAndShake)
{
	m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	m_pPlayer->SetLocalOrigin(Vector(0.0f, 0.0f, 0.0f));
	m_pPlayer->m_Local.m_vecPunchAngle = Vector(2.0f, 3.0f, 0.0f);
	m_pPlayer->pl.v_angle = QAngle(10.0f, 20.0f, 0.0f);
	// Clears any shake still running in the shared view effects, since the next checks expect the
	// exact eye position. The kick adds to the angles by axis: 10 + 2 and 20 + 3.
	ViewEffects().AddShake(SHAKE_STOP, 0.0f, 0.0f, 0.0f);
	View_t view = CalcView();
	EXPECT_EQ(view.m_vecOrigin, Vector(0.0f, 0.0f, 64.0f));
	EXPECT_EQ(view.m_angAngles, QAngle(12.0f, 23.0f, 0.0f));
	EXPECT_EQ(view.m_flFOV, 75.0f);

	ViewEffects().AddShake(SHAKE_START, 10.0f, 40.0f, 2.0f);
	EXPECT_EQ(ViewEffects().ShakeCount(), 1);
	const View_t shaken = CalcView();
	// The offset is random, so only its bound is checked: at most 10 on each of three axes gives a
	// length of at most 10 * √3, about 17.32.
	EXPECT_LE((shaken.m_vecOrigin - view.m_vecOrigin).Length(), 10.0f * 1.7321f);
	m_Globals.m_flCurTime += 3.0f;
	ViewEffects().UpdateShake();
	EXPECT_EQ(ViewEffects().ShakeCount(), 0) << "an ended shake is dropped";
}
TEST_F(PlayerViewTest, TheFlashlightFollowsTheEyesWhileItsEffectBitIsSet)
{
	m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	m_pPlayer->Simulate();
	EXPECT_EQ(m_pPlayer->GetFlashlight(), nullptr);

	// Setting the bit makes no light by itself; the next Simulate compares it with the light held
	// and creates or removes one.
	m_pPlayer->AddEffects(0x4);
	m_pPlayer->Simulate();
	const CFlashlightEffect *pLight = m_pPlayer->GetFlashlight();
	ASSERT_NE(pLight, nullptr);
	EXPECT_TRUE(pLight->IsOn());
	EXPECT_EQ(pLight->OwnerIndex(), m_pPlayer->entindex());
	// Shining into open space from the eye, 20 units down, the light backs
	// off 30 % of its start-up pull-back of 1 each frame.
	const FlashlightState_t *pState = ClientShadowMgr().GetFlashlightState(pLight->ProjectedLight());
	ASSERT_NE(pState, nullptr);
	Vector forward;
	m_pPlayer->EyeVectors(&forward, nullptr, nullptr);
	const Vector start = m_pPlayer->EyePosition() - Vector(0.0f, 0.0f, 20.0f);
	// The light starts 20 below the eye but points at the spot 750 ahead of the eye, so its
	// direction tilts slightly from the view's forward.
	Vector aim = m_pPlayer->EyePosition() + forward * 750.0f - start;
	aim *= 1.0f / aim.Length();
	EXPECT_LT((pState->m_vecDirection - aim).Length(), 1e-4f) << "toward where the trace ended";
	EXPECT_LT((pState->m_vecOrigin - (start - aim * 0.7f)).Length(), 1e-3f);
	// The second frame eases the pull-back again, 0.7 * 0.7 = 0.49. pState is read once more
	// afterwards, so the update must change the same state in place.
	m_pPlayer->Simulate();
	EXPECT_EQ(m_pPlayer->GetFlashlight(), pLight);
	EXPECT_FLOAT_EQ(pLight->PullBack(), 0.49f) << "eased again on the next frame";
	EXPECT_LT((pState->m_vecOrigin - (start - aim * 0.49f)).Length(), 1e-3f);

	// The handle is taken while the light exists, because pLight must not be used once Simulate
	// has put the light out.
	const ClientShadowHandle_t hLight = pLight->ProjectedLight();
	m_pPlayer->RemoveEffects(0x4);
	m_pPlayer->Simulate();
	EXPECT_EQ(m_pPlayer->GetFlashlight(), nullptr) << "put out at once";
	EXPECT_EQ(ClientShadowMgr().GetFlashlightState(hLight), nullptr) << "its projected light with it";
}
} // namespace
