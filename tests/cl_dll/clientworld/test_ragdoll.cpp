// A client ragdoll's physics: a model of more than 48 solids makes none (with
// "Bad ragdoll for MODEL"), 48 make 48 bodies; the ragdoll's box is a cube of
// half the model's diagonal while it moves and the box round its bodies once
// all of them sleep, worked out once per client time; the bones it writes
// are those of its bodies; a limb torn from its joint through solid is put
// back while the joints report an error; and its debug drawing draws each
// body's collision model where the body lies.
#include "cl_dll/animation/baseanimatingfixture.h"
#include "wireframedrawing.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "qphysics/qphysicsfactory.h"
#include "support/cubebody.h"
#include "support/testsupport.h"
#include "cl_dll/clientworld/clientphysicsteardown.h"

#include <cstdint>
#include <string>
#include <vector>

namespace clientragdolltest
{
using namespace baseanimatingtest;

// A model of that many bones side by side, 20 units apart along x in its
// reference pose.
CStudioImage RowOfBones(int count)
{
	// Every row model carries this same name, which the "Bad ragdoll" message is matched against
	// and which makes Make() drop old collision sets.
	CStudioImageBuilder builder("models/row.mdl");
	for (int i = 0; i < count; ++i)
		builder.AddBone("b" + std::to_string(i), -1, BONE_NEEDED_FOR_ANY);
	builder.AddSequence("idle", {builder.AddAnimation("still", 1)});
	CStudioImage image = builder.Build();
	for (int i = 0; i < count; ++i)
	{
		// The poses are patched after the build, in the finished image. The accessor hands out a
		// const bone, but the image itself is a local that may be written.
		Matrix3x4 &poseToBone = const_cast<StudioBone_t &>(image.Header().Bone(i)).m_matPoseToBone;
		SetIdentityMatrix3x4(poseToBone);
		// This matrix leads from the model to the bone, the inverse of the bone's place: bone 3
		// stands at x = 60, so its column holds -60.
		SetMatrixColumn(Vector(-20.0f * static_cast<float>(i), 0.0f, 0.0f), 3, poseToBone);
	}
	return image;
}

// A box of 8 units on each of the first solids bones.
std::string RowOfSolids(int solids)
{
	// RowOfSolids(1) gives "solid { index 0 bone b0 mass 5 box -4 -4 -4 4 4 4 } ". The trailing
	// space lets joint text be appended directly.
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

// Gives each test a physics environment and builds ragdolls from row models. Make() returns the
// ragdoll and the test stores it in m_pRagdoll, which TearDown deletes; a test that deletes it
// earlier must null or replace the pointer.
class ClientRagdollBodiesTest : public BaseAnimatingTest
{
protected:
	void SetUp() override
	{
		BaseAnimatingTest::SetUp();
		// The system must be connected to the physics factory before it can create an environment;
		// a failed assertion here keeps the test body from running.
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		ClientPhysicsSystem().CreateEnvironment();
		ASSERT_NE(ClientPhysicsSystem().GetEnvironment(), nullptr);
	}
	void TearDown() override
	{
		// The entity's physics object is the ragdoll's root body, so the entity lets go of it
		// before the ragdoll is deleted.
		if (m_pEntity)
			m_pEntity->SetPhysicsObject(nullptr);
		// The bodies live in the environment, so the ragdoll goes before the physics is torn down.
		// After a refused ragdoll the pointer is null and this does nothing.
		delete m_pRagdoll;
		clientphysicstest::TearDownClientPhysics();
		ClearRagdollLists();
		BaseAnimatingTest::TearDown();
	}

	// The ragdoll of a row model of that many bones with a solid on each of
	// the first solids, and the joints of the text.
	CRagdoll *Make(int bones, int solids, const std::string &joints = "")
	{
		// The models differ but share a name, so sets made from the former text are dropped before
		// the next one is used.
		ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
		m_Image = RowOfBones(bones);
		// The header is taken from the member after the assignment; a pointer into a local image
		// would dangle once Make() returned.
		m_AnimModelInfo.m_pHeader = &m_Image.Header();
		m_Text = RowOfSolids(solids) + joints;
		// The model info keeps a bare pointer, so the text lives in a member and must not change
		// while the model is in use.
		m_AnimModelInfo.m_pszCollisionText = m_Text.c_str();
		// On a second call in one test the former entity gives up its body and is released, which
		// frees index 1 for the new one.
		if (m_pEntity)
		{
			m_pEntity->SetPhysicsObject(nullptr);
			m_pEntity->Release();
		}
		m_pEntity = Animated(1);
		const std::vector<Matrix3x4> pose = RowPose(bones);
		// The same matrices serve as both poses, so no movement lies between them.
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
		// Also the number of bodies by which the environment's object count must grow.
		int m_nElements; // 0: no ragdoll
	} cases[] = {{48, 48}, {49, 0}, {1, 1}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_nSolids);
		const int objectsBefore = ClientPhysicsSystem().GetEnvironment()->GetObjectCount();
		// Captures only this case's output, since a new one is made on each pass before the
		// ragdoll is built.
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
		// An index equal to the count is one past the last body and must give null.
		EXPECT_EQ(m_pRagdoll->GetElementObject(c.m_nElements), nullptr);
		delete m_pRagdoll;
		// Nulled so that TearDown does not delete it a second time.
		m_pRagdoll = nullptr;
		EXPECT_EQ(ClientPhysicsSystem().GetEnvironment()->GetObjectCount(), objectsBefore) << "the bodies go with it";
	}
}

TEST_F(ClientRagdollBodiesTest, TheBoxIsTheModelsSphereWhileItMovesAndTheBodiesBoxOnceAllSleep)
{
	// The box measures 60 by 80 by 0, so its diagonal is sqrt(3600 + 6400) = 100 and the cube
	// reaches 50 each way. It is set before Make() so that the ragdoll is created with it.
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
	// Sleeping alone does not change the box; it is worked out again when a body reports an
	// update.
	m_pRagdoll->OnPhysicsUpdate(m_pRagdoll->GetElementObject(0));
	m_pRagdoll->GetBounds(&mins, &maxs);
	// The bodies stand at x = 0 and x = 20 and reach 4 units each way, so the box runs from -4 to
	// 24 in x and from -4 to 4 in z.
	EXPECT_NEAR(mins.x, -4.0f, 0.5f) << "round both bodies, from the root's origin";
	EXPECT_NEAR(maxs.x, 24.0f, 0.5f);
	EXPECT_NEAR(mins.z, -4.0f, 0.5f);
	EXPECT_NEAR(maxs.z, 4.0f, 0.5f);

	m_pRagdoll->GetElementObject(1)->Wake();
	// The client time has not moved since the last update, so this report must leave the box as it
	// was.
	m_pRagdoll->OnPhysicsUpdate(m_pRagdoll->GetElementObject(1));
	Vector sameMins, sameMaxs;
	m_pRagdoll->GetBounds(&sameMins, &sameMaxs);
	EXPECT_EQ(sameMins, mins) << "the work is done once per client time";
	EXPECT_EQ(sameMaxs, maxs);
	// With a new client time the next report counts, and one waking body is enough to bring the
	// cube back.
	m_Globals.m_flCurTime += 0.015f;
	m_pRagdoll->OnPhysicsUpdate(m_pRagdoll->GetElementObject(1));
	m_pRagdoll->GetBounds(&mins, &maxs);
	EXPECT_EQ(mins, -sphere) << "a body woke";
	EXPECT_EQ(maxs, sphere);
}

TEST_F(ClientRagdollBodiesTest, TheBonesOfTheBodiesAreWrittenAndMarkedTheOthersLeftAlone)
{
	// Three solids for four bones leave the last bone without a body.
	m_pRagdoll = Make(4, 3);
	ASSERT_NE(m_pRagdoll, nullptr);
	std::vector<Matrix3x4> bones(4);
	// Starting from identity, an untouched bone keeps the origin (0, 0, 0), where a written bone 3
	// would show (60, 0, 100).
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
TEST_F(ClientRagdollBodiesTest, TheDebugDrawingDrawsEachBodysCollisionModelWhereItLiesInCyanWireframe)
{
	// Declared before the drawing call, so that it is in place to record it.
	wireframedrawtest::CWireframeDrawing drawing;
	m_pRagdoll = Make(3, 3);
	ASSERT_NE(m_pRagdoll, nullptr);
	// Body 2 is moved from (40, 0, 100) and turned, so a drawing made from the original pose would
	// fail the comparison below.
	m_pRagdoll->GetElementObject(2)->SetPosition(Vector(5.0f, 6.0f, 7.0f), QAngle(0.0f, 90.0f, 0.0f), true);
	m_pRagdoll->DrawCollisionWireframe();
	// Asserted before the loop, which indexes the record by body.
	ASSERT_EQ(drawing.Drawn().size(), 3u);
	for (int i = 0; i < 3; ++i)
	{
		SCOPED_TRACE(i);
		const auto &drawn = drawing.Drawn()[static_cast<size_t>(i)];
		IPhysicsObject *pObject = m_pRagdoll->GetElementObject(i);
		EXPECT_EQ(drawn.m_pCollide, pObject->GetCollide());
		Matrix3x4 placement;
		pObject->GetPositionMatrix(&placement);
		for (int row = 0; row < 3; ++row)
			for (int column = 0; column < 4; ++column)
				EXPECT_NEAR(drawn.m_Transform[row][column], placement[row][column], 1e-4f);
		EXPECT_EQ(drawn.m_Colour, Color(0, 255, 255, 0));
		ASSERT_NE(drawn.m_pMaterial, nullptr);
		EXPECT_STREQ(drawn.m_pMaterial->GetName(), "shadertest/wireframevertexcolor");
		EXPECT_STREQ(drawn.m_pMaterial->GetTextureGroupName(), "Other textures");
	}
	Vector moved;
	GetMatrixColumn(drawing.Drawn()[2].m_Transform, 3, moved);
	EXPECT_NEAR(moved.x, 5.0f, 0.01f) << "where the body lies now";
	EXPECT_NEAR(moved.y, 6.0f, 0.01f);
}

// The world's lines all stop half way.
class CJointSightTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		pTrace->m_flFraction = 0.5f;
		pTrace->m_vecStartPos = ray.m_vecStart;
		// The end point agrees with the fraction: a line from z = 100 down 300 units ends at z =
		// -50.
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * 0.5f;
		// Lets the test tell how often the ragdoll looked for something solid, not just what it
		// did about it.
		++m_nTraces;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	int m_nTraces = 0;
};

TEST_F(ClientRagdollBodiesTest, ALimbTornThroughSolidGoesBackToItsJointOnceTheJointsReportAnError)
{
	const struct
	{
		bool m_bCrate;
		// What the update after the joints' error prints, and the one after it ("" for nothing).
		const char *m_pszFirst;
		const char *m_pszSecond;
	} cases[] = {
		{true, "Ragdoll separation flags: 000f", "Ragdoll separation flags: 0003"},
		{false, "Ragdoll separation flags: 0003", ""},
	};
	CJointSightTrace trace;
	IEngineTraceClient *pSavedTrace = g_pEngineTrace;
	// The trace is a local, so the saved pointer has to be put back before the test returns; the
	// developer level is restored with it.
	g_pEngineTrace = &trace;
	const int savedDeveloper = GetDeveloperLevel();
	SetDeveloperLevel(2);
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_bCrate);
		delete m_pRagdoll;
		// The joint text follows the two solids and ties body 1 to body 0; the joint is then found
		// under the child's index, 1.
		m_pRagdoll = Make(2, 2, "ragdollconstraint { parent 0 child 1 }");
		ASSERT_NE(m_pRagdoll, nullptr);
		ASSERT_NE(m_pRagdoll->GetConstraint(1), nullptr);
		IPhysicsObject *pRoot = m_pRagdoll->GetElementObject(0);
		IPhysicsObject *pLimb = m_pRagdoll->GetElementObject(1);
		// Held (awake) 300 units under its joint while the joints measure the
		// tear, with a crate (of no owner) fallen onto it between it and its
		// joint, or without.
		pRoot->EnableMotion(false);
		pLimb->EnableMotion(false);
		// The limb's place in the row is (20, 0, 100), so z = -200 puts it 300 units below.
		pLimb->SetPosition(Vector(20.0f, 0.0f, -200.0f), QAngle(0.0f, 0.0f, 0.0f), true);
		// The crate's centre is at z = -188: 4 units up to the top of the limb and 8 more to the
		// middle of the crate, so the two just touch.
		IPhysicsObject *pCrate = c.m_bCrate ? CreateCubeBody(ClientPhysicsSystem().GetEnvironment(),
															ClientPhysicsSystem().GetCollision(),
															Vector(20.0f, 0.0f, -200.0f + 4.0f + 8.0f), 10.0f, 8.0f)
										   : nullptr;
		// Twenty ticks of 0.015 make 0.3 seconds, run before the ragdoll is updated so that the
		// joint has an error to report.
		for (int tick = 0; tick < 20; ++tick)
			ClientPhysicsSystem().GetEnvironment()->Simulate(0.015f);
		Vector before;
		// Read after the simulation, so that the exact comparison below measures the update alone.
		pLimb->GetPosition(&before, nullptr);

