// The mirror of a server ragdoll: each element of the model's collision text
// takes its bone from the received pose and the other bones animate (a model
// without collision text animates all of them, with the error message); the
// overlay's weight follows the server's over 0.2 s and, once it weighs a bone,
// the animation wins there; an attached ragdoll hangs its attached element on
// the parent's bone and, once the parent is gone, lets that correction fade
// over 0.2 s.
#include "cl_dll/animation/baseanimatingfixture.h"

#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientworld/c_serverragdoll.h"
#include "cl_dll/clientworld/c_serverragdollattached.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "qphysics/qphysicsfactory.h"
#include "support/testsupport.h"

#include <string>

namespace serverragdolltest
{
using namespace baseanimatingtest;

constexpr int kRowBones = 12;

CStudioImage RowModel()
{
	CStudioImageBuilder builder("models/serverrow.mdl");
	for (int i = 0; i < kRowBones; ++i)
		builder.AddBone("b" + std::to_string(i), -1, BONE_NEEDED_FOR_ANY);
	builder.AddSequence("idle", {builder.AddAnimation("still", 1)});
	return builder.Build();
}

std::string SolidsOnFirstBones(int solids)
{
	std::string text;
	for (int i = 0; i < solids; ++i)
		text += "solid { index " + std::to_string(i) + " bone b" + std::to_string(i) +
				" mass 5 box -4 -4 -4 4 4 4 } ";
	return text;
}

Vector BoneOrigin(const C_BaseAnimating &entity, int bone)
{
	Vector origin;
	GetMatrixColumn(entity.m_CachedBones[static_cast<size_t>(bone)], 3, origin);
	return origin;
}

// The received pose of element i, far from any animated bone.
Vector ReceivedPosition(int element)
{
	return Vector(1000.0f + 10.0f * static_cast<float>(element), 50.0f, 25.0f);
}

class ServerRagdollTest : public BaseAnimatingTest
{
protected:
	void SetUp() override
	{
		BaseAnimatingTest::SetUp();
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		m_Image = RowModel();
		m_AnimModelInfo.m_pHeader = &m_Image.Header();
		CBoneAccess::PushBoneAccess(true, false);
	}
	void TearDown() override
	{
		CBoneAccess::PopBoneAccess();
		ClientEntityList().Release();
		ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
		ClientPhysicsSystem().Connect(nullptr);
		BaseAnimatingTest::TearDown();
	}

	// A mirror of the row model with a solid on each of its first solids bones,
	// every element received at its own place.
	template <class T = C_ServerRagdoll> T *Mirror(int index, int solids)
	{
		m_Text = SolidsOnFirstBones(solids);
		m_AnimModelInfo.m_pszCollisionText = solids > 0 ? m_Text.c_str() : nullptr;
		T *pRagdoll = Networked<T>(index);
		for (int i = 0; i < RAGDOLL_MAX_ELEMENTS; ++i)
			pRagdoll->m_ragPos[i] = ReceivedPosition(i);
		pRagdoll->SetModelIndex(kStudioModel);
		pRagdoll->SetSequence(0);
		return pRagdoll;
	}
	void BuildBones(C_BaseAnimating *pEntity)
	{
		pEntity->ForceBoneRebuild();
		ASSERT_TRUE(pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_ANY, m_Globals.m_flCurTime));
	}

	std::string m_Text;
};

TEST_F(ServerRagdollTest, EachSolidDrivesItsBoneFromTheReceivedPoseAndTheOtherBonesAnimate)
{
	C_BaseAnimating *pAnimated = Animated(9);
	pAnimated->SetSequence(0);
	BuildBones(pAnimated);
	for (const int solids : {10, 0})
	{
		SCOPED_TRACE(solids);
		testsupport::CSpewCapture spew;
		C_ServerRagdoll *pRagdoll = Mirror(1 + solids, solids);
		EXPECT_EQ(pRagdoll->ElementCount(), solids);
		const bool bComplained =
			spew.Text().find("*** ERROR: C_ServerRagdoll::InitModel: models/box.mdl missing qcollide data ***\n") !=
			std::string::npos;
		EXPECT_EQ(bComplained, solids == 0);
		BuildBones(pRagdoll);
		for (int bone = 0; bone < kRowBones; ++bone)
		{
			SCOPED_TRACE(bone);
			const Vector expected = bone < solids ? ReceivedPosition(bone) : BoneOrigin(*pAnimated, bone);
			const Vector origin = BoneOrigin(*pRagdoll, bone);
			EXPECT_NEAR(origin.x, expected.x, 0.01f);
			EXPECT_NEAR(origin.y, expected.y, 0.01f);
			EXPECT_NEAR(origin.z, expected.z, 0.01f);
		}
	}
}

