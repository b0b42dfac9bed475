// The physics game system: the length of each step, no step while a level's
// entities are created, the two steps of a frame on alternate ticks, and the
// binding of the physics library's interfaces.
#include "physicshookfixture.h"

#include "dlls/physics/environment/physicsframe.h"
#include "dlls/physics/physicssupport.h"
#include "interfaces/contents.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/convar/convar.h"
#include "support/fakefactory.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One row of the step table: the frame's delta and time scale go in, the step length and the reset
// flag are what must come out.
struct StepCase
{
	float m_flDelta;
	float m_flTimescale;
	float m_flStep;
	bool m_bReset;
};

// An entity that notes, each time its body hands back its placement, whether
// the step was the frame's last.
class CStepWitness : public CBaseEntity
{
public:
	CLASS_ALIASES(CStepWitness, CBaseEntity);
	void PhysicsObjectUpdate(IPhysicsObject *) override
	{
		// The flag is read inside the callback because it can change between the steps of one
		// frame; read after the frame, it would tell of the final step alone.
		m_LastSteps.push_back(PhysicsGameSystem().IsLastStepOfFrame());
	}
	std::vector<bool> m_LastSteps;
};
} // namespace

// Registers the class name so that Create("test_step_witness") can build one.
ENTITY_FACTORY(test_step_witness, CStepWitness);

TEST(PhysicsStepLength, ScaledClampedAndResetAsTheFrameAsks)
{
	// A scale of 10 turns 0.015 into 0.15, which is clamped to 0.1, and a scale of -1 gives 0
	// rather than a step backwards. A delta of 0.5 is clamped to 0.1 without a reset, while 1.5
	// and -0.015 give a zero step and ask for a reset.
	const StepCase cases[] = {
		{0.015f, 1.0f, 0.015f, false}, {0.015f, 0.5f, 0.0075f, false}, {0.015f, 10.0f, 0.1f, false},
		{0.015f, -1.0f, 0.0f, false},	{0.0f, 1.0f, 0.0f, false},	   {0.5f, 1.0f, 0.1f, false},
		{1.5f, 1.0f, 0.0f, true},		{-0.015f, 1.0f, 0.0f, true},
	};
	for (const StepCase &c : cases)
	{
		// Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
		// fails the row.
		bool bReset = !c.m_bReset;
		EXPECT_FLOAT_EQ(PhysStepSeconds(c.m_flDelta, c.m_flTimescale, bReset), c.m_flStep)
			<< c.m_flDelta << " s at scale " << c.m_flTimescale;
		EXPECT_EQ(bReset, c.m_bReset) << c.m_flDelta << " s";
	}
}

TEST_F(PhysicsHookTest, TheLevelGetsAnEnvironmentWithItsWorld)
{
	ASSERT_NE(physenv, nullptr);
	ASSERT_NE(g_pPhysicsPairHash, nullptr);
	IPhysicsObject *pWorld = PhysGetWorldObject();
	ASSERT_NE(pWorld, nullptr);
	EXPECT_TRUE(pWorld->IsStatic());
	EXPECT_TRUE(pWorld->GetCallbackFlags() & 0x0200);
	EXPECT_FLOAT_EQ(physenv->GetSimulationTimestep(), 0.015f);
	Vector gravity;
	physenv->GetGravity(&gravity);
	EXPECT_FLOAT_EQ(gravity.z, -600.0f);
}

// The test level's world is one floor brush: its solid becomes the world's
// object and no further body, so a body landing on the floor meets it once.
TEST_F(PhysicsHookTest, TheWorldsSolidMakesOneBody)
{
	IPhysicsObject *pWorld = PhysGetWorldObject();
	ASSERT_NE(pWorld, nullptr);
	EXPECT_EQ(physenv->GetObjectCount(), 1);
	EXPECT_EQ(pWorld->GetContents(), static_cast<unsigned int>(CONTENTS_SOLID));
}

TEST_F(PhysicsHookTest, NoStepRunsWhileTheLevelsEntitiesAreCreated)
{
	// LevelInitPostEntity has not been called by this test yet, so the first frame below must
	// leave the box where it is.
	auto *pBox = Spawn("func_physbox", {{"model", "*1"}, {"origin", "0 0 -900"}});
	ASSERT_TRUE(pBox && pBox->GetPhysicsObject());
	const Vector start = Origin(pBox->GetPhysicsObject());
	RunFrame();
	EXPECT_EQ(Origin(pBox->GetPhysicsObject()), start) << "paused until the level's entities exist";

	PhysicsGameSystem().LevelInitPostEntity();
	RunFrame();
	EXPECT_LT(Origin(pBox->GetPhysicsObject()).z, start.z);
	EXPECT_FLOAT_EQ(pBox->GetAbsOrigin().z, Origin(pBox->GetPhysicsObject()).z) << "the box follows its body";
}

