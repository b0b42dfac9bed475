// What an environment tells its collision listener and asks its solver beyond
// new collisions: the pre-collision call, touches starting and ending, bodies
// sliding, entering fluids and overlapping deeply, and the end of a simulate
// call; and the solid pair rules of models.
#include "qphysicsscene.h"

#include "interfaces/iqphysicskeys.h"

#include <string>
#include <vector>

namespace
{
// One object takes both roles, so a single record holds what either interface hears. Only touches,
// collisions and fluid crossings go into m_Calls; friction, frames and penetration questions have
// their own members, so they cannot upset a test that compares the whole call list.
class CRecordingListener final : public IPhysicsCollisionEvent, public IPhysicsCollisionSolver
{
public:
	void PreCollision(physcontact_t *pEvent) override
	{
		m_Calls.push_back("pre");
		// Overwritten by each call, so after several landings this is the gap of the latest one.
		m_LastGap = pEvent->deltaCollisionTime;
		m_LastSurfaces[0] = pEvent->surfaceProps[0];
		m_LastSurfaces[1] = pEvent->surfaceProps[1];
	}
	void PostCollision(physcontact_t *) override { m_Calls.push_back("post"); }
	void StartTouch(IPhysicsObject *, IPhysicsObject *, const phystouch_t *) override { m_Calls.push_back("start"); }
	void EndTouch(IPhysicsObject *, IPhysicsObject *, const phystouch_t *) override { m_Calls.push_back("end"); }
	void Friction(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit,
				  const phystouch_t *) override
	{
		m_pSlider = pObject;
		m_flEnergy = energy;
		m_SlideSurfaces[0] = surfaceProps;
		m_SlideSurfaces[1] = surfacePropsHit;
	}
	void FluidStartTouch(IPhysicsObject *, IPhysicsFluidController *) override { m_Calls.push_back("fluid in"); }
	void FluidEndTouch(IPhysicsObject *, IPhysicsFluidController *) override { m_Calls.push_back("fluid out"); }
	void PostSimulationFrame() override { ++m_nFrames; }
	int ShouldCollide(IPhysicsObject *, IPhysicsObject *, void *, void *) override { return 1; }
	// Counts questions, not pairs: one pair asked about in two steps counts twice.
	int ShouldSolvePenetration(IPhysicsObject *, IPhysicsObject *, void *, void *, float) override
	{
		++m_nPenetrations;
		return 1;
	}

	std::vector<std::string> m_Calls;
	float m_LastGap = 0.0f;
	// Starts at -1 so that a test can tell "never called" from surface 0.
	int m_LastSurfaces[2] = {-1, -1};
	IPhysicsObject *m_pSlider = nullptr;
	float m_flEnergy = 0.0f;
	int m_SlideSurfaces[2] = {-1, -1};
	int m_nFrames = 0;
	int m_nPenetrations = 0;
};

class QPhysicsListenerTest : public CQPhysicsScene
{
protected:
	void SetUp() override
	{
		// The base goes first because the next lines already use m_pEnvironment.
		CQPhysicsScene::SetUp();
		m_pEnvironment->SetCollisionEventHandler(&m_Listener);
		m_pEnvironment->SetCollisionSolver(&m_Listener);
	}

	// As a member of the fixture it outlives TearDown, so the environment's pointers to it stay
	// valid for the whole test.
	CRecordingListener m_Listener;
};
} // namespace

TEST_F(QPhysicsListenerTest, AFallingBodyIsToldPreThenPostCollisionThenItsTouchStartsAndEnds)
{
	const int stone = Surface("listenerstone", 0.8f, 0.1f);
	IPhysicsObject *pFloor = Floor(m_pEnvironment, stone);
	IPhysicsObject *pCube = Cube(m_pEnvironment, 8, Vector(0, 0, 9), QAngle(0, 0, 0));
	ASSERT_TRUE(pFloor && pCube);
	Run(m_pEnvironment, 20);
	// Fatal, because begin() + 3 below would run past the end of a shorter list.
	ASSERT_GE(m_Listener.m_Calls.size(), 3u);
	// Only the first three calls are compared, as later bounces may add more.
	EXPECT_EQ(std::vector<std::string>(m_Listener.m_Calls.begin(), m_Listener.m_Calls.begin() + 3),
			  (std::vector<std::string>{"pre", "post", "start"}));
	EXPECT_GT(m_Listener.m_LastGap, 100.0f) << "a pair meeting for the first time";
	// The pair may come in either order, so exactly one side has to be stone; both or neither
	// fails.
	EXPECT_TRUE((m_Listener.m_LastSurfaces[0] == stone) != (m_Listener.m_LastSurfaces[1] == stone));
	EXPECT_EQ(m_Listener.m_nFrames, 20) << "once per simulate call";

	// Emptied so that the comparison below sees only what the move causes.
	m_Listener.m_Calls.clear();
	// From 300 units up the cube cannot land again within two steps, so no new collision can
	// follow the "end".
	pCube->SetPosition(Vector(0, 0, 300), QAngle(0, 0, 0), true);
	Run(m_pEnvironment, 2);
	EXPECT_EQ(m_Listener.m_Calls, std::vector<std::string>{"end"});
	m_pEnvironment->Simulate(0.0f);
	EXPECT_EQ(m_Listener.m_nFrames, 22) << "a call that runs no substep is not a frame";
}

