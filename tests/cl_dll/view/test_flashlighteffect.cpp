// The player's flashlight: the projected light backs away from what it nears
// and takes its frustum and fall-off from the console; the dynamic light dims
// with the square of the distance beyond 500 units; each kind removes the
// other; hardware below level 70 gets the dynamic light only.
#include "cl_dll/view/flashlightfixture.h"

#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/view/flashlighteffect.h"
#include "interfaces/flashlightstate.h"
#include "interfaces/iqdebugoverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace flashlighteffecttest
{
// Drives a CFlashlightEffect one PlaceLight call to a frame and checks what it leaves behind. The
// fixture's trace decides how far off the first obstacle is (a negative stop distance means
// nothing is hit) and records the rays asked for, while console variables choose the kind of
// light. Results are read back from the shadow manager, from the fixture's pool of dynamic lights
// or, for the debug drawing, from a log of shapes put in place of the global overlay. SwitchOn has
// to come before PlaceLight, which otherwise traces and places nothing.
const Vector kLightEye(0.0f, 0.0f, 64.0f);
const Vector kLightForward(1.0f, 0.0f, 0.0f);
// Right is forward cross up, (1,0,0) x (0,0,1) = (0,-1,0), so +y lies to the player's left.
// Changing one axis means changing the others with it.
const Vector kLightRight(0.0f, -1.0f, 0.0f);
const Vector kLightUp(0.0f, 0.0f, 1.0f);
// The key the dynamic light is stored under; the effect goes on using its light only while the
// light still carries this number.
constexpr int kLightOwner = 3;

// Looks the state up in the shadow manager by the light's current handle, so a test sees what the
// manager really holds. The manager answers null for a destroyed light, so check the result
// wherever the light may be gone.
const FlashlightState_t *ProjectedState(const CFlashlightEffect &light)
{
	return ClientShadowMgr().GetFlashlightState(light.ProjectedLight());
}

// The boxes and lines drawn, one text line each.
class CShapeLog final : public IQDebugOverlay
{
public:
	// Boxes and lines are the only shapes logged. The other overlay calls are dropped, so
	// comparing the log will not reveal one of them.
	void AddEntityTextOverlay(int, int, float, int, int, int, int, const char *) override {}
	void AddBoxOverlay(const Vector &origin, const Vector &mins, const Vector &maxs, const QAngle &angles, int r,
					   int g, int b, int a, float flDuration) override
	{
		// The order is origin, mins, maxs, angles, colour, alpha, duration. The log is compared
		// character for character, so a change of order or spacing here must be made in the
		// expected strings too.
		m_Shapes.push_back("box " + Text(origin) + " " + Text(mins) + " " + Text(maxs) + " " +
						   Text(Vector(angles.x, angles.y, angles.z)) + " " + Colour(r, g, b) + " " +
						   std::to_string(a) + " " + std::to_string(flDuration));
	}
	void AddSweptBoxOverlay(const Vector &, const Vector &, const Vector &, const Vector &, const QAngle &, int, int,
							int, int, float) override
	{
	}
	void AddTriangleOverlay(const Vector &, const Vector &, const Vector &, int, int, int, int, bool, float) override
	{
	}
	void AddLineOverlay(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest,
						float flDuration) override
	{
		m_Shapes.push_back("line " + Text(start) + " " + Text(end) + " " + Colour(r, g, b) +
						   (bNoDepthTest ? " nodepth " : " depth ") + std::to_string(flDuration));
	}
	void AddTextOverlay(const Vector &, float, const char *) override {}
	void AddScreenTextOverlay(float, float, float, int, int, int, int, const char *) override {}
	void AddGridOverlay(const Vector &) override {}
	void ClearAllOverlays() override { m_Shapes.clear(); }
	int TextOverlayCount() override { return 0; }
	const DebugOverlayText_t *TextOverlay(int) override { return nullptr; }
	bool TextOverlayScreenPosition(const DebugOverlayText_t &, int &, int &) override { return false; }
	void RemoveExpiredTextOverlays() override {}

	// Writes coordinates in rounded tenths of a unit, so that float noise does not upset the
	// string comparison: 64 becomes 640 and -14.77 becomes -148.
	static std::string Text(const Vector &v)
	{
		return "(" + std::to_string(std::lround(v.x * 10.0f)) + "," + std::to_string(std::lround(v.y * 10.0f)) + "," +
			   std::to_string(std::lround(v.z * 10.0f)) + ")";
	}
	static std::string Colour(int r, int g, int b)
	{
		return std::to_string(r) + "/" + std::to_string(g) + "/" + std::to_string(b);
	}

	std::vector<std::string> m_Shapes;
};
} // namespace flashlighteffecttest