TEST_F(PhysicsHookTest, APausedServerFrameStepsNothing)
{
	// Lifts the pause of the level's start first, so that the zero frame time is the one reason
	// left for the box to stand still.
	PhysicsGameSystem().LevelInitPostEntity();
	auto *pBox = Spawn("func_physbox", {{"model", "*1"}, {"origin", "0 0 -900"}});
	ASSERT_TRUE(pBox && pBox->GetPhysicsObject());
	const Vector start = Origin(pBox->GetPhysicsObject());
	m_Globals.m_flFrameTime = 0.0f;
	RunFrame();
	RunFrame();
	EXPECT_EQ(Origin(pBox->GetPhysicsObject()), start);
}

TEST_F(PhysicsHookTest, AlternateTicksStepTwiceAndOnlyTheSecondIsTheLast)
{
	PhysicsGameSystem().LevelInitPostEntity();
	auto *pWitness = static_cast<CStepWitness *>(Create("test_step_witness"));
	// The witness is passed as the body's owner, which is how the body's updates reach
	// PhysicsObjectUpdate.
	IPhysicsObject *pBody = PhysModelCreateBox(pWitness, Vector(-4, -4, -4), Vector(4, 4, 4), Vector(0, 0, -900), false);
	ASSERT_NE(pBody, nullptr);
	pWitness->SetPhysicsObject(pBody);
	pBody->Wake();

	RunFrame();
	EXPECT_EQ(pWitness->m_LastSteps, std::vector<bool>({true})) << "one step a frame";

	// Drops the entry of the ordinary frame, so the list then holds the alternate frame's steps
	// alone.
	pWitness->m_LastSteps.clear();
	m_Globals.m_nMaxClients = 1;
	ConVar *pAlternate = static_cast<ConVar *>(ConCommandBase::FindCommand("sv_alternateticks"));
	ASSERT_NE(pAlternate, nullptr);
	EXPECT_TRUE(pAlternate->IsFlagSet(FCVAR_BIT6)) << "the engine reads the switch";
	pAlternate->SetValue("1");
	RunFrame();
	// The variable outlives this test, so it is switched off again before the results are
	// compared.
	pAlternate->SetValue("0");
	// Two entries mean two steps in one frame, with the flag false during the first and true
	// during the second.
	EXPECT_EQ(pWitness->m_LastSteps, std::vector<bool>({false, true}));
	// Once the frame is over the flag is left at true.
	EXPECT_TRUE(PhysicsGameSystem().IsLastStepOfFrame());
}

TEST_F(PhysicsHookTest, AShadowEntityThatIsGoneIsReportedOnceAndDropped)
{
	PhysicsGameSystem().LevelInitPostEntity();
	CBaseEntity *pGone = Create("test_step_witness");
	PhysAddShadowEntity(pGone);
	// Deletes the entity while the physics system still lists it as a shadow entity.
	gEntList.Clear();
	testsupport::CSpewCapture capture;
	RunFrame();
	// The second frame shows that the entry was dropped: an entry still listed would be reported
	// again.
	RunFrame();
	const std::string text = capture.Text();
	// The first and last places of the text are the same when it stands there once, but also when
	// it is absent, since both searches then give npos. The check after this one rules out the
	// absent case.
	EXPECT_EQ(text.find("Dangling pointer to physics entity!!!"),
			  text.rfind("Dangling pointer to physics entity!!!"))
		<< text;
	EXPECT_NE(text.find("Dangling pointer to physics entity!!!"), std::string::npos) << text;
}

// One row per interface the hook needs: without it Init fails naming it.
TEST_F(PhysicsHookTest, InitFailsWithoutAnyOfTheThreeInterfaces)
{
	// Init is run several times below with incomplete factories, so the present interface pointers
	// are kept here and put back at the end.
	IQPhysicsCollision *pCollision = physcollision;
	IQPhysicsSurfaceProps *pSurfaces = g_pPhysicsSurfaceProps;
	FactorySet stored;
	RetrieveFactories(stored);
	for (const char *pszMissing : {"QPhysics030", "QPhysicsCollision007", "QPhysicsSurfaceProps001"})
	{
		testsupport::CFakeFactory physics;
		// Hands over the real interfaces under all three names before one is withdrawn, so in each
		// round exactly one is missing and the failure can be put down to it.
		for (const char *pszName : {"QPhysics030", "QPhysicsCollision007", "QPhysicsSurfaceProps001"})
			physics.Provide(pszName, QPhysicsFactory()(pszName, nullptr));
		physics.Withdraw(pszMissing);
		StoreFactories({nullptr, physics.Install(), nullptr});
		testsupport::CSpewCapture capture;
		EXPECT_FALSE(PhysicsGameSystem().Init()) << pszMissing;
		EXPECT_NE(capture.Text().find(pszMissing), std::string::npos) << capture.Text();
	}
	// The real factories and pointers go back before the fixture's teardown, which would otherwise
	// run with the state left by a failed Init.
	StoreFactories(stored);
	g_pPhysics = m_pPhysics;
	physcollision = pCollision;
	g_pPhysicsSurfaceProps = pSurfaces;
}
