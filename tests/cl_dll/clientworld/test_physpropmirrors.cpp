// The mirrors of the server's props, physics boxes, magnet and ragdoll manager:
// each pairs with its server class by the server's table with the server's
// properties; a physics prop bakes its lighting once each time it falls
// asleep; a dynamic prop bounded by its hitboxes works its box out once a
// frame; a physics box's shadow follows its effect bits; the magnet's shadow
// falls straight down; the manager hands its limit to the retirement list.
// With "qcollide_wireframe" on, a physics prop draws its one solid where it
// stands, or its ragdoll's elements once it became a ragdoll.
#include "cl_dll/animation/bonesetupfixture.h"
#include "wireframedrawing.h"

#include "cl_dll/clientworld/physprops/c_breakableprop.h"
#include "cl_dll/clientworld/physprops/c_dynamicprop.h"
#include "cl_dll/clientworld/physprops/c_physboxmultiplayer.h"
#include "cl_dll/clientworld/physprops/c_physicsprop.h"
#include "cl_dll/clientworld/physprops/c_physicspropmultiplayer.h"
#include "cl_dll/clientworld/physprops/c_physmagnet.h"
#include "cl_dll/clientworld/physprops/c_ragdollmanager.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/physics/ragdollretirement.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studiohitbox.h"
#include "interfaces/iqenginemodel.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/recvtable.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "qphysics/qphysicsfactory.h"
#include "support/convarnamed.h"
#include "support/nullrenderview.h"
#include "cl_dll/clientworld/clientphysicsteardown.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace physpropmirrorstest
{
using bonesetuptest::BoneSetupTest;
using bonesetuptest::kModelA;

// A model renderer that keeps the flags of each draw and counts the bakes of
// static lighting per instance.
class CRecordingModelRender final : public IQEngineModel
{
public:
	// The one handle CreateInstance gives out, so a bake for another handle is not counted.
	static constexpr ModelInstanceHandle_t kInstance = 7;

	// Returns 1 for a draw that happened, which is how the tests tell it from the 0 of a prop that
	// never reached the renderer.
	int DrawModel(int nFlags, IClientRenderable *, int, int, const Vector &, const QAngle &) override
	{
		m_DrawFlags.push_back(nFlags);
		return 1;
	}
	int DrawModelShadow(IClientRenderable *, int) override { return 0; }
	void SetFlexWeights(int, const float *, const float *) override {}
	void SetViewTarget(const Vector &) override {}
	void ForcedMaterialOverride(IQMaterial *) override {}
	ModelInstanceHandle_t CreateInstance(IClientRenderable *) override { return kInstance; }
	void DestroyInstance(ModelInstanceHandle_t) override {}
	bool ChangeInstance(ModelInstanceHandle_t, IClientRenderable *) override { return true; }
	void AddDecal(ModelInstanceHandle_t, const raydesc_t &, const Vector &, int, int, bool, int) override {}
	void RemoveAllDecals(ModelInstanceHandle_t) override {}
	void RecomputeStaticLighting(ModelInstanceHandle_t hInstance) override
	{
		if (hInstance == kInstance)
			++m_nBakes;
	}

	std::vector<int> m_DrawFlags;
	int m_nBakes = 0;
};

// A render view that keeps every colour modulation set.
class CTintRecordingRenderView final : public CNullRenderView
{
public:
	// Copies the four values, since the caller's array need not outlive the call.
	void SetColorModulation(const float *pflColor) override
	{
		m_Tints.push_back({pflColor[0], pflColor[1], pflColor[2], pflColor[3]});
	}
	std::vector<std::array<float, 4>> m_Tints;
};

// Puts the recording renderer and view in place of the engine's for one test, over a model that
// has a single bone.
class PhysPropMirrorsTest : public BoneSetupTest
{
protected:
	void SetUp() override
	{
		BoneSetupTest::SetUp();
		m_ModelInfo.SetImage(kModelA, BonesModel("models/crate.mdl", {BONE_NEEDED_FOR_HITBOX}));
		// The globals are saved before they are replaced. The recorders are members of the
		// fixture, so the pointers must not stay in place after it ends.
		m_pSavedModelRender = g_pModelRender;
		m_pSavedRenderView = g_pRenderView;
		g_pModelRender = &m_Render;
		g_pRenderView = &m_View;
	}
	void TearDown() override
	{
		// The console variables and the ragdoll limit are shared by the whole process, so they go
		// back to their usual values here whichever test changed them.
		r_PhysPropStaticLighting.SetValue(1);
		r_visualizeproplightcaching.SetValue(0);
		RagdollRetirement().SetMaxRagdollCount(CRagdollLRURetirement::USE_CONSOLE_LIMIT);
		g_pModelRender = m_pSavedModelRender;
		g_pRenderView = m_pSavedRenderView;
		BoneSetupTest::TearDown();
	}

	// A networked entity at that index, made as the engine makes it.
	template <class T> T *Networked(int index)
	{
		auto *pEntity = new T;
		pEntity->Init(index, 1);
		return pEntity;
	}

	CRecordingModelRender m_Render;
	CTintRecordingRenderView m_View;
	IQEngineModel *m_pSavedModelRender = nullptr;
	IQEngineRenderView *m_pSavedRenderView = nullptr;
};

// The mirrors with the client's physics services and an environment, over the
// studio model's collision text.
class PhysPropWireframeTest : public PhysPropMirrorsTest
{
protected:
	// The base set-up comes first because it installs its own crate model, which is then replaced.
	// The environment can only be made once the physics services are connected.
	void SetUp() override
	{
		PhysPropMirrorsTest::SetUp();
		// A name of its own: collision sets are kept by model name.
		m_ModelInfo.SetImage(kModelA, BonesModel("models/wireframe_crate.mdl", {BONE_NEEDED_FOR_HITBOX}));
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		ClientPhysicsSystem().CreateEnvironment();
		ASSERT_NE(ClientPhysicsSystem().GetEnvironment(), nullptr);
	}
	void TearDown() override
	{
		// Physics goes down first, then the ragdoll lists, and the collision text is cleared
		// before the base fixture takes down the model information it belongs to.
		clientphysicstest::TearDownClientPhysics();
		ClearRagdollLists();
		m_ModelInfo.m_pszStudioCollision = nullptr;
		PhysPropMirrorsTest::TearDown();
	}

	// Compares all twelve entries with a small tolerance, because the two matrices may come from
	// different calculations, and names the row and column that differ.
	static void ExpectSamePlacement(const Matrix3x4 &drawn, const Matrix3x4 &expected)
	{
		for (int row = 0; row < 3; ++row)
			for (int column = 0; column < 4; ++column)
				EXPECT_NEAR(drawn[row][column], expected[row][column], 1e-4f) << row << ", " << column;
	}
};
} // namespace physpropmirrorstest

