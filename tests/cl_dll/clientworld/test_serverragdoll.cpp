// The mirror of a server ragdoll: each element of the model's collision text
// takes its bone from the received pose and the other bones animate (a model
// without collision text animates all of them, with the error message); the
// overlay's weight follows the server's over 0.2 s and, once it weighs a bone,
// the animation wins there; an attached ragdoll hangs its attached element on
// the parent's bone and, once the parent is gone, lets that correction fade
// over 0.2 s. Its face rests with its eyes ahead, its render box is its
// collision box in entity space unless that box is world-aligned, and with
// "qcollide_wireframe" on each element's solid is drawn at its received pose.
#include "cl_dll/animation/baseanimatingfixture.h"
#include "wireframedrawing.h"

#include "cl_dll/animation/flexrenderoutput.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientworld/c_serverragdoll.h"
#include "cl_dll/clientworld/c_serverragdollattached.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "game_shared/physics/physmodelsolid.h"
#include "interfaces/icollideable.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "qphysics/qphysicsfactory.h"
#include "support/convarnamed.h"
#include "support/testsupport.h"

#include <string>
#include <vector>

namespace serverragdolltest
{
using namespace baseanimatingtest;

// Two more than the largest number of solids used below, so some bones are always left to the
// animation.
constexpr int kRowBones = 12;

// Every bone is a root, so moving one to its received pose does not carry another along with it.
CStudioImage RowModel()
{
	CStudioImageBuilder builder("models/serverrow.mdl");
	for (int i = 0; i < kRowBones; ++i)
		builder.AddBone("b" + std::to_string(i), -1, BONE_NEEDED_FOR_ANY);
	builder.AddSequence("idle", {builder.AddAnimation("still", 1)});
	return builder.Build();
}

// Solid i names bone bi, which makes element and bone numbers equal; the tests rely on that when
// they compare bone i with ReceivedPosition(i).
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
	// Column 3 of a bone matrix is its translation. The cache must have been filled by BuildBones
	// first.
	GetMatrixColumn(entity.m_CachedBones[static_cast<size_t>(bone)], 3, origin);
	return origin;
}

// The received pose of element i, far from any animated bone.
Vector ReceivedPosition(int element)
{
	// The 10 units between elements make a swapped pair visible: element 0 is at x 1000 and
	// element 3 at x 1030.
	return Vector(1000.0f + 10.0f * static_cast<float>(element), 50.0f, 25.0f);
}

class ServerRagdollTest : public BaseAnimatingTest
{
protected:
	void SetUp() override
	{
		BaseAnimatingTest::SetUp();
		// Physics has to be connected before a model is set, because the ragdoll's elements come
		// from the model's collision data.
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		// Kept in the fixture because the model info stores a pointer into the image, which must
		// stay alive while entities use the model.
		m_Image = RowModel();
		m_AnimModelInfo.m_pHeader = &m_Image.Header();
		// Lets the tests set up and read bones directly; TearDown pops it again, so the pushes and
		// pops stay balanced.
		CBoneAccess::PushBoneAccess(true, false);
	}
	void TearDown() override
	{
		CBoneAccess::PopBoneAccess();
		// The entities go first, while the collision data their elements came from still exists.
		// The sets are destroyed next, which needs the physics system still connected, and the
		// disconnection follows.
		ClientEntityList().Release();
		ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
		ClientPhysicsSystem().Connect(nullptr);
		BaseAnimatingTest::TearDown();
	}

	// A mirror of the row model with a solid on each of its first solids bones,
	// every element received at its own place.
	template <class T = C_ServerRagdoll> T *Mirror(int index, int solids)
	{
		// The model info keeps a pointer to these characters, so the text lives in a member
		// instead of a local that would be gone on return. A second call replaces it.
		m_Text = SolidsOnFirstBones(solids);
		// No solids means a null pointer rather than an empty text: the model then has no
		// collision data at all.
		m_AnimModelInfo.m_pszCollisionText = solids > 0 ? m_Text.c_str() : nullptr;
		T *pRagdoll = Networked<T>(index);
		// Fills every slot, beyond the number of solids too, so an element beyond the expected
		// count would show up at a known place.
		for (int i = 0; i < RAGDOLL_MAX_ELEMENTS; ++i)
			pRagdoll->m_ragPos[i] = ReceivedPosition(i);
		// Comes after the collision text is in place, since setting the model is what builds the
		// elements from it.
		pRagdoll->SetModelIndex(kStudioModel);
		pRagdoll->SetSequence(0);
		return pRagdoll;
	}
	void BuildBones(C_BaseAnimating *pEntity)
	{
		// Tests build bones more than once at the same time, and without this the second call
		// could return the bones cached by the first.
		pEntity->ForceBoneRebuild();
		ASSERT_TRUE(pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_ANY, m_Globals.m_flCurTime));
	}

	std::string m_Text;
};