TEST_F(ServerRagdollTest, TheOverlayWeightReachesTheServersInAFifthOfASecondAndThenTheAnimationWins)
{
	C_ServerRagdoll *pRagdoll = Mirror(1, 2);
	pRagdoll->m_nOverlaySequence = 0;
	pRagdoll->m_flBlendWeight = 1.0f;
	m_Globals.m_flFrameTime = 0.05f;
	const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
	for (const float weight : expected)
	{
		pRagdoll->UpdateFrameEffects();
		EXPECT_NEAR(pRagdoll->CurrentBlendWeight(), weight, 1e-5f);
	}
	BuildBones(pRagdoll);
	EXPECT_GT((BoneOrigin(*pRagdoll, 0) - ReceivedPosition(0)).Length(), 100.0f)
		<< "the overlay weighs every bone: the received pose is not used";

	pRagdoll->m_flBlendWeight = 0.0f;
	for (int frame = 0; frame < 4; ++frame)
		pRagdoll->UpdateFrameEffects();
	EXPECT_EQ(pRagdoll->CurrentBlendWeight(), 0.0f);
	BuildBones(pRagdoll);
	EXPECT_NEAR((BoneOrigin(*pRagdoll, 0) - ReceivedPosition(0)).Length(), 0.0f, 0.01f);
}

TEST_F(ServerRagdollTest, AnAttachedRagdollHangsOnItsParentAndLetsTheCorrectionFadeOnceItIsGone)
{
	C_BaseAnimating *pParent = Animated(9);
	pParent->SetSequence(0);
	pParent->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
	auto *pRagdoll = Mirror<C_ServerRagdollAttached>(1, 3);
	pRagdoll->m_ragdollAttachedObjectIndex = 1;
	pRagdoll->m_boneIndexAttached = 0;
	pRagdoll->m_attachmentPointBoneSpace = Vector(0.0f, 0.0f, 10.0f);
	pRagdoll->SetParent(pParent);
	pRagdoll->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	BuildBones(pParent);
	const Vector worldPoint = BoneOrigin(*pParent, 0) + Vector(0.0f, 0.0f, 10.0f);
	const Vector offset = worldPoint - ReceivedPosition(1);

	BuildBones(pRagdoll);
	EXPECT_NEAR((pRagdoll->AttachedOffset() - offset).Length(), 0.0f, 0.01f);
	EXPECT_NEAR((BoneOrigin(*pRagdoll, 1) - worldPoint).Length(), 0.0f, 0.01f) << "the element hangs on the bone";
	EXPECT_NEAR((BoneOrigin(*pRagdoll, 0) - (ReceivedPosition(0) + offset)).Length(), 0.0f, 0.01f);
	EXPECT_NEAR((pRagdoll->GetAbsOrigin() - worldPoint).Length(), 0.0f, 0.01f);

	pRagdoll->SetParent(nullptr);
	pRagdoll->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	const float lost = m_Globals.m_flCurTime;
	const struct
	{
		float m_flAfter;
		float m_flKept; // of the offset
	} cases[] = {{0.0f, 1.0f}, {0.1f, 0.5f}, {0.2f, 0.0f}, {1.0f, 0.0f}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_flAfter);
		m_Globals.m_flCurTime = lost + c.m_flAfter;
		BuildBones(pRagdoll);
		const Vector expected = ReceivedPosition(0) + offset * c.m_flKept;
		EXPECT_NEAR((BoneOrigin(*pRagdoll, 0) - expected).Length(), 0.0f, 0.01f);
	}
}
} // namespace serverragdolltest
