// The hairball creature: the cheat command without a local player makes one
// creature at the origin; a fresh creature rests five seconds, then runs at
// 650 units a second along +x when every trial trace runs free, or along the
// farthest direction that meets the world, and a blocked step starts a rest;
// its strands' stretched segments are pulled back half from each end, short
// ones stay; its strands are drawn as "cable/cable" strips, nothing without
// that material.
#include "cl_dll/view/beams/beamdrawfixture.h"

#include "cl_dll/clienteffects/entities/c_hairball.h"
#include "cl_dll/clienteffects/entities/hairballdelegate.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hairballtest
{
using beamdrawtest::BeamDrawTest;

// A material the system hands out for a name it does not have.
class CErrorMaterial final : public IQMaterial
{
public:
	const char *GetName() const override { return "error"; }
	const char *GetTextureGroupName() const override { return "Other textures"; }
	// This is what sets the material apart from a usable one; its other answers are plain
	// placeholders.
	bool IsErrorMaterial() const override { return true; }
	void IncrementReferenceCount() override {}
	void DecrementReferenceCount() override {}
	int GetReferenceCount() const override { return 0; }
	const char *GetVariableText(const char *) const override { return nullptr; }
	IQMaterialVar *FindVar(const char *, bool *pbFound, bool) override
	{
		// The caller may pass null when it doesn't want to know whether the variable was found.
		if (pbFound)
			*pbFound = false;
		return nullptr;
	}
	const char *GetShaderName() const override { return "UnlitGeneric"; }
};

// The test's materials without "cable/cable".
class CNoCableMaterials final : public IQMaterialSystem
{
public:
	explicit CNoCableMaterials(IQMaterialSystem &materials) : m_Materials(materials) {}
	IQMaterial *FindMaterial(const char *pszName, const char *pszTextureGroup, bool bComplain) override
	{
		// Only the hair material's name is answered with the error material. Other names go to the
		// wrapped system, so the rest of the drawing keeps its materials.
		if (std::string(pszName) == C_Hairball::HAIR_MATERIAL)
			return &m_Error;
		return m_Materials.FindMaterial(pszName, pszTextureGroup, bComplain);
	}
	IQTexture *FindTexture(const char *pszName, const char *pszGroup, bool bComplain) override
	{
		return m_Materials.FindTexture(pszName, pszGroup, bComplain);
	}
	IQMatRenderContext *GetRenderContext() override { return m_Materials.GetRenderContext(); }
	void *QueryInterface(const char *pszName) override { return m_Materials.QueryInterface(pszName); }

private:
	// Held by reference, so the wrapped system must outlive this object.
	IQMaterialSystem &m_Materials;
	// FindMaterial hands out this member's address, so a creature made with this system must be
	// released before the system goes away.
	CErrorMaterial m_Error;
};

class HairballTest : public BeamDrawTest
{
protected:
	// A creature set up as the command sets it up, at the origin.
	C_Hairball *MakeHairball()
	{
		// The caller owns the creature and ends it with Release.
		auto *pHairball = new C_Hairball;
		EXPECT_TRUE(pHairball->StartClientOnly());
		return pHairball;
	}
	void Think(C_Hairball &hairball, float flFrameTime, int nFrames = 1)
	{
		// ClientThink takes its time step from the globals, so the frame time is set before the
		// calls and stays set after them.
		m_Globals.m_flFrameTime = flFrameTime;
		for (int i = 0; i < nFrames; ++i)
			hairball.ClientThink();
	}
};

TEST_F(HairballTest, CommandWithoutLocalPlayerMakesOneAtTheOrigin)
{
	// With a local player present the command's result could differ, so the test stops here if
	// there is one.
	ASSERT_EQ(C_BasePlayer::GetLocalPlayer(), nullptr);
	const std::vector<C_Hairball *> created = CreateHairballs();
	ASSERT_EQ(created.size(), 1u);
	C_Hairball &hairball = *created[0];
	EXPECT_EQ(hairball.GetAbsOrigin(), Vector(0, 0, 0));
	EXPECT_TRUE(hairball.GetRefEHandle().IsValid()) << "registered as a client-only entity";
	EXPECT_EQ(hairball.GetRestTimer(), C_Hairball::FIRST_REST_TIME);
}

TEST_F(HairballTest, RestsFiveSecondsThenRunsAlongTheFarthestDirectionThatMeetsTheWorld)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bBlocked;
	};
	const Case cases[] = {{"every trial trace free", false}, {"every trial trace stopped half way", true}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_Sight.m_bBlocked = c.m_bBlocked;
		C_Hairball &hairball = *MakeHairball();
		// Four frames of one second take the five-second rest down to 1. The fifth ends it and
		// only sets the velocity, so the creature is still at the origin then.
		Think(hairball, 1.0f, 4);
		EXPECT_FLOAT_EQ(hairball.GetRestTimer(), 1.0f);
		EXPECT_EQ(hairball.GetVelocity(), Vector(0, 0, 0)) << "still resting after four seconds";
		Think(hairball, 1.0f);
		EXPECT_EQ(hairball.GetRestTimer(), C_Hairball::RUNNING);
		EXPECT_NEAR(hairball.GetVelocity().Length(), C_Hairball::RUN_SPEED, 0.01f);
		// Traces that meet the world give a trial direction to take, while +x at full speed is the
		// fallback when none does.
		if (c.m_bBlocked)
			EXPECT_NE(hairball.GetVelocity(), Vector(C_Hairball::RUN_SPEED, 0, 0)) << "a trial direction is taken";
		else
			EXPECT_EQ(hairball.GetVelocity(), Vector(C_Hairball::RUN_SPEED, 0, 0));
		EXPECT_EQ(hairball.GetAbsOrigin(), Vector(0, 0, 0)) << "the run starts on the next frame";
		hairball.Release();
	}
}

