// A vehicle's headlight: always projected, 90 x 75 degrees without fall-off,
// at the end of a short trace along the caller's axes, never locked; and the
// filter the lights trace with, which passes through players, view models and
// debris.
#include "cl_dll/view/flashlightfixture.h"

#include "cl_dll/animation/c_baseviewmodel.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/view/headlighteffect.h"
#include "cl_dll/view/tracefilterskipplayerandviewmodel.h"
#include "interfaces/flashlightstate.h"

#include <gtest/gtest.h>

using flashlighttest::FlashlightTest;

TEST_F(FlashlightTest, TheHeadlightShinesFromItsTraceWithAFixedFrustum)
{
	// Both console variables are set against the headlight, so the checks below show that neither
	// one turns it into a dynamic light nor holds it in place.
	r_newflashlight.SetValue(0);
	r_flashlightlockposition.SetValue(1);
	CHeadlightEffect light;
	EXPECT_EQ(light.OwnerIndex(), 0);
	light.SwitchOn();
	const Vector position(10.0f, 0.0f, 50.0f);
	// The axes are 30, 2 and 3 units long rather than 1, which shows that the trace uses them
	// unscaled: (10, 0, 50) + (0, 30, 0) + (2, 0, 0) + (0, 0, 3) = (12, 30, 53).
	const Vector forward(0.0f, 30.0f, 0.0f);
	const Vector right(2.0f, 0.0f, 0.0f);
	const Vector up(0.0f, 0.0f, 3.0f);
	light.PlaceLight(position, forward, right, up, 1000);

	ASSERT_EQ(m_Trace.m_Rays.size(), 1u);
	EXPECT_EQ(m_Trace.m_Rays[0].m_vecEnd, Vector(12.0f, 30.0f, 53.0f)) << "the vectors as given, summed";
	EXPECT_EQ(m_Trace.m_Rays[0].m_vecExtents, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(m_Trace.m_Rays[0].m_nMask, 0xFFFFFFFFu);
	EXPECT_EQ(light.DynamicLight(), nullptr) << "projected whatever the console says";
	// This pointer is read again after the second PlaceLight, so the last check relies on the
	// light updating its existing state in place.
	const FlashlightState_t *pState = ClientShadowMgr().GetFlashlightState(light.ProjectedLight());
	ASSERT_NE(pState, nullptr);
	// The light's direction is forward brought to unit length, although the trace ran its full 30
	// units.
	EXPECT_LT((pState->m_vecDirection - Vector(0.0f, 1.0f, 0.0f)).Length(), 1e-5f);
	EXPECT_EQ(pState->m_vecOrigin, Vector(12.0f, 30.0f, 53.0f));
	EXPECT_FLOAT_EQ(pState->m_flNearDistance, 1.0f);
	EXPECT_FLOAT_EQ(pState->m_flFarDistance, 750.0f);
	EXPECT_FLOAT_EQ(pState->m_flHorizontalFov, 90.0f);
	EXPECT_FLOAT_EQ(pState->m_flVerticalFov, 75.0f);
	EXPECT_FLOAT_EQ(pState->m_flQuadraticAttenuation, 0.0f);
	EXPECT_FLOAT_EQ(pState->m_flLinearAttenuation, 0.0f);
	EXPECT_FLOAT_EQ(pState->m_flConstantAttenuation, 1.0f);

	// The new height is 50 + 100 + 3 = 153; a locked light would still read 53.
	light.PlaceLight(position + Vector(0.0f, 0.0f, 100.0f), forward, right, up, 1000);
	EXPECT_FLOAT_EQ(pState->m_vecOrigin.z, 153.0f) << "the lock does not hold a headlight";
}

TEST_F(FlashlightTest, TheLightsTracesPassThroughPlayersViewModelsAndDebris)
{
	CTraceFilterSkipPlayerAndViewModel filter;
	EXPECT_EQ(filter.GetTraceType(), TRACETYPE_EVERYTHING);
	EXPECT_TRUE(filter.ShouldHitEntity(nullptr, 0)) << "no client entity behind the handle";

	auto *pPlayer = Networked<C_BasePlayer>(1);
	auto *pViewModel = Networked<C_BaseViewModel>(2);
	EXPECT_FALSE(filter.ShouldHitEntity(pPlayer, 0));
	EXPECT_FALSE(filter.ShouldHitEntity(pViewModel, 0));

	struct Case
	{
		int group;
		bool hit;
	};
	// Groups 1 and 3 let the trace through while 2, between them, stops it, so a filter comparing
	// against a range would fail.
	const Case cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, true}, {5, true}};
	// Indices start at 10 to stay clear of the player at 1 and the view model at 2.
	int index = 10;
	for (const Case &c : cases)
	{
		C_BaseEntity *pEntity = Networked(index++);
		pEntity->SetCollisionGroup(c.group);
		EXPECT_EQ(filter.ShouldHitEntity(pEntity, 0), c.hit) << "group " << c.group;
	}
}
