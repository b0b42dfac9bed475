// A dissolve on a client ragdoll of one 20 kg box in the client's physics
// environment: the lift kind carries the ragdoll's body up instead of letting
// it fall and brakes one thrown up fast to its top speed of 50 inches a
// second (less the step of gravity that follows); the electric kinds leave
// the body to gravity; and the body falls again once the dissolve is gone. A
// dissolve the client makes for its ragdoll has the standard timeline and
// lets both go when it ends.
#include "cl_dll/animation/baseanimatingfixture.h"

#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clienteffects/entities/c_entitydissolve.h"
#include "cl_dll/clienteffects/entities/dissolveclientragdoll.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "qphysics/qphysicsfactory.h"
#include "cl_dll/clientworld/clientphysicsteardown.h"

#include <cstring>

namespace entitydissolvelifttest
{
using namespace baseanimatingtest;

constexpr const char *DISSOLVE_LIFT_COLLISION = "solid { index 0 bone root mass 20 box -8 -8 0 8 8 8 }";
constexpr const char *DISSOLVE_LIFT_SPRITE = "sprites/blueglow1.qmt";
constexpr int DISSOLVE_LIFT_INDEX = 40;
constexpr float DISSOLVE_LIFT_FRAME = 0.015f;

// The fixture's model table, which also knows the dissolve's sprite.
class CDissolveModelInfo final : public CAnimatingModelInfo
{
public:
	int GetModelIndex(const char *pszName) const override
	{
		if (pszName && std::strcmp(pszName, DISSOLVE_LIFT_SPRITE) == 0)
			return kSpriteModel;
		return CAnimatingModelInfo::GetModelIndex(pszName);
	}
};

class EntityDissolveLiftTest : public BaseAnimatingTest
{
protected:
	void SetUp() override
	{
		BaseAnimatingTest::SetUp();
		m_DissolveModelInfo.m_pHeader = &m_Image.Header();
		g_pModelInfo = &m_DissolveModelInfo;
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		// A level without a world solid: nothing to land on.
		ClientPhysicsSystem().CreateEnvironment();
		ASSERT_NE(ClientPhysicsSystem().GetEnvironment(), nullptr);
		m_DissolveModelInfo.m_pszCollisionText = DISSOLVE_LIFT_COLLISION;
		m_Globals.m_flFrameTime = DISSOLVE_LIFT_FRAME;
	}
	void TearDown() override
	{
		clientphysicstest::TearDownClientPhysics();
		ClearRagdollLists();
		BaseAnimatingTest::TearDown();
	}

	// The client ragdoll of an entity (of that index) dying 100 units up in the air.
	C_ClientRagdoll *MakeRagdoll(int nIndex = 1)
	{
		C_BaseAnimating *pEntity = Animated(nIndex);
		pEntity->m_nRenderFX = kRenderFxRagdoll;
		pEntity->SetAbsOrigin(Vector(0.0f, 0.0f, 100.0f));
		auto *pRagdoll = dynamic_cast<C_ClientRagdoll *>(pEntity->CreateClientRagdoll(true));
		EXPECT_NE(pRagdoll, nullptr);
		EXPECT_NE(pRagdoll ? pRagdoll->m_pRagdoll : nullptr, nullptr) << "the collision text makes a body";
		return pRagdoll;
	}
	// A networked dissolve of that kind on the ragdoll.
	C_EntityDissolve *MakeDissolve(C_ClientRagdoll *pRagdoll, int nType)
	{
		auto *pDissolve = new C_EntityDissolve;
		pDissolve->Init(DISSOLVE_LIFT_INDEX, 1);
		pDissolve->SetParent(pRagdoll);
		pDissolve->m_flStartTime = m_Globals.m_flCurTime;
		pDissolve->m_flFadeInLength = 1.0f;
		pDissolve->m_flFadeOutStart = 2.0f;
		pDissolve->m_nDissolveType = nType;
		pDissolve->OnDataChanged(DATA_UPDATE_CREATED);
		return pDissolve;
	}
	static IPhysicsObject *Body(C_ClientRagdoll *pRagdoll) { return pRagdoll->m_pRagdoll->GetElementObject(0); }
	static float BodyHeight(C_ClientRagdoll *pRagdoll)
	{
		Vector origin;
		Body(pRagdoll)->GetPosition(&origin, nullptr);
		return origin.z;
	}
	static Vector BodyVelocity(C_ClientRagdoll *pRagdoll)
	{
		Vector velocity;
		Body(pRagdoll)->GetVelocity(&velocity, nullptr);
		return velocity;
	}
	static void Throw(C_ClientRagdoll *pRagdoll, const Vector &velocity)
	{
		Body(pRagdoll)->SetVelocity(&velocity, nullptr);
	}
	// The physics of that many frames.
	static void Simulate(int nFrames)
	{
		for (int i = 0; i < nFrames; ++i)
			ClientPhysicsSystem().PhysicsSimulate();
	}

