// A client ragdoll's physics: a model of more than 48 solids makes none (with
// "Bad ragdoll for MODEL"), 48 make 48 bodies; the ragdoll's box is a cube of
// half the model's diagonal while it moves and the box round its bodies once
// all of them sleep, worked out once per client time; and the bones it writes
// are those of its bodies.
#include "cl_dll/animation/baseanimatingfixture.h"

#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "qphysics/qphysicsfactory.h"
#include "support/testsupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace clientragdolltest
{
using namespace baseanimatingtest;

// A model of that many bones side by side, 20 units apart along x.
CStudioImage RowOfBones(int count)
{
	CStudioImageBuilder builder("models/row.mdl");
	for (int i = 0; i < count; ++i)
		builder.AddBone("b" + std::to_string(i), -1, BONE_NEEDED_FOR_ANY);
	builder.AddSequence("idle", {builder.AddAnimation("still", 1)});
	return builder.Build();
}

// A box of 8 units on each of the first solids bones.
std::string RowOfSolids(int solids)
{
	std::string text;
	for (int i = 0; i < solids; ++i)
		text += "solid { index " + std::to_string(i) + " bone b" + std::to_string(i) +
				" mass 5 box -4 -4 -4 4 4 4 } ";
	return text;
}

// The bone-to-world matrices of the row, bone i at (20 i, 0, 100).
std::vector<Matrix3x4> RowPose(int count)
{
	std::vector<Matrix3x4> bones(static_cast<size_t>(count));
	for (int i = 0; i < count; ++i)
		AnglesOriginToMatrix3x4(QAngle(0.0f, 0.0f, 0.0f), Vector(20.0f * static_cast<float>(i), 0.0f, 100.0f),
								bones[static_cast<size_t>(i)]);
	return bones;
}

class ClientRagdollBodiesTest : public BaseAnimatingTest
{
protected:
	void SetUp() override
	{
		BaseAnimatingTest::SetUp();
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		ClientPhysicsSystem().CreateEnvironment();
		ASSERT_NE(ClientPhysicsSystem().GetEnvironment(), nullptr);
	}
	void TearDown() override
	{
		if (m_pEntity)
			m_pEntity->SetPhysicsObject(nullptr);
		delete m_pRagdoll;
		ClientEntityList().Release();
		ClientPhysicsSystem().DestroyEnvironment();
		ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
		// Other suites run without the physics services.
		ClientPhysicsSystem().Connect(nullptr);
		ClearRagdollLists();
		BaseAnimatingTest::TearDown();
	}

	// The ragdoll of a row model of that many bones with a solid on each of the first solids.
	CRagdoll *Make(int bones, int solids)
	{
		ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
		m_Image = RowOfBones(bones);
		m_AnimModelInfo.m_pHeader = &m_Image.Header();
		m_Text = RowOfSolids(solids);
		m_AnimModelInfo.m_pszCollisionText = m_Text.c_str();
		if (m_pEntity)
		{
			m_pEntity->SetPhysicsObject(nullptr);
			m_pEntity->Release();
		}
		m_pEntity = Animated(1);
		const std::vector<Matrix3x4> pose = RowPose(bones);
		return CreateClientRagdollObject(m_pEntity, m_Image.Header(), Vector(0.0f, 0.0f, 0.0f), -1, pose.data(),
										 pose.data(), 0.1f);
	}

	C_BaseAnimating *m_pEntity = nullptr;
	CRagdoll *m_pRagdoll = nullptr;
	std::string m_Text;
};

TEST_F(ClientRagdollBodiesTest, FortyEightSolidsMakeARagdollAndFortyNineMakeNone)
{
	const struct
	{
		int m_nSolids;
		int m_nElements; // 0: no ragdoll
	} cases[] = {{48, 48}, {49, 0}, {1, 1}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_nSolids);
		const int objectsBefore = ClientPhysicsSystem().GetEnvironment()->GetObjectCount();
		testsupport::CSpewCapture spew;
		m_pRagdoll = Make(c.m_nSolids, c.m_nSolids);
		const bool bBad = spew.Text().find("Bad ragdoll for models/row.mdl\n") != std::string::npos;
		EXPECT_EQ(bBad, c.m_nElements == 0);
		if (c.m_nElements == 0)
		{
			EXPECT_EQ(m_pRagdoll, nullptr);
			EXPECT_EQ(ClientPhysicsSystem().GetEnvironment()->GetObjectCount(), objectsBefore) << "nothing left behind";
			EXPECT_EQ(m_pEntity->GetPhysicsObject(), nullptr);
			continue;
		}
		ASSERT_NE(m_pRagdoll, nullptr);
		EXPECT_EQ(m_pRagdoll->ElementCount(), c.m_nElements);
		EXPECT_EQ(ClientPhysicsSystem().GetEnvironment()->GetObjectCount(), objectsBefore + c.m_nElements);
		EXPECT_EQ(m_pEntity->GetPhysicsObject(), m_pRagdoll->GetElementObject(0)) << "the entity stands for the root";
		EXPECT_EQ(m_pRagdoll->GetElementObject(c.m_nElements), nullptr);
		delete m_pRagdoll;
		m_pRagdoll = nullptr;
		EXPECT_EQ(ClientPhysicsSystem().GetEnvironment()->GetObjectCount(), objectsBefore) << "the bodies go with it";
	}
}