using flashlighteffecttest::CShapeLog;
using flashlighteffecttest::kLightEye;
using flashlighteffecttest::kLightForward;
using flashlighteffecttest::kLightOwner;
using flashlighteffecttest::kLightRight;
using flashlighteffecttest::kLightUp;
using flashlighteffecttest::ProjectedState;
using flashlighttest::FlashlightTest;

// Each placement moves the pull-back 30 % of the way from its old value to the target, which is
// 128 minus the stop distance and not below 0. A light just switched on starts at 1. With a stop
// at 50 the target is 78: 1 + 0.3 x 77 = 24.1, then 24.1 + 0.3 x 53.9 = 40.27, then 51.589.
TEST_F(FlashlightTest, ThePullBackEasesTowardWhatTheBoxTraceLeavesOf128Units)
{
	struct Case
	{
		float stop;
		// Expected values after the first, second and third placement, in that order.
		float pullBacks[3];
	};
	const Case cases[] = {
		// 50 units: target 78.
		{50.0f, {24.1f, 40.27f, 51.589f}},
		// Open space: decays by 30 % a frame.
		{-1.0f, {0.7f, 0.49f, 0.343f}},
		// Exactly 128 units: target 0.
		{128.0f, {0.7f, 0.49f, 0.343f}},
		// Touching: target 128.
		{0.0f, {39.1f, 65.77f, 84.439f}},
	};
	for (const Case &c : cases)
	{
		m_Trace.m_flStopDistance = c.stop;
		// A new light for each case, because the easing carries over from frame to frame and a
		// leftover value would shift all three results.
		CFlashlightEffect light(kLightOwner);
		light.SwitchOn();
		for (float expected : c.pullBacks)
		{
			light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
			EXPECT_NEAR(light.PullBack(), expected, 1e-3f) << "stop " << c.stop;
		}
	}
}

TEST_F(FlashlightTest, TheProjectedLightStartsBelowTheEyeAimsAtTheHitAndBacksAwayFromIt)
{
	m_Trace.m_flStopDistance = 50.0f;
	CFlashlightEffect light(kLightOwner);
	light.SwitchOn();
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);

	ASSERT_EQ(m_Trace.m_Rays.size(), 1u);
	const flashlighttest::CStoppingTrace::Ray &ray = m_Trace.m_Rays[0];
	EXPECT_EQ(ray.m_vecStart, Vector(0.0f, 0.0f, 44.0f)) << "20 units down the up axis";
	EXPECT_EQ(ray.m_vecEnd, Vector(750.0f, 0.0f, 64.0f)) << "the far distance along forward from the eye";
	EXPECT_EQ(ray.m_vecExtents, Vector(4.0f, 4.0f, 4.0f));
	EXPECT_EQ(ray.m_nMask, 0x2004081u);
	ASSERT_NE(ray.m_pFilter, nullptr);

	const FlashlightState_t *pState = ProjectedState(light);
	ASSERT_NE(pState, nullptr);
	// The aim is the ray's end minus its start, (750,0,64) - (0,0,44) = (750,0,20): the beam
	// starts below the eye and rises to meet the line of sight at the far distance.
	Vector aim(750.0f, 0.0f, 20.0f);
	aim *= 1.0f / aim.Length();
	EXPECT_LT((pState->m_vecDirection - aim).Length(), 1e-5f);
	// The origin is the ray's start moved back along the aim by the first frame's pull-back, 24.1
	// for a stop at 50, and not yet by the full target of 78.
	EXPECT_LT((pState->m_vecOrigin - (Vector(0.0f, 0.0f, 44.0f) - aim * 24.1f)).Length(), 1e-4f);
	EXPECT_FLOAT_EQ(pState->m_flNearDistance, 1.0f);
	EXPECT_FLOAT_EQ(pState->m_flFarDistance, 750.0f);
	EXPECT_FLOAT_EQ(pState->m_flHorizontalFov, 45.0f);
	EXPECT_FLOAT_EQ(pState->m_flVerticalFov, 45.0f);
	EXPECT_FLOAT_EQ(pState->m_flQuadraticAttenuation, 0.0f);
	EXPECT_FLOAT_EQ(pState->m_flLinearAttenuation, 100.0f);
	EXPECT_FLOAT_EQ(pState->m_flConstantAttenuation, 0.0f);
	EXPECT_EQ(pState->m_flColour[0] + pState->m_flColour[1] + pState->m_flColour[2], 3.0f);
}