TEST_F(ServerRagdollTest, EachSolidDrivesItsBoneFromTheReceivedPoseAndTheOtherBonesAnimate)
{
	// A plain animated entity with the same model and sequence supplies the places where the
	// undriven bones belong.
	C_BaseAnimating *pAnimated = Animated(9);
	pAnimated->SetSequence(0);
	BuildBones(pAnimated);
	for (const int solids : {10, 0})
	{
		SCOPED_TRACE(solids);
		// Started before Mirror, because the message is printed while the model is being set.
		testsupport::CSpewCapture spew;
		// Gives indices 11 and 1, clear of each other and of the animated entity at 9.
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
			// With 10 solids, bones 0 to 9 take the received places and bones 10 and 11 those of
			// the animation; with none, all twelve follow the animation.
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
	// One frame of 0.05 s is a quarter of the 0.2 s, so the weight climbs by 0.25 a frame. The
	// fifth value shows it stopping at 1 instead of reaching 1.25.
	const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
	for (const float weight : expected)
	{
		pRagdoll->UpdateFrameEffects();
		EXPECT_NEAR(pRagdoll->CurrentBlendWeight(), weight, 1e-5f);
	}
	BuildBones(pRagdoll);
	// The received pose lies 1000 units out, so a distance above 100 means that it was not applied
	// to the bone.
	EXPECT_GT((BoneOrigin(*pRagdoll, 0) - ReceivedPosition(0)).Length(), 100.0f)
		<< "the overlay weighs every bone: the received pose is not used";

	pRagdoll->m_flBlendWeight = 0.0f;
	for (int frame = 0; frame < 4; ++frame)
		pRagdoll->UpdateFrameEffects();
	// Compared exactly: after four steps down the weight must be a true 0, since a bone weighed by
	// the overlay stays with the animation.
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
	// Element 1 is the attached one, not 0, so a ragdoll that merely hung its first element on the
	// parent would fail.
	pRagdoll->m_ragdollAttachedObjectIndex = 1;
	pRagdoll->m_boneIndexAttached = 0;
	pRagdoll->m_attachmentPointBoneSpace = Vector(0.0f, 0.0f, 10.0f);
	pRagdoll->SetParent(pParent);
	// The attachment fields and the parent are set before this call, as they would be when an
	// update has arrived in full.
	pRagdoll->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	// The parent's bones come first because the expected point is read from its bone cache.
	BuildBones(pParent);
	// The point is given in the bone's space, and adding it directly works because the parent's
	// bone is not turned.
	const Vector worldPoint = BoneOrigin(*pParent, 0) + Vector(0.0f, 0.0f, 10.0f);
	// The distance from where the attached element was received to where it should hang. The whole
	// ragdoll is shifted by it.
	const Vector offset = worldPoint - ReceivedPosition(1);

	BuildBones(pRagdoll);
	EXPECT_NEAR((pRagdoll->AttachedOffset() - offset).Length(), 0.0f, 0.01f);
	EXPECT_NEAR((BoneOrigin(*pRagdoll, 1) - worldPoint).Length(), 0.0f, 0.01f) << "the element hangs on the bone";
	// Element 0 moves by the same offset as element 1, so the ragdoll keeps its received shape.
	EXPECT_NEAR((BoneOrigin(*pRagdoll, 0) - (ReceivedPosition(0) + offset)).Length(), 0.0f, 0.01f);
	EXPECT_NEAR((pRagdoll->GetAbsOrigin() - worldPoint).Length(), 0.0f, 0.01f);

	pRagdoll->SetParent(nullptr);
	pRagdoll->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	// The loss is noticed in the update above, at the current time, so the fade is counted from
	// here.
	const float lost = m_Globals.m_flCurTime;
	// The part kept is 1 - after / 0.2: at 0.1 s half the offset is left and at 0.2 s none. The
	// case at 1 s shows it held at 0, where the plain formula would give -4 and push the ragdoll
	// the other way.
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
// What the mirror hands the model renderer for its face.
class CServerRagdollFace final : public IFlexRenderOutput
{
public:
	void SetFlexWeights(C_BaseEntity *, int count, const float *pWeights, const float *) override
	{
		// Copied out, so the check does not depend on the caller's array outliving the call.
		m_Weights.assign(pWeights, pWeights + count);
		++m_nWeightCalls;
	}
	void SetViewTarget(C_BaseEntity *, const Vector &target) override
	{
		m_vecTarget = target;
		++m_nTargetCalls;
	}
	std::vector<float> m_Weights;
	Vector m_vecTarget{0.0f, 0.0f, 0.0f};
	int m_nWeightCalls = 0;
	int m_nTargetCalls = 0;
};

TEST_F(ServerRagdollTest, TheFaceRestsWithEveryFlexWeightZeroAndTheEyesLookingAThousandUnitsAhead)
{
	// The counts cover a normal face, one with more descriptors than the 128 weights handed over,
	// and one with none, for which no weight call is made. The eyes vary separately: the view
	// target is given even without flexes.
	const struct
	{
		int m_nDescriptors;
		bool m_bEyes;
		int m_nWeights; // -1: none handed over
	} cases[] = {{3, true, 3}, {200, false, 128}, {0, true, -1}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_nDescriptors);
		CStudioImageBuilder builder("models/serverface.mdl");
		builder.AddBone("b0", -1, BONE_NEEDED_FOR_ANY);
		builder.AddSequence("idle", {builder.AddAnimation("still", 1)});
		if (c.m_bEyes)
			builder.AddAttachment("eyes", 0);
		m_Image = builder.Build();
		// Only the count is written into the built header. The names of the flexes play no part
		// here, as all weights are expected to be 0.
		const_cast<StudioHeader_t &>(m_Image.Header()).m_nFlexDescs = c.m_nDescriptors;
		m_AnimModelInfo.m_pHeader = &m_Image.Header();
		if (c.m_bEyes)
			PlaceAttachment(0, Vector(0.0f, 0.0f, 10.0f));
		m_AnimModelInfo.m_pszCollisionText = "solid { index 0 bone b0 mass 5 box -4 -4 -4 4 4 4 }";
		// Gives indices 4, 201 and 1, a different one for each case.
		auto *pRagdoll = Networked<C_ServerRagdoll>(1 + c.m_nDescriptors);
		pRagdoll->m_ragPos[0] = Vector(1000.0f, 50.0f, 25.0f);
		// A yaw of 90 degrees turns the element's forward direction from +x to +y, so a target
		// that ignored the received angles would lie along x.
		pRagdoll->m_ragAngles[0] = QAngle(0.0f, 90.0f, 0.0f);
		pRagdoll->SetModelIndex(kStudioModel);
		pRagdoll->SetSequence(0);
		CServerRagdollFace face;
		// Registered just for the one call and taken away before the checks, since the output is a
		// local and must not stay in the global when it is gone.
		SetFlexRenderOutput(&face);
		pRagdoll->SetupWeights();
		SetFlexRenderOutput(nullptr);
		EXPECT_EQ(face.m_nWeightCalls, c.m_nWeights < 0 ? 0 : 1);
		if (c.m_nWeights >= 0)
		{
			EXPECT_EQ(face.m_Weights, std::vector<float>(static_cast<size_t>(c.m_nWeights), 0.0f));
		}
		EXPECT_EQ(face.m_nTargetCalls, c.m_bEyes ? 1 : 0);
		if (c.m_bEyes)
		{
			// The eyes sit 10 units above the element's bone, turned to face +y.
			EXPECT_NEAR(face.m_vecTarget.x, 1000.0f, 0.05f);
			// 1050 is the element's y of 50 plus the 1000 units ahead, and the height of 35 is the
			// element's 25 plus the eyes' 10.
			EXPECT_NEAR(face.m_vecTarget.y, 1050.0f, 0.05f);
			EXPECT_NEAR(face.m_vecTarget.z, 35.0f, 0.05f);
		}
		// Released before the next pass replaces m_Image, the model this ragdoll is using.
		pRagdoll->Release();
	}
}

TEST_F(ServerRagdollTest, TheRenderBoxIsTheEntitySpaceCollisionBoxUnlessThatBoxIsWorldAligned)
{
	// Six different numbers, so swapped axes or a mins and maxs mix-up cannot go unnoticed.
	// Turned, x runs from -5 to 2 (the old y of -2 to 5, negated) and y from -1 to 4 (the old x).
	const Vector mins(-1.0f, -2.0f, -3.0f), maxs(4.0f, 5.0f, 6.0f);
	// Turned a quarter about z: x takes -y and y takes x.
	const Vector turnedMins(-5.0f, -1.0f, -3.0f), turnedMaxs(2.0f, 4.0f, 6.0f);
	const struct
	{
		SolidType_t m_eSolid;
		int m_nFlags;
		bool m_bEntitySpace;
	} cases[] = {
		{SOLIDTYPE_ORIENTED_BOX, 0, true},
		{SOLIDTYPE_PHYSICS, 0, true},
		{SOLIDTYPE_ORIENTED_BOX, SOLIDFLAG_WORLD_ALIGNED, false},
		{SOLIDTYPE_BOX, 0, false},
		{SOLIDTYPE_NONE, 0, false},
	};
	C_ServerRagdoll *pRagdoll = Mirror(1, 1);
	// The expected boxes do not contain the 300, so this also checks that the render box is
	// relative to the entity's origin.
	pRagdoll->SetAbsOrigin(Vector(300.0f, 0.0f, 0.0f));
	pRagdoll->SetAbsAngles(QAngle(0.0f, 90.0f, 0.0f));
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_eSolid << " flags " << c.m_nFlags);
		pRagdoll->SetSolid(c.m_eSolid);
		// Solid type and flags are both written in every case, so nothing carries over from the
		// one before. An oriented box appears with and without SOLIDFLAG_WORLD_ALIGNED, which
		// shows that the flag alone changes the result.
		pRagdoll->CollisionProp()->SetSolidFlags(c.m_nFlags);
		pRagdoll->SetCollisionBounds(mins, maxs);
		Vector renderMins, renderMaxs;
		pRagdoll->GetRenderBounds(renderMins, renderMaxs);
		const Vector &expectedMins = c.m_bEntitySpace ? mins : turnedMins;
		const Vector &expectedMaxs = c.m_bEntitySpace ? maxs : turnedMaxs;
		for (int axis = 0; axis < 3; ++axis)
		{
			EXPECT_NEAR(renderMins[axis], expectedMins[axis], 1e-4f) << axis;
			EXPECT_NEAR(renderMaxs[axis], expectedMaxs[axis], 1e-4f) << axis;
		}
	}
}