TEST_F(HairballTest, RunMovesOnFreeStepsAndRestsOneToThreeSecondsWhenBlocked)
{
	C_Hairball &hairball = *MakeHairball();
	// A single five-second frame uses up the whole first rest, and with free traces the run goes
	// along +x.
	Think(hairball, 5.0f);
	ASSERT_EQ(hairball.GetVelocity(), Vector(C_Hairball::RUN_SPEED, 0, 0));
	// 650 units a second for 0.1 seconds is 65 units. The blocked step below leaves x at 65 and
	// draws a new rest time.
	Think(hairball, 0.1f);
	EXPECT_NEAR(hairball.GetAbsOrigin().x, 65.0f, 1e-3f);
	EXPECT_EQ(hairball.GetRestTimer(), C_Hairball::RUNNING);
	m_Sight.m_bBlocked = true;
	Think(hairball, 0.1f);
	EXPECT_NEAR(hairball.GetAbsOrigin().x, 65.0f, 1e-3f) << "a blocked step is not taken";
	EXPECT_GE(hairball.GetRestTimer(), 1.0f);
	EXPECT_LE(hairball.GetRestTimer(), 3.0f);
	hairball.Release();
}

TEST(HairballStrandTest, StretchedSegmentsArePulledBackFromBothEndsShortOnesStay)
{
	struct StrandCase
	{
		const char *m_pszName;
		Vector m_vecTip;
		Vector m_vecExpectedMiddle;
		Vector m_vecExpectedTip;
	};
	// Root at the origin, middle node 10 along x (exactly a segment), the tip after it.
	const StrandCase cases[] = {
		{"tip 20 beyond the middle", Vector(30, 0, 0), Vector(15, 0, 0), Vector(25, 0, 0)},
		{"tip 5 beyond the middle", Vector(15, 0, 0), Vector(10, 0, 0), Vector(15, 0, 0)},
	};
	for (const StrandCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		SimplePhysicsNode nodes[3] = {};
		nodes[0].m_vecPosition.Init(0, 0, 0);
		nodes[1].m_vecPosition.Init(10, 0, 0);
		nodes[2].m_vecPosition = c.m_vecTip;
		// The root is set to this point only after the segments are handled. Placed earlier, it
		// would stretch the first segment and pull the middle node off the x axis.
		const Vector worldRoot(0, 0, 7);
		ApplyHairStrandConstraints(nodes, 1, 3, C_Hairball::SEGMENT_LENGTH, &worldRoot);
		EXPECT_EQ(nodes[1].m_vecPosition, c.m_vecExpectedMiddle);
		EXPECT_EQ(nodes[2].m_vecPosition, c.m_vecExpectedTip);
		EXPECT_EQ(nodes[0].m_vecPosition, worldRoot) << "the root goes back on the creature";
	}
}