TEST_F(FlashlightTest, ALockedProjectedLightStaysWhereItWasUntilUnlocked)
{
	CFlashlightEffect light(kLightOwner);
	light.SwitchOn();
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	// The handle is compared after each later placement, so the test also notices a light that is
	// destroyed and made anew instead of being kept.
	const ClientShadowHandle_t hLight = light.ProjectedLight();
	const Vector placed = ProjectedState(light)->m_vecOrigin;

	r_flashlightlockposition.SetValue(1);
	light.PlaceLight(kLightEye + Vector(0.0f, 100.0f, 0.0f), kLightForward, kLightRight, kLightUp, 1000);
	EXPECT_EQ(light.ProjectedLight(), hLight);
	EXPECT_EQ(ProjectedState(light)->m_vecOrigin, placed);

	r_flashlightlockposition.SetValue(0);
	light.PlaceLight(kLightEye + Vector(0.0f, 100.0f, 0.0f), kLightForward, kLightRight, kLightUp, 1000);
	EXPECT_EQ(light.ProjectedLight(), hLight);
	// The aim has no y part here, so the pull-back adds nothing to y and the whole 100-unit step
	// of the eye shows up.
	EXPECT_NEAR(ProjectedState(light)->m_vecOrigin.y, 100.0f, 1e-4f);
}

TEST_F(FlashlightTest, TheDynamicLightDimsWithTheSquareOfTheTracedDistanceBeyond500Units)
{
	struct Case
	{
		float stop;
		int distance;
		unsigned char level;
	};
	// The level is cut down to a whole number, not rounded: at 2000 units (500 / 2000)^2 x 255 =
	// 15.94 gives 15. The distance that counts is the one to the hit, not the length of the ray.
	const Case cases[] = {
		{-1.0f, 1000, 63}, // (500 / 1000)^2 x 255 = 63.75
		{-1.0f, 400, 255},
		{500.0f, 1000, 255}, // stopped at 500: not dimmed
		{-1.0f, 2000, 15},
	};
	r_newflashlight.SetValue(0);
	m_Globals.m_flCurTime = 20.0f;
	for (const Case &c : cases)
	{
		m_Trace.m_flStopDistance = c.stop;
		// One ray is expected for each placement, so those of the case before have to go first.
		m_Trace.m_Rays.clear();
		CFlashlightEffect light(kLightOwner);
		light.SwitchOn();
		light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, c.distance);

		const DynamicLight_t *pLight = light.DynamicLight();
		ASSERT_NE(pLight, nullptr);
		EXPECT_EQ(pLight->m_nKey, kLightOwner);
		EXPECT_EQ(pLight->m_nRed, c.level) << c.distance;
		EXPECT_EQ(pLight->m_nGreen, c.level);
		EXPECT_EQ(pLight->m_nBlue, c.level);
		EXPECT_EQ(pLight->m_nExponent, 0);
		EXPECT_EQ(pLight->m_nFlags, 0);
		EXPECT_FLOAT_EQ(pLight->m_flRadius, 80.0f);
		EXPECT_EQ(pLight->m_vecDirection, kLightForward);
		// The die time is set 0.2 seconds past the current time of 20.
		EXPECT_FLOAT_EQ(pLight->m_flDieTime, 20.2f);
		ASSERT_EQ(m_Trace.m_Rays.size(), 1u);
		EXPECT_EQ(m_Trace.m_Rays[0].m_vecStart, kLightEye) << "a line from the eye itself";
		EXPECT_EQ(m_Trace.m_Rays[0].m_vecEnd, kLightEye + kLightForward * static_cast<float>(c.distance));
		EXPECT_EQ(m_Trace.m_Rays[0].m_nMask, 0xFFFFFFFFu);
		// The light sits at the hit, the fraction stop / distance along the ray: 500 / 1000 = 0.5
		// in the third case, and the ray's very end when nothing is hit.
		EXPECT_EQ(pLight->m_vecOrigin, m_Trace.m_Rays[0].m_vecStart + (m_Trace.m_Rays[0].m_vecEnd - kLightEye) *
																		  (c.stop < 0.0f ? 1.0f : c.stop / c.distance));
		EXPECT_EQ(light.ProjectedLight(), CLIENTSHADOW_INVALID_HANDLE);
	}
}