	CDissolveModelInfo m_DissolveModelInfo;
};

TEST_F(EntityDissolveLiftTest, TheLiftKindAttachesTheRagdollsBodyAndCarriesItUp)
{
	C_ClientRagdoll *pRagdoll = MakeRagdoll();
	ASSERT_NE(pRagdoll, nullptr);
	C_EntityDissolve *pDissolve = MakeDissolve(pRagdoll, DISSOLVE_KIND_LIFT);
	pDissolve->ClientThink();
	IPhysicsMotionController *pController = pDissolve->GetLiftController();
	ASSERT_NE(pController, nullptr);
	EXPECT_EQ(pController->CountObjects(), 1);
	pDissolve->ClientThink();
	EXPECT_EQ(pDissolve->GetLiftController(), pController) << "made once";

	const float flStartZ = BodyHeight(pRagdoll);
	Simulate(67);
	EXPECT_GT(BodyVelocity(pRagdoll).z, 0.0f) << "rising, not falling";
	EXPECT_GT(BodyHeight(pRagdoll), flStartZ);
}

// Each step the lift brakes the body to 50 inches a second before gravity
// takes its step's share (800 x 0.015 = 12) off again.
TEST_F(EntityDissolveLiftTest, ABodyThrownUpFastIsBrakedToTheTopSpeedLessAStepOfGravity)
{
	C_ClientRagdoll *pRagdoll = MakeRagdoll();
	ASSERT_NE(pRagdoll, nullptr);
	C_EntityDissolve *pDissolve = MakeDissolve(pRagdoll, DISSOLVE_KIND_LIFT);
	pDissolve->ClientThink();
	ASSERT_NE(pDissolve->GetLiftController(), nullptr);
	Throw(pRagdoll, Vector(0.0f, 0.0f, 400.0f));
	Simulate(33);
	EXPECT_NEAR(BodyVelocity(pRagdoll).z, 50.0f - 800.0f * DISSOLVE_LIFT_FRAME, 2.0f);
}

TEST_F(EntityDissolveLiftTest, TheElectricKindsLeaveTheBodyToGravity)
{
	for (const int nType : {DISSOLVE_KIND_FAST_ARCS, DISSOLVE_KIND_SLOW_ARCS})
	{
		SCOPED_TRACE(nType);
		C_ClientRagdoll *pRagdoll = MakeRagdoll(nType);
		ASSERT_NE(pRagdoll, nullptr);
		C_EntityDissolve *pDissolve = MakeDissolve(pRagdoll, nType);
		pDissolve->ClientThink();
		EXPECT_EQ(pDissolve->GetLiftController(), nullptr);
		Simulate(10);
		EXPECT_LT(BodyVelocity(pRagdoll).z, 0.0f);
		pDissolve->Release();
		pRagdoll->Release();
	}
}

TEST_F(EntityDissolveLiftTest, OnceTheDissolveIsGoneTheBodyFallsAgain)
{
	C_ClientRagdoll *pRagdoll = MakeRagdoll();
	ASSERT_NE(pRagdoll, nullptr);
	C_EntityDissolve *pDissolve = MakeDissolve(pRagdoll, DISSOLVE_KIND_LIFT);
	pDissolve->ClientThink();
	ASSERT_NE(pDissolve->GetLiftController(), nullptr);
	Simulate(10);
	ASSERT_GT(BodyVelocity(pRagdoll).z, 0.0f);
	pDissolve->Release();
	Simulate(10);
	EXPECT_LT(BodyVelocity(pRagdoll).z, 0.0f);
}

TEST_F(EntityDissolveLiftTest, ARagdollGoneFirstLeavesTheLiftWithNothingToCarry)
{
	C_ClientRagdoll *pRagdoll = MakeRagdoll();
	ASSERT_NE(pRagdoll, nullptr);
	C_EntityDissolve *pDissolve = MakeDissolve(pRagdoll, DISSOLVE_KIND_LIFT);
	pDissolve->ClientThink();
	IPhysicsMotionController *pController = pDissolve->GetLiftController();
	ASSERT_NE(pController, nullptr);
	pRagdoll->Release();
	EXPECT_EQ(pController->CountObjects(), 0);
	Simulate(10);
	pDissolve->ClientThink();
	EXPECT_EQ(pDissolve->DrawModel(0), 0) << "no parent to draw from";
}

TEST_F(EntityDissolveLiftTest, TheClientsOwnDissolveHasTheStandardTimelineAndLetsTheRagdollGoWhenItEnds)
{
	C_ClientRagdoll *pRagdoll = MakeRagdoll();
	ASSERT_NE(pRagdoll, nullptr);
	const float flStart = m_Globals.m_flCurTime;
	C_EntityDissolve *pDissolve = CreateClientDissolve(pRagdoll, flStart);
	ASSERT_NE(pDissolve, nullptr);
	EXPECT_EQ(pDissolve->GetMoveParent(), pRagdoll);
	EXPECT_EQ(pRagdoll->GetEffectEntity(), pDissolve);
	EXPECT_NE(pRagdoll->GetFlags() & ENTITY_FLAG_DISSOLVING, 0);
	EXPECT_FALSE(pDissolve->IsKeptAlive());
	const DissolveTimeline timeline = pDissolve->Timeline();
	EXPECT_EQ(timeline.m_flStartTime, flStart);
	EXPECT_EQ(timeline.m_flFadeInStart, 0.0f);
	EXPECT_EQ(timeline.m_flFadeInLength, 1.0f);
	EXPECT_EQ(timeline.m_flFadeOutModelStart, 1.9f);
	EXPECT_EQ(timeline.m_flFadeOutModelLength, 0.1f);
	EXPECT_EQ(timeline.m_flFadeOutStart, 2.0f);
	EXPECT_EQ(timeline.m_flFadeOutLength, 0.0f);
	EXPECT_EQ(pDissolve->m_nDissolveType, DISSOLVE_KIND_LIFT);

	const CBaseEntityHandle hDissolve(pDissolve);
	m_Globals.m_flCurTime = flStart + 1.0f;
	pDissolve->ClientThink();
	ASSERT_NE(pDissolve->GetLiftController(), nullptr);
	EXPECT_NE(hDissolve.Get(), nullptr);
	m_Globals.m_flCurTime = flStart + 2.01f;
	pDissolve->ClientThink();
	EXPECT_EQ(hDissolve.Get(), nullptr) << "it released itself";
	EXPECT_TRUE(pRagdoll->m_bReleaseRagdoll);
	Simulate(10);
	EXPECT_LT(BodyVelocity(pRagdoll).z, 0.0f) << "its lift went with it";
}
} // namespace entitydissolvelifttest