TEST_F(ServerRagdollTest, WithTheWireframeOnEachElementsSolidIsDrawnAtItsReceivedPoseInCyan)
{
	const ConCommandBase *pVariable = ConCommandBase::FindCommand("qcollide_wireframe");
	ASSERT_NE(pVariable, nullptr) << "one of the client's debug variables";
	EXPECT_TRUE(pVariable->IsFlagSet(FCVAR_CHEAT));
	// The cast relies on the name belonging to a variable, not a command.
	EXPECT_STREQ(static_cast<const ConVar *>(pVariable)->GetDefault(), "0");
	wireframedrawtest::CWireframeDrawing drawing;
	C_ServerRagdoll *pRagdoll = Mirror(1, 3);
	ASSERT_EQ(pRagdoll->ElementCount(), 3);
	// One element is turned, so the comparison covers the rotation part of the matrix as well as
	// the translation.
	pRagdoll->m_ragAngles[2] = QAngle(0.0f, 90.0f, 0.0f);
	for (const char *pszValue : {"0", "1"})
	{
		SCOPED_TRACE(pszValue);
		CScopedConVar wireframe("qcollide_wireframe", pszValue);
		// Emptied for each value, so the counts below belong to this pass alone.
		drawing.m_EngineClient.m_DrawnCollisionModels.clear();
		pRagdoll->InternalDrawModel(0);
		if (*pszValue == '0')
		{
			EXPECT_TRUE(drawing.Drawn().empty());
			continue;
		}
		ASSERT_EQ(drawing.Drawn().size(), 3u);
		const CPhysCollisionSet *pCollide = PhysModelCollisionSet(kStudioModel);
		ASSERT_NE(pCollide, nullptr);
		for (int i = 0; i < 3; ++i)
		{
			SCOPED_TRACE(i);
			const auto &drawn = drawing.Drawn()[static_cast<size_t>(i)];
			// Solids are drawn in element order, so drawing i must use solid i of the model's set.
			EXPECT_EQ(drawn.m_pCollide, ClientPhysicsSystem().GetCollision()->CollisionSetSolid(pCollide, i));
			Matrix3x4 expected;
			// Built from the received angles and position rather than from the bones, so the
			// drawing is checked against the networked pose itself.
			AnglesOriginToMatrix3x4(pRagdoll->m_ragAngles[i], pRagdoll->m_ragPos[i], expected);
			for (int row = 0; row < 3; ++row)
				for (int column = 0; column < 4; ++column)
					EXPECT_NEAR(drawn.m_Transform[row][column], expected[row][column], 1e-4f);
			EXPECT_EQ(drawn.m_Colour, Color(0, 255, 255, 0));
			ASSERT_NE(drawn.m_pMaterial, nullptr);
			EXPECT_STREQ(drawn.m_pMaterial->GetName(), "shadertest/wireframevertexcolor");
			EXPECT_STREQ(drawn.m_pMaterial->GetTextureGroupName(), "Other textures");
		}
	}
}
} // namespace serverragdolltest