TEST_F(FlashlightTest, TheDynamicLightIsKeptWhileItsKeyHoldsAndReplacedWhenTakenOver)
{
	r_newflashlight.SetValue(0);
	CFlashlightEffect light(kLightOwner);
	light.SwitchOn();
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	EXPECT_EQ(m_Lights.m_nAllocations, 1);

	// Puts another owner's key on the light, as if the pool had handed it to someone else. The
	// effect must then ask for a new light instead of writing to one that is no longer its own.
	m_Lights.m_Lights.front().m_nKey = 99;
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	EXPECT_EQ(m_Lights.m_nAllocations, 2);
	ASSERT_NE(light.DynamicLight(), nullptr);
	EXPECT_EQ(light.DynamicLight()->m_nKey, kLightOwner);
}

TEST_F(FlashlightTest, SwitchingTheKindRemovesTheOtherKindsLight)
{
	m_Globals.m_flCurTime = 30.0f;
	CFlashlightEffect light(kLightOwner);
	light.SwitchOn();
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	// Copied now because the effect drops its own handle when the kind changes, and the old one is
	// needed to see that the manager lost the light too.
	const ClientShadowHandle_t hProjected = light.ProjectedLight();
	ASSERT_NE(ClientShadowMgr().GetFlashlightState(hProjected), nullptr);

	r_newflashlight.SetValue(0);
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	EXPECT_EQ(ClientShadowMgr().GetFlashlightState(hProjected), nullptr) << "projected light destroyed";
	EXPECT_EQ(light.ProjectedLight(), CLIENTSHADOW_INVALID_HANDLE);
	ASSERT_EQ(m_Lights.m_Lights.size(), 1u);
	EXPECT_FLOAT_EQ(m_Lights.m_Lights.front().m_flDieTime, 30.2f);

	// Time moves on past 30.2, so that a die time of 31 can only come from the change back and not
	// from the earlier placement.
	m_Globals.m_flCurTime = 31.0f;
	r_newflashlight.SetValue(1);
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	EXPECT_EQ(light.DynamicLight(), nullptr);
	EXPECT_FLOAT_EQ(m_Lights.m_Lights.front().m_flDieTime, 31.0f) << "told to die now";
	EXPECT_NE(ProjectedState(light), nullptr);
}

TEST_F(FlashlightTest, AnOffLightPlacesNothingAndSwitchingOnStartsThePullBackAfresh)
{
	m_Trace.m_flStopDistance = 50.0f;
	CFlashlightEffect light(kLightOwner);
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	EXPECT_TRUE(m_Trace.m_Rays.empty()) << "never switched on";

	light.SwitchOn();
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	const ClientShadowHandle_t hLight = light.ProjectedLight();
	light.SwitchOff();
	EXPECT_FALSE(light.IsOn());
	EXPECT_EQ(ClientShadowMgr().GetFlashlightState(hLight), nullptr);
	m_Trace.m_Rays.clear();
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	EXPECT_TRUE(m_Trace.m_Rays.empty());
	EXPECT_EQ(light.ProjectedLight(), CLIENTSHADOW_INVALID_HANDLE);

	// Switching on puts the pull-back at 1 again, so the next frame gives 24.1 once more; carried
	// on from the earlier 24.1 it would give 40.27.
	light.SwitchOn();
	EXPECT_FLOAT_EQ(light.PullBack(), 1.0f);
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	EXPECT_NEAR(light.PullBack(), 24.1f, 1e-4f);
}