TEST_F(ClientRagdollBodiesTest, TheBoxIsTheModelsSphereWhileItMovesAndTheBodiesBoxOnceAllSleep)
{
	m_AnimModelInfo.m_vecRenderMins = Vector(-30.0f, -40.0f, 0.0f);
	m_AnimModelInfo.m_vecRenderMaxs = Vector(30.0f, 40.0f, 0.0f);
	m_pRagdoll = Make(2, 2);
	ASSERT_NE(m_pRagdoll, nullptr);
	const Vector sphere(50.0f, 50.0f, 50.0f);
	Vector mins, maxs;
	m_pRagdoll->GetBounds(&mins, &maxs);
	EXPECT_EQ(mins, -sphere) << "half the diagonal of 100";
	EXPECT_EQ(maxs, sphere);
	const Vector origin = m_pRagdoll->GetOrigin();
	EXPECT_NEAR(origin.x, 0.0f, 0.01f);
	EXPECT_NEAR(origin.z, 100.0f, 0.01f);

	for (int i = 0; i < m_pRagdoll->ElementCount(); ++i)
		m_pRagdoll->GetElementObject(i)->Sleep();
	m_pRagdoll->OnPhysicsUpdate(m_pRagdoll->GetElementObject(0));
	m_pRagdoll->GetBounds(&mins, &maxs);
	EXPECT_NEAR(mins.x, -4.0f, 0.5f) << "round both bodies, from the root's origin";
	EXPECT_NEAR(maxs.x, 24.0f, 0.5f);
	EXPECT_NEAR(mins.z, -4.0f, 0.5f);
	EXPECT_NEAR(maxs.z, 4.0f, 0.5f);

	m_pRagdoll->GetElementObject(1)->Wake();
	m_pRagdoll->OnPhysicsUpdate(m_pRagdoll->GetElementObject(1));
	Vector sameMins, sameMaxs;
	m_pRagdoll->GetBounds(&sameMins, &sameMaxs);
	EXPECT_EQ(sameMins, mins) << "the work is done once per client time";
	EXPECT_EQ(sameMaxs, maxs);
	m_Globals.m_flCurTime += 0.015f;
	m_pRagdoll->OnPhysicsUpdate(m_pRagdoll->GetElementObject(1));
	m_pRagdoll->GetBounds(&mins, &maxs);
	EXPECT_EQ(mins, -sphere) << "a body woke";
	EXPECT_EQ(maxs, sphere);
}

TEST_F(ClientRagdollBodiesTest, TheBonesOfTheBodiesAreWrittenAndMarkedTheOthersLeftAlone)
{
	m_pRagdoll = Make(4, 3);
	ASSERT_NE(m_pRagdoll, nullptr);
	std::vector<Matrix3x4> bones(4);
	for (Matrix3x4 &bone : bones)
		SetIdentityMatrix3x4(bone);
	uint8_t simulated[4] = {};
	m_pRagdoll->MarkSimulatedBones(bones.data(), 4, simulated);
	for (int i = 0; i < 4; ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(simulated[i], i < 3 ? 1 : 0);
		const Vector expected = i < 3 ? Vector(20.0f * static_cast<float>(i), 0.0f, 100.0f) : Vector(0, 0, 0);
		Vector origin;
		GetMatrixColumn(bones[static_cast<size_t>(i)], 3, origin);
		EXPECT_NEAR(origin.x, expected.x, 0.01f);
		EXPECT_NEAR(origin.z, expected.z, 0.01f);
	}
}
} // namespace clientragdolltest