TEST_F(HairballTest, NodesFallUnderGravityFromTheirRoots)
{
	C_Hairball &hairball = *MakeHairball();
	CHairballDelegate delegate(hairball);
	// Starts with other values to show that the delegate overwrites the acceleration instead of
	// adding to it.
	Vector acceleration(1, 2, 3);
	SimplePhysicsNode node{};
	delegate.ComputeNodeAcceleration(&node, 0, &acceleration);
	EXPECT_EQ(acceleration, Vector(0, 0, CHairballDelegate::HAIR_GRAVITY));
	Think(hairball, 0.2f);
	for (int iHair = 0; iHair < hairball.NumHairs(); ++iHair)
	{
		// Nodes are stored strand after strand, each with its root first and its tip last.
		const int iRoot = iHair * hairball.NodesPerHair();
		EXPECT_EQ(hairball.GetNode(iRoot).m_vecPosition, hairball.WorldRoots()[iHair]);
		// The creature is still resting at the origin, so a root's distance from there is the
		// sphere's radius.
		EXPECT_NEAR(hairball.GetNode(iRoot).m_vecPosition.Length(), C_Hairball::SPHERE_RADIUS, 1e-3f);
		const SimplePhysicsNode &tip = hairball.GetNode(iRoot + hairball.NodesPerHair() - 1);
		EXPECT_LT(tip.m_vecPosition.z, hairball.WorldRoots()[iHair].z) << "hair " << iHair;
		EXPECT_LE((tip.m_vecPosition - hairball.WorldRoots()[iHair]).Length(), 2.0f * C_Hairball::SEGMENT_LENGTH + 1e-3f);
	}
	hairball.Release();
}

TEST_F(HairballTest, DrawsOneCableStripAStrandAndNothingWithoutTheMaterial)
{
	C_Hairball &hairball = *MakeHairball();
	Think(hairball, 0.1f);
	EXPECT_EQ(hairball.DrawModel(0), 1);
	ASSERT_EQ(Drawn().size(), static_cast<size_t>(C_Hairball::NUM_HAIRS));
	for (const glowrendertest::DrawnMesh_t &mesh : Drawn())
	{
		EXPECT_EQ(mesh.m_Material, C_Hairball::HAIR_MATERIAL);
		// Each node gives the strip two vertices, one for each edge.
		EXPECT_EQ(mesh.m_Vertices.size(), static_cast<size_t>(2 * C_Hairball::NODES_PER_HAIR));
		EXPECT_EQ(mesh.m_Colours[0], 0u) << "black and clear";
	}
	hairball.Release();

	CNoCableMaterials noCable(m_Materials);
	// The material is looked up while the creature is set up, so the wrapper is needed only around
	// MakeHairball. Drawing later with the normal system in place still finds no usable hair
	// material.
	g_pMaterialSystem = &noCable;
	C_Hairball &bald = *MakeHairball();
	g_pMaterialSystem = &m_Materials;
	Think(bald, 0.1f);
	// Drawn still holds the first creature's strips, so the test compares counts instead of
	// expecting an empty list.
	const size_t nDrawnBefore = Drawn().size();
	EXPECT_EQ(bald.DrawModel(0), 0);
	EXPECT_EQ(Drawn().size(), nDrawnBefore);
	bald.Release();
}
TEST_F(HairballTest, ItsWorldBoxHoldsEveryStrandItDrawsWhileItRuns)
{
	C_Hairball &hairball = *MakeHairball();
	Think(hairball, 5.0f);
	ASSERT_EQ(hairball.GetRestTimer(), C_Hairball::RUNNING);
	// Three free steps of 65 units carry the creature 195 units along +x, so a box left at its
	// starting place wouldn't hold the strands.
	Think(hairball, 0.1f, 3);
	Vector mins, maxs;
	// The box is fetched after the last think and before the draw, so both describe the same
	// frame.
	hairball.GetRenderBoundsWorldspace(mins, maxs);
	EXPECT_EQ(hairball.DrawModel(0), 1);
	ASSERT_EQ(Drawn().size(), static_cast<size_t>(C_Hairball::NUM_HAIRS));
	for (const glowrendertest::DrawnMesh_t &mesh : Drawn())
		for (const Vector &vertex : mesh.m_Vertices)
			for (int i = 0; i < 3; ++i)
			{
				// The vertices are the strips' edges, so the box must also have room for the width
				// of the strands and not just for their nodes.
				EXPECT_GE(vertex[i], mins[i]) << "axis " << i;
				EXPECT_LE(vertex[i], maxs[i]) << "axis " << i;
			}
	hairball.Release();
}
} // namespace hairballtest