using physpropmirrorstest::kModelA;
using physpropmirrorstest::PhysPropMirrorsTest;
using physpropmirrorstest::PhysPropWireframeTest;

// As with the ladders, the property names are compared in order, so the lists below also fix the
// order of each table.
TEST_F(PhysPropMirrorsTest, EachMirrorReceivesTheServersTableUnderItsNetworkClass)
{
	const struct
	{
		const char *m_pszNetworkClass;
		const char *m_pszTable;
		std::vector<std::string> m_Props;
	} cases[] = {
		{"CBreakableProp", "DT_BreakableProp", {"baseclass", "m_fadeMinDist", "m_fadeMaxDist", "m_flFadeScale"}},
		{"CPhysicsProp", "DT_PhysicsProp", {"baseclass", "m_bAwake"}},
		{"CDynamicProp", "DT_DynamicProp", {"baseclass", "m_bUseHitboxesForRenderBox"}},
		{"CPhysBox", "DT_PhysBox", {"baseclass", "m_mass"}},
		{"CPhysMagnet", "DT_PhysMagnet", {"baseclass"}},
		{"CPhysBoxMultiplayer", "DT_PhysBoxMultiplayer", {"baseclass", "m_iPhysicsMode", "m_fMass"}},
		{"CPhysicsPropMultiplayer", "DT_PhysicsPropMultiplayer", {"baseclass", "m_iPhysicsMode", "m_fMass"}},
		// No base table: nothing of the entity itself arrives.
		{"CRagdollManager", "DT_RagdollManager", {"m_iMaxRagdollCount"}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszNetworkClass);
		const ClientClassRegistration *pClass = FindClientClass(c.m_pszNetworkClass);
		ASSERT_NE(pClass, nullptr);
		ASSERT_NE(pClass->m_pRecvTable, nullptr);
		EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, c.m_pszTable);
		// Must stop the test on a mismatch, because the loop below indexes the received properties
		// by the expected count.
		ASSERT_EQ(pClass->m_pRecvTable->m_nProps, static_cast<int>(c.m_Props.size()));
		for (size_t i = 0; i < c.m_Props.size(); ++i)
			EXPECT_EQ(pClass->m_pRecvTable->m_pProps[i].m_pName, c.m_Props[i]) << i;
	}
}