		// One update a client time however many bodies report; what it printed.
		const auto update = [&]() {
			testsupport::CSpewCapture spew;
			// The ragdoll does its work once per client time, so without this step the second call
			// of update() would do nothing.
			m_Globals.m_flCurTime += 1.0f;
			m_pRagdoll->OnPhysicsUpdate(pLimb);
			// A second body reports at the same time; the expected count of 1 shows that its
			// report does not repeat the work.
			m_pRagdoll->OnPhysicsUpdate(pRoot);
			return spew.Text();
		};
		const std::string first = update();
		EXPECT_EQ(testsupport::CountOf(first, c.m_pszFirst), 1) << first;
		Vector after;
		pLimb->GetPosition(&after, nullptr);
		// The joint is at z = 100 and the limb started at -200, so anything above 50 means it was
		// put back rather than pushed a little.
		if (c.m_bCrate)
			EXPECT_GT(after.z, 50.0f) << "back at its joint, through the crate";
		else
			EXPECT_EQ(after, before) << "nothing in the way: left to its joint";
		const std::string second = update();
		if (*c.m_pszSecond)
			EXPECT_EQ(testsupport::CountOf(second, c.m_pszSecond), 1) << second;
		else
			EXPECT_EQ(second.find("Ragdoll separation flags"), std::string::npos) << "the error was cleared";
		// No ragdoll owns the crate, so the test destroys it before the next case builds in the
		// same environment.
		if (pCrate)
			ClientPhysicsSystem().GetEnvironment()->DestroyObject(pCrate);
	}
	// The sum over both cases and all their updates: the case without a crate traces nothing, and
	// neither does the second update after the limb is back.
	EXPECT_EQ(trace.m_nTraces, 1) << "only the limb under the crate is traced";
	SetDeveloperLevel(savedDeveloper);
	g_pEngineTrace = pSavedTrace;
}
} // namespace clientragdolltest