TEST_F(FlashlightTest, DestroyingTheEffectPutsOutItsLight)
{
	// Declared outside the block because the effect is already gone when the handle is checked.
	ClientShadowHandle_t hLight = CLIENTSHADOW_INVALID_HANDLE;
	{
		CFlashlightEffect light(kLightOwner);
		light.SwitchOn();
		light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
		hLight = light.ProjectedLight();
		ASSERT_NE(ClientShadowMgr().GetFlashlightState(hLight), nullptr);
	}
	EXPECT_EQ(ClientShadowMgr().GetFlashlightState(hLight), nullptr);

	m_Globals.m_flCurTime = 40.0f;
	r_newflashlight.SetValue(0);
	{
		CFlashlightEffect light(kLightOwner);
		light.SwitchOn();
		light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	}
	ASSERT_EQ(m_Lights.m_Lights.size(), 1u);
	// The placement at time 40 gave a die time of 40.2; finding 40 shows that the destructor ended
	// the light at once.
	EXPECT_FLOAT_EQ(m_Lights.m_Lights.front().m_flDieTime, 40.0f);
}

TEST_F(FlashlightTest, HardwareBelowLevel70KeepsTheDynamicLight)
{
	struct Case
	{
		int level;
		int afterConstruction;
		int afterSettingOne;
	};
	const Case cases[] = {{60, 0, 0}, {69, 0, 0}, {70, 1, 1}, {90, 1, 1}};
	for (const Case &c : cases)
	{
		// The level goes up before the variable is set to 1, because a 1 set while the level is
		// below 70 reads back as 0. With the 1 in place the level is lowered, so a 0 read next
		// shows the effect's constructor turning it off.
		MaterialSystemConfig().m_nSupportLevel = 90;
		r_newflashlight.SetValue(1);
		MaterialSystemConfig().m_nSupportLevel = c.level;
		CFlashlightEffect light(kLightOwner);
		EXPECT_EQ(r_newflashlight.GetInt(), c.afterConstruction) << "level " << c.level;
		// Setting 0 first makes the next call a real change of value even at levels 70 and 90,
		// where the variable already holds 1.
		r_newflashlight.SetValue(0);
		r_newflashlight.SetValue(1);
		EXPECT_EQ(r_newflashlight.GetInt(), c.afterSettingOne) << "level " << c.level;

		light.SwitchOn();
		light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
		EXPECT_EQ(light.DynamicLight() != nullptr, c.afterSettingOne == 0);
	}
}

TEST_F(FlashlightTest, VisualisingTheTraceDrawsABlueBoxAtTheHitAndARedLineFromTheLight)
{
	CShapeLog shapes;
	// The overlay pointer is global and the log is a local, so the old pointer has to go back
	// before this function ends. That happens ahead of the final comparison, along with the two
	// console variables.
	IQDebugOverlay *pSavedOverlay = g_pDebugOverlay;
	g_pDebugOverlay = &shapes;
	// Straight ahead from an eye with no up offset, stopped 100 units away:
	// the pull-back eases from 1 toward 28, to 9.1.
	r_flashlightoffsety.SetValue(0.0f);
	m_Trace.m_flStopDistance = 100.0f;
	CFlashlightEffect light(kLightOwner);
	light.SwitchOn();
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	EXPECT_TRUE(shapes.m_Shapes.empty()) << "nothing drawn by default";

	r_flashlightvisualizetrace.SetValue(1);
	light.PlaceLight(kLightEye, kLightForward, kLightRight, kLightUp, 1000);
	r_flashlightvisualizetrace.Revert();
	r_flashlightoffsety.Revert();
	g_pDebugOverlay = pSavedOverlay;
	// The second placement goes on from 9.1: 9.1 + 18.9 x 0.3 = 14.77, so the line starts at x =
	// -14.77, logged as -148.
	const float pullBack = 9.1f + (28.0f - 9.1f) * 0.3f;
	// The hit 100 units ahead of the eye reads (1000,0,640) in tenths, and the box's 40 stands for
	// 4 units, the extents the light's trace is swept with.
	const std::vector<std::string> expected = {
		"box (1000,0,640) (-40,-40,-40) (40,40,40) (0,0,0) 0/0/255 16 0.000000",
		"line " + CShapeLog::Text(kLightEye - kLightForward * pullBack) + " (1000,0,640) 255/0/0 depth 0.000000",
	};
	EXPECT_EQ(shapes.m_Shapes, expected);
}