// Covers the values a mirror holds before any update arrives, and that fade settings can be set
// directly or copied from another prop.
TEST_F(PhysPropMirrorsTest, NewMirrorsStartWithTheirDefaults)
{
	auto *pProp = Networked<C_BreakableProp>(1);
	EXPECT_EQ(pProp->m_fadeMinDist, -1.0f);
	EXPECT_EQ(pProp->m_fadeMaxDist, 0.0f);
	EXPECT_EQ(pProp->m_flFadeScale, 1.0f);
	EXPECT_EQ(pProp->m_takedamage, 2);
	// Without distances the prop never fades.
	EXPECT_EQ(pProp->GetClientSideFade(), 255);
	pProp->SetFadeMinMax(100.0f, 300.0f);
	EXPECT_EQ(pProp->m_fadeMinDist, 100.0f);
	EXPECT_EQ(pProp->m_fadeMaxDist, 300.0f);
	auto *pOther = Networked<C_PhysicsProp>(2);
	// A value other than the default of 1, so the copy can be told from a fresh prop.
	pProp->m_flFadeScale = 0.25f;
	pOther->CopyFadeFrom(*pProp);
	EXPECT_EQ(pOther->m_flFadeScale, 0.25f);
	EXPECT_EQ(pOther->m_takedamage, 2);
	EXPECT_EQ(pOther->GetPhysicsObject(), nullptr);
	// The limit stays at -1 until the server sends one.
	EXPECT_EQ(Networked<C_RagdollManager>(3)->m_iMaxRagdollCount, -1);
}

// A bake belongs to the change from awake to asleep, not to the draw: the count goes to 1 on the
// first sleeping draw, stays there through the waking ones, and reaches 2 only when the prop
// sleeps again.
TEST_F(PhysPropMirrorsTest, APhysicsPropBakesItsLightingOnceEachTimeItFallsAsleep)
{
	const struct
	{
		bool m_bAwake;
		int m_nBakes;
		bool m_bStaticLit;
	} draws[] = {
		// Arriving asleep counts as falling asleep.
		{false, 1, true},
		{false, 1, true},
		{true, 1, false},
		{true, 1, false},
		{false, 2, true},
		{false, 2, true},
	};
	auto *pProp = Animated<C_PhysicsProp>(1, kModelA);
	for (size_t i = 0; i < std::size(draws); ++i)
	{
		// The state is written straight into the received field, so the draw itself has to notice
		// the change.
		pProp->m_bAwake = draws[i].m_bAwake;
		EXPECT_EQ(pProp->InternalDrawModel(1), 1) << i;
		EXPECT_EQ(m_Render.m_nBakes, draws[i].m_nBakes) << i;
		ASSERT_EQ(m_Render.m_DrawFlags.size(), i + 1);
		// The caller's flag 1 is kept in both states; sleeping only adds the static lighting bit
		// to it.
		EXPECT_EQ(m_Render.m_DrawFlags.back(), draws[i].m_bStaticLit ? (1 | IQEngineModel::DRAW_STATIC_LIGHTING) : 1)
			<< i;
	}
	EXPECT_TRUE(m_View.m_Tints.empty()) << "tinted without r_visualizeproplightcaching";
}