TEST_F(QPhysicsListenerTest, ABodySlidingOnTheFloorReportsTheWorkOfFriction)
{
	const int stone = Surface("listenerstone", 0.8f, 0.1f);
	const int crate = Surface("listenercrate", 0.8f, 0.1f);
	Floor(m_pEnvironment, stone);
	// The crate has the same numbers as the stone but its own index, so the report shows which
	// side is which.
	IPhysicsObject *pCube = Cube(m_pEnvironment, 8, Vector(0, 0, 8), QAngle(0, 0, 0), crate);
	Run(m_pEnvironment, 10);
	// Nothing resets m_pSlider, so this covers all ten steps so far and has to come before the
	// push.
	EXPECT_EQ(m_Listener.m_pSlider, nullptr) << "resting is not sliding";
	const Vector push(150, 0, 0);
	pCube->SetVelocity(&push, nullptr);
	Run(m_pEnvironment, 2);
	EXPECT_EQ(m_Listener.m_pSlider, pCube);
	EXPECT_GT(m_Listener.m_flEnergy, 0.0f);
	// The slider's own surface comes first, the one it slides on second.
	EXPECT_EQ(m_Listener.m_SlideSurfaces[0], crate);
	EXPECT_EQ(m_Listener.m_SlideSurfaces[1], stone);
}

TEST_F(QPhysicsListenerTest, DeeplyOverlappingBodiesAreReportedAsPenetrating)
{
	// The cubes reach 8 units from their centres, so centres 4 apart on x overlap by 16 - 4 = 12
	// units.
	Cube(m_pEnvironment, 8, Vector(0, 0, 100), QAngle(0, 0, 0));
	Cube(m_pEnvironment, 8, Vector(4, 0, 100), QAngle(0, 0, 0));
	m_pEnvironment->SetGravity(Vector(0, 0, 0));
	Run(m_pEnvironment, 1);
	EXPECT_GT(m_Listener.m_nPenetrations, 0);
}

TEST_F(QPhysicsListenerTest, ABodyFallingIntoAFluidIsToldOnce)
{
	m_pSurfaces->ParseSurfaceData("scene.txt", "\"listenerwater\" { \"density\" \"1000\" }");
	physobjectdesc_t params;
	params.materialIndex = m_pSurfaces->GetSurfaceIndex("listenerwater");
	// The cube has to pass into the volume; a solid one would add collision calls to the exact
	// list below.
	params.enableCollisions = false;
	IPhysicsObject *pVolume = m_pEnvironment->CreatePolyObject(Box(Vector(-512, -512, -1024), Vector(512, 512, 0)),
															   Vector(0, 0, 0), QAngle(0, 0, 0), &params, true);
	physfluidparams_t fluid;
	ASSERT_NE(m_pEnvironment->CreateFluidController(pVolume, fluid), nullptr);
	// Not floating: it sinks steadily instead of bobbing at the surface.
	IPhysicsObject *pCube = Cube(m_pEnvironment, 8, Vector(0, 0, 40), QAngle(0, 0, 0));
	Run(m_pEnvironment, 60);
	EXPECT_EQ(m_Listener.m_Calls, std::vector<std::string>{"fluid in"});
	// The list is not cleared here, so the next comparison also proves that no second "fluid in"
	// came.
	pCube->SetPosition(Vector(0, 0, 400), QAngle(0, 0, 0), true);
	Run(m_pEnvironment, 1);
	EXPECT_EQ(m_Listener.m_Calls, (std::vector<std::string>{"fluid in", "fluid out"}));
}

TEST_F(QPhysicsListenerTest, SolidPairRulesSwitchPairsOfOneModelOff)
{
	EXPECT_EQ(m_pPhysics->FindSolidPairRules(7), nullptr);
	IPhysicsSolidPairRules *pRules = m_pPhysics->FindOrCreateSolidPairRules(7, 3);
	ASSERT_NE(pRules, nullptr);
	EXPECT_EQ(m_pPhysics->FindOrCreateSolidPairRules(7, 5), pRules) << "made once";
	pRules->DisableCollisions(0, 2);
	// Switched off as (0, 2) and asked as (2, 0): the order within a pair does not matter.
	EXPECT_FALSE(pRules->ShouldCollide(2, 0));
	EXPECT_TRUE(pRules->ShouldCollide(0, 1));
	EXPECT_TRUE(pRules->ShouldCollide(0, 9)) << "outside the rules";
	pRules->EnableCollisions(2, 0);
	EXPECT_TRUE(pRules->ShouldCollide(0, 2));
	m_pPhysics->DestroyAllSolidPairRules();
	EXPECT_EQ(m_pPhysics->FindSolidPairRules(7), nullptr);
}