// Switching static lighting off also silences the tint, even with the visualising variable on,
// since no change of state is followed then.
TEST_F(PhysPropMirrorsTest, WithoutStaticLightingNothingIsBakedAndEveryDrawIsLitDynamically)
{
	r_PhysPropStaticLighting.SetValue(0);
	r_visualizeproplightcaching.SetValue(1);
	auto *pProp = Animated<C_PhysicsProp>(1, kModelA);
	for (const bool bAwake : {false, true, false})
	{
		pProp->m_bAwake = bAwake;
		pProp->InternalDrawModel(1);
	}
	EXPECT_EQ(m_Render.m_nBakes, 0);
	EXPECT_EQ(m_Render.m_DrawFlags, std::vector<int>({1, 1, 1}));
	EXPECT_TRUE(m_View.m_Tints.empty());
}

// Five draws give two tints. The first, awake, gives none because a new prop counts as awake; the
// second turns green on falling asleep; the third changes nothing; the fourth turns red on waking;
// the fifth changes nothing.
TEST_F(PhysPropMirrorsTest, VisualisedSleepChangesTintGreenAsleepAndRedAwake)
{
	r_visualizeproplightcaching.SetValue(1);
	auto *pProp = Animated<C_PhysicsProp>(1, kModelA);
	for (const bool bAwake : {true, false, false, true, true})
	{
		pProp->m_bAwake = bAwake;
		pProp->InternalDrawModel(0);
	}
	const std::vector<std::array<float, 4>> expected = {{0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}};
	EXPECT_EQ(m_View.m_Tints, expected);
}

// Tries a prop with no model at all and one whose index belongs to no known model. Both return 0
// before a draw or a bake is asked for.
TEST_F(PhysPropMirrorsTest, APhysicsPropWithoutAStudioModelDrawsNothingThroughTheRenderer)
{
	auto *pProp = Networked<C_PhysicsProp>(1);
	EXPECT_EQ(pProp->InternalDrawModel(1), 0);
	pProp->SetModelIndex(4711);
	EXPECT_EQ(pProp->InternalDrawModel(1), 0);
	EXPECT_TRUE(m_Render.m_DrawFlags.empty());
	EXPECT_EQ(m_Render.m_nBakes, 0);
}

// Two hitbox sets of clearly different size make it visible which one a box was worked out from.
// The prop starts on the first set, the small one.
TEST_F(PhysPropMirrorsTest, HitboxRenderBoundsAreWorkedOutOnceAFrame)
{
	CStudioImageBuilder builder("models/lift.mdl");
	builder.AddBone("root", -1, BONE_NEEDED_FOR_HITBOX);
	builder.AddSequence("idle", {builder.AddAnimation("still", 1)});
	const int small = builder.AddHitboxSet("small");
	builder.AddHitbox(small, 0, 0);
	const int large = builder.AddHitboxSet("large");
	builder.AddHitbox(large, 0, 0);
	m_ModelInfo.SetImage(kModelA, builder.Build());
	StudioHeader_t &header = m_ModelInfo.Header(kModelA);
	// The built image hands its hitboxes out as const, so the cast is what lets the test write
	// their sizes in place.
	auto &smallBox = const_cast<StudioHitbox_t &>(header.HitboxSet(small).Hitbox(0));
	smallBox.m_vecMin = Vector(-1, -2, -3);
	smallBox.m_vecMax = Vector(1, 2, 3);
	auto &largeBox = const_cast<StudioHitbox_t &>(header.HitboxSet(large).Hitbox(0));
	largeBox.m_vecMin = Vector(-10, -20, -30);
	largeBox.m_vecMax = Vector(10, 20, 30);

	auto *pProp = Animated<C_DynamicProp>(1, kModelA);
	// Without this flag the prop would answer with the bounds of an ordinary animated entity.
	pProp->m_bUseHitboxesForRenderBox = true;
	m_Globals.m_nFrameCount = 50;
	Vector mins, maxs;
	pProp->GetRenderBounds(mins, maxs);
	EXPECT_EQ(mins, Vector(-1, -2, -3));
	EXPECT_EQ(maxs, Vector(1, 2, 3));
	// Later in the same frame the box is the one worked out first.
	pProp->SetHitboxSet(large);
	pProp->GetRenderBounds(mins, maxs);
	EXPECT_EQ(mins, Vector(-1, -2, -3));
	EXPECT_EQ(maxs, Vector(1, 2, 3));
	// Only the frame number changes here, and that alone makes the prop pick up the large set
	// chosen in the previous frame.
	m_Globals.m_nFrameCount = 51;
	pProp->GetRenderBounds(mins, maxs);
	EXPECT_EQ(mins, Vector(-10, -20, -30));
	EXPECT_EQ(maxs, Vector(10, 20, 30));

	// No sequence: an empty box.
	pProp->m_nSequence = -1;
	// The frame has to move on again, or the box kept from frame 51 would hide the effect of the
	// missing sequence.
	m_Globals.m_nFrameCount = 52;
	pProp->GetRenderBounds(mins, maxs);
	EXPECT_EQ(mins, Vector(0, 0, 0));
	EXPECT_EQ(maxs, Vector(0, 0, 0));
}

// The flag is left at its default, and the bounds are compared with those of a plain animated
// entity on the same model instead of fixed numbers.
TEST_F(PhysPropMirrorsTest, ADynamicPropNotBoundedByHitboxesHasTheAnimatedEntitysBounds)
{
	auto *pProp = Animated<C_DynamicProp>(1, kModelA);
	auto *pPlain = Animated<C_BaseAnimating>(2, kModelA);
	// Set to something other than zero, so that two empty boxes cannot pass as equal.
	m_ModelInfo.m_vecRenderMins = Vector(-4, -5, -6);
	m_ModelInfo.m_vecRenderMaxs = Vector(4, 5, 6);
	Vector mins, maxs, plainMins, plainMaxs;
	pProp->GetRenderBounds(mins, maxs);
	pPlain->GetRenderBounds(plainMins, plainMaxs);
	EXPECT_EQ(mins, plainMins);
	EXPECT_EQ(maxs, plainMaxs);
}

// Either of the bits 0x10 and 0x20 is enough to forbid the shadow. 0x40 stands for an unrelated
// bit, which must leave it alone.
TEST_F(PhysPropMirrorsTest, APhysicsBoxCastsATextureShadowUnlessItsEffectsForbidIt)
{
	const struct
	{
		int m_nEffects;
		ShadowType_t m_Expected;
	} cases[] = {
		{0, SHADOWTYPE_SILHOUETTE},
		{0x10, SHADOWTYPE_NONE},
		{0x20, SHADOWTYPE_NONE},
		{0x10 | 0x20, SHADOWTYPE_NONE},
		{0x40, SHADOWTYPE_SILHOUETTE},
	};
	auto *pBox = Networked<CPhysBoxMultiplayer>(1);
	// A brush model casts the texture shadow as well.
	pBox->SetModelIndex(baseentitytest::kWorldModel);
	for (const auto &c : cases)
	{
		// Replaces the whole set of effects, so no bit carries over from the case before.
		pBox->m_fEffects = c.m_nEffects;
		EXPECT_EQ(pBox->ShadowCastType(), c.m_Expected) << c.m_nEffects;
	}
}

TEST_F(PhysPropMirrorsTest, TheMagnetsShadowFallsStraightDown)
{
	auto *pMagnet = Networked<C_PhysMagnet>(1);
	// Starts with a direction that is not the answer, so the call must write all three parts.
	Vector direction(1, 2, 3);
	EXPECT_TRUE(pMagnet->GetShadowCastDirection(&direction, SHADOWTYPE_SILHOUETTE));
	EXPECT_EQ(direction, Vector(0, 0, -1));
}

// Reads the values through the shared interface rather than the classes, and gives each body its
// own mode and mass so that a mix-up would show.
TEST_F(PhysPropMirrorsTest, SharedBodiesAnswerTheirModeAndMassThroughTheMultiplayerInterface)
{
	auto *pProp = Networked<CPhysicsPropMultiplayer>(1);
	pProp->m_iPhysicsMode = 3;
	pProp->m_fMass = 25.0f;
	auto *pBox = Networked<CPhysBoxMultiplayer>(2);
	pBox->m_iPhysicsMode = 1;
	pBox->m_fMass = 80.0f;
	IMultiplayerPhysics *pPropPhysics = pProp;
	IMultiplayerPhysics *pBoxPhysics = pBox;
	EXPECT_EQ(pPropPhysics->GetNetworkPhysicsMode(), 3);
	EXPECT_EQ(pPropPhysics->GetNetworkMass(), 25.0f);
	EXPECT_EQ(pBoxPhysics->GetNetworkPhysicsMode(), 1);
	EXPECT_EQ(pBoxPhysics->GetNetworkMass(), 80.0f);
}

TEST_F(PhysPropMirrorsTest, AManagerOfThreeLimitsClientRagdollsToThree)
{
	auto *pManager = Networked<C_RagdollManager>(1);
	// Follows the order of a network update: the notice before the change, the field written, then
	// the notice after it. The limit reaches the retirement list in that last call.
	pManager->OnPreDataChanged(DATA_UPDATE_CREATED);
	pManager->m_iMaxRagdollCount = 3;
	pManager->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_EQ(RagdollRetirement().GetMaxRagdollCount(), 3);
	EXPECT_EQ(RagdollRetirement().EffectiveMaxRagdollCount(), 3);
	// The next level starts with the console's limit again.
	RagdollRetirement().LevelInitPreEntity();
	EXPECT_EQ(RagdollRetirement().GetMaxRagdollCount(), CRagdollLRURetirement::USE_CONSOLE_LIMIT);
}

// Runs the same prop set-up with the variable on and off, and with one solid, two solids and no
// collision text. Only the first case draws, and the model itself is drawn in all of them.
TEST_F(PhysPropWireframeTest, WithTheWireframeOnAPropOfOneSolidDrawsItWhereThePropStandsInCyan)
{
	const struct
	{
		const char *m_pszWireframe;
		const char *m_pszCollision;
		bool m_bDrawn;
	} cases[] = {
		{"1", "solid { index 0 bone bone0 mass 5 box -4 -4 -4 4 4 4 }", true},
		{"0", "solid { index 0 bone bone0 mass 5 box -4 -4 -4 4 4 4 }", false},
		// Only a model of exactly one solid has its solid drawn.
		{"1",
		 "solid { index 0 bone bone0 mass 5 box -4 -4 -4 4 4 4 } "
		 "solid { index 1 bone bone0 mass 5 box 4 4 4 8 8 8 }",
		 false},
		{"1", nullptr, false},
	};
	wireframedrawtest::CWireframeDrawing drawing;
	int index = 1;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_pszWireframe << " " << (c.m_pszCollision ? c.m_pszCollision : "none"));
		// The sets are kept by model name and the name is the same in every case, so without this
		// a later case would still see the solids of an earlier one.
		ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
		m_ModelInfo.m_pszStudioCollision = c.m_pszCollision;
		// Holds for one round of the loop only and is undone when the round ends, including on the
		// continue.
		CScopedConVar wireframe("qcollide_wireframe", c.m_pszWireframe);
		// The recorder outlives the rounds, so draws of the previous case must be dropped before
		// counting.
		drawing.m_EngineClient.m_DrawnCollisionModels.clear();
		auto *pProp = Animated<C_PhysicsProp>(index++, kModelA);
		pProp->SetAbsOrigin(Vector(30.0f, -20.0f, 10.0f));
		// The turn makes the rotation part of the matrix matter; an upright, unturned prop would
		// pass with the position alone.
		pProp->SetAbsAngles(QAngle(0.0f, 90.0f, 0.0f));
		EXPECT_EQ(pProp->InternalDrawModel(1), 1) << "the model is drawn as well";
		if (!c.m_bDrawn)
		{
			EXPECT_TRUE(drawing.Drawn().empty());
			continue;
		}
		ASSERT_EQ(drawing.Drawn().size(), 1u);
		const auto &drawn = drawing.Drawn()[0];
		const CPhysCollisionSet *pCollide = PhysModelCollisionSet(kModelA);
		ASSERT_NE(pCollide, nullptr);
		// Compares the pointer itself: the prop must draw solid 0 of the model's kept set, not a
		// copy.
		EXPECT_EQ(drawn.m_pCollide, ClientPhysicsSystem().GetCollision()->CollisionSetSolid(pCollide, 0));
		Matrix3x4 expected;
		AnglesOriginToMatrix3x4(pProp->GetAbsAngles(), pProp->GetAbsOrigin(), expected);
		ExpectSamePlacement(drawn.m_Transform, expected);
		EXPECT_EQ(drawn.m_Colour, Color(0, 255, 255, 0));
		EXPECT_EQ(drawn.m_pMaterial, nullptr) << "drawn without a material";
	}
}

// Once the prop is a ragdoll, each element is drawn from its own physics object, and the rule of
// exactly one solid no longer applies.
TEST_F(PhysPropWireframeTest, APropThatBecameARagdollDrawsItsElementsWhereTheyLie)
{
	// Two bones, so that each of the two solids below has one to hang on.
	m_ModelInfo.SetImage(kModelA, BonesModel("models/wireframe_ragdoll.mdl", {BONE_NEEDED_FOR_ANY, BONE_NEEDED_FOR_ANY}));
	// Two solids: the prop itself would draw none of them.
	m_ModelInfo.m_pszStudioCollision =
		"solid { index 0 bone bone0 mass 5 box -4 -4 -4 4 4 4 } solid { index 1 bone bone1 mass 5 box -2 -2 -2 2 2 2 }";
	wireframedrawtest::CWireframeDrawing drawing;
	auto *pProp = Animated<C_PhysicsProp>(1, kModelA);
	pProp->SetAbsOrigin(Vector(0.0f, 0.0f, 50.0f));
	// The prop itself becomes the ragdoll, so the call returns the same entity and no second one.
	ASSERT_EQ(pProp->CreateClientRagdoll(false), pProp);
	CRagdoll *pRagdoll = pProp->GetRagdoll();
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_EQ(pRagdoll->ElementCount(), 2);
	// Moves and turns the second element away from the prop, so drawing it at the prop's own
	// placement would fail the comparison.
	pRagdoll->GetElementObject(1)->SetPosition(Vector(5.0f, 6.0f, 7.0f), QAngle(0.0f, 90.0f, 0.0f), true);
	CScopedConVar wireframe("qcollide_wireframe", "1");
	pProp->InternalDrawModel(1);
	// One draw for each element, in element order, which the loop relies on when it pairs draws
	// with objects.
	ASSERT_EQ(drawing.Drawn().size(), 2u);
	for (int i = 0; i < 2; ++i)
	{
		SCOPED_TRACE(i);
		const auto &drawn = drawing.Drawn()[static_cast<size_t>(i)];
		IPhysicsObject *pObject = pRagdoll->GetElementObject(i);
		EXPECT_EQ(drawn.m_pCollide, pObject->GetCollide());
		Matrix3x4 placement;
		pObject->GetPositionMatrix(&placement);
		ExpectSamePlacement(drawn.m_Transform, placement);
		// The elements are drawn with a named wireframe material, unlike the prop's own solid,
		// which is drawn with none.
		ASSERT_NE(drawn.m_pMaterial, nullptr);
		EXPECT_STREQ(drawn.m_pMaterial->GetName(), "shadertest/wireframevertexcolor");
	}
}
