// The client's "Physics" save block: it stands between the entity block and
// the view effects while the client runs; a client ragdoll saved and loaded
// lies on with the bodies and joint it was saved with and poses its bones on
// them, a model that went away loses each body with one message, a ball comes
// back a ball, and the fields of a client entity released during a restore
// wait until the restore ends.
#include "cl_dll/saverestore/clientsavefixture.h"

#include "cl_dll/animation/baseanimatingfixture.h"
#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "game_shared/physics/save/physsaveblockhandler.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsconstraints.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "qphysics/qphysicsfactory.h"
#include "support/testsupport.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace clientphysicssavetest
{
using baseanimatingtest::CAnimatingModelInfo;
using baseentitytest::kStudioModel;
using clientsavetest::SavedClient;

// A root box with an arm box jointed to it.
constexpr const char *kArmRagdollCollision = "solid { index 0 bone root mass 20 box -8 -8 0 8 8 8 } "
											 "solid { index 1 bone arm mass 10 box -4 -4 -4 4 4 4 } "
											 "ragdollconstraint { parent 0 child 1 }";
constexpr float kBallRadius = 6.0f;

CStudioImage ArmModel()
{
	CStudioImageBuilder builder("models/box.mdl");
	builder.AddBone("root", -1, BONE_NEEDED_FOR_ANY);
	builder.AddBone("arm", 0, BONE_NEEDED_FOR_ANY);
	builder.AddSequence("idle", {builder.AddAnimation("still", 11, 10.0f)}, 1, 1, baseanimatingtest::kLooping);
	CStudioImage image = builder.Build();
	// Both bones in their bind pose at the model's origin, so that the arm's
	// joint has a frame on each body.
	for (int i = 0; i < 2; ++i)
		SetIdentityMatrix3x4(const_cast<StudioBone_t &>(image.Header().Bone(i)).m_matPoseToBone);
	return image;
}

// The built model, whose name the model table can forget; the level has no
// world solids.
class CVanishingModelInfo final : public CAnimatingModelInfo
{
public:
	const char *GetCollisionText(const modeldata_t *pModel) const override
	{
		return GetModelType(pModel) == MODELKIND_STUDIO ? m_pszCollisionText : nullptr;
	}
	int GetModelIndex(const char *pszName) const override
	{
		return m_bGone ? -1 : CAnimatingModelInfo::GetModelIndex(pszName);
	}
	bool m_bGone = false;
};

// A client-only entity saved with one physics object of its own.
class C_PhysSaveBall final : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_PhysSaveBall, C_BaseEntity);
	DATADESC_DECLARE();
	C_PhysSaveBall() { SetClassnameText("client_physsaveball"); }
	~C_PhysSaveBall() override { PhysDestroyObject(m_pBall); }
	int ObjectCaps() override { return BaseClass::ObjectCaps() | FCAP_SAVE_CLIENT_ONLY; }
	bool ShouldSavePhysics() override { return true; }

	IPhysicsObject *m_pBall = nullptr;
};

DATADESC_BEGIN(C_PhysSaveBall)
	DATADESC_CUSTOM(m_pBall, GetPhysObjSaveRestoreOps(PHYSSAVE_OBJECT)),
DATADESC_END(C_PhysSaveBall)

ENTITY_FACTORY(client_physsaveball, C_PhysSaveBall);

template <class T> std::vector<T *> ClientEntitiesOf()
{
	std::vector<T *> found;
	const CClientEntityList::BaseEntityList_t &entities = ClientEntityList().BaseEntities();
	for (unsigned short i = entities.Head(); i != entities.InvalidIndex(); i = entities.Next(i))
	{
		if (auto *pEntity = dynamic_cast<T *>(entities[i]))
			found.push_back(pEntity);
	}
	return found;
}

class ClientPhysicsSaveTest : public clientsavetest::ClientSaveTest
{
protected:
	void SetUp() override
	{
		ClientSaveTest::SetUp();
		m_Image = ArmModel();
		m_ArmModelInfo.m_pHeader = &m_Image.Header();
		m_ArmModelInfo.m_pszCollisionText = kArmRagdollCollision;
		g_pModelInfo = &m_ArmModelInfo;
		m_Globals.m_flFrameTime = 0.1f;
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		ClientPhysicsSystem().CreateEnvironment();
		ASSERT_NE(physenv, nullptr);
	}
	void TearDown() override
	{
		ClientEntityList().Release();
		ClearRagdollLists();
		ClientPhysicsSystem().DestroyEnvironment();
		ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
		// Other suites run without the physics services.
		ClientPhysicsSystem().Connect(nullptr);
		ClientSaveTest::TearDown();
	}

	// A client ragdoll of the arm model with its two bodies moved apart to
	// places of their own.
	C_ClientRagdoll *ArmRagdoll()
	{
		auto *pEntity = Networked<C_BaseAnimating>(1);
		pEntity->SetModelIndex(kStudioModel);
		pEntity->m_nRenderFX = kRenderFxRagdoll;
		auto *pRagdoll = dynamic_cast<C_ClientRagdoll *>(pEntity->CreateClientRagdoll(true));
		EXPECT_NE(pRagdoll, nullptr);
		if (!pRagdoll || !pRagdoll->m_pRagdoll || pRagdoll->m_pRagdoll->ElementCount() != 2)
		{
			ADD_FAILURE() << "the arm model makes a ragdoll of two bodies";
			return nullptr;
		}
		pRagdoll->m_pRagdoll->GetElementObject(0)->SetPosition(Vector(40.0f, 10.0f, 30.0f), QAngle(0, 90, 0), true);
		pRagdoll->m_pRagdoll->GetElementObject(1)->SetPosition(Vector(52.0f, 10.0f, 30.0f), QAngle(0, 90, 0), true);
		return pRagdoll;
	}

	// Saves the client, releases every client entity and loads the save.
	void SaveReleaseAndLoad()
	{
		const SavedClient saved = SaveClient();
		ClientEntityList().Release();
		ASSERT_EQ(physenv->GetObjectCount(), 0) << "the bodies went with their entities";
		RestoreClient(saved);
	}

	CStudioImage m_Image;
	CVanishingModelInfo m_ArmModelInfo;
};

TEST_F(ClientPhysicsSaveTest, ThePhysicsBlockStandsBetweenTheEntitiesAndTheViewEffectsWhileTheClientRuns)
{
	auto *pSet = dynamic_cast<CSaveRestoreBlockSet *>(g_pGameSaveRestoreBlockSet);
	ASSERT_NE(pSet, nullptr);
	const auto blockNames = [&] {
		SaveGameBuffer_t *pData = m_Client.SaveInit(0);
		m_Client.PreSave(pData);
		std::vector<std::string> names;
		for (const SaveRestoreBlockHeader_t &header : pSet->GetBlockHeaders())
			names.emplace_back(header.szName);
		m_Client.Save(pData);
		m_Client.WriteSaveHeaders(pData);
		Free(pData);
		return names;
	};
	EXPECT_EQ(blockNames(), (std::vector<std::string>{"Entities", "Physics", "ViewEffects"}));
	EXPECT_STREQ(GetPhysSaveRestoreBlockHandler()->GetBlockName(), "Physics");
	RemoveClientSaveBlockHandlers();
	EXPECT_TRUE(blockNames().empty()) << "the client's shutdown takes its blocks away";
	AddClientSaveBlockHandlers();
}

TEST_F(ClientPhysicsSaveTest, ASavedRagdollLiesOnWithTheBodiesAndJointItWasSavedWith)
{
	C_ClientRagdoll *pSaved = ArmRagdoll();
	ASSERT_NE(pSaved, nullptr);
	Vector savedAt[2];
	for (int i = 0; i < 2; ++i)
		pSaved->m_pRagdoll->GetElementObject(i)->GetPosition(&savedAt[i], nullptr);

	SaveReleaseAndLoad();
	const std::vector<C_ClientRagdoll *> ragdolls = ClientEntitiesOf<C_ClientRagdoll>();
	ASSERT_EQ(ragdolls.size(), 1u);
	C_ClientRagdoll *pRestored = ragdolls[0];
	ASSERT_NE(pRestored->m_pRagdoll, nullptr);
	ASSERT_EQ(pRestored->m_pRagdoll->ElementCount(), 2);
	EXPECT_EQ(physenv->GetObjectCount(), 2) << "the saved bodies, not new ones beside them";
	for (int i = 0; i < 2; ++i)
	{
		IPhysicsObject *pObject = pRestored->m_pRagdoll->GetElementObject(i);
		ASSERT_NE(pObject, nullptr) << "element " << i;
		Vector at;
		pObject->GetPosition(&at, nullptr);
		EXPECT_NEAR((at - savedAt[i]).Length(), 0.0f, 0.01f) << "element " << i << " lies where it was saved";
		EXPECT_EQ(pObject->GetGameData(), pRestored);
	}
	EXPECT_EQ(pRestored->m_pRagdoll->ElementBone(1), 1);
	EXPECT_NE(pRestored->m_pRagdoll->GetConstraint(1), nullptr) << "the arm's joint came back";
	EXPECT_EQ(pRestored->GetPhysicsObject(), pRestored->m_pRagdoll->GetElementObject(0));
	EXPECT_NEAR((pRestored->GetAbsOrigin() - savedAt[0]).Length(), 0.0f, 0.01f) << "the entity follows its ragdoll";

	// The restored bodies are known by their model again: a second save keeps them.
	SaveReleaseAndLoad();
	const std::vector<C_ClientRagdoll *> again = ClientEntitiesOf<C_ClientRagdoll>();
	ASSERT_EQ(again.size(), 1u);
	ASSERT_NE(again[0]->m_pRagdoll, nullptr);
	ASSERT_NE(again[0]->m_pRagdoll->GetElementObject(1), nullptr);
	Vector at;
	again[0]->m_pRagdoll->GetElementObject(1)->GetPosition(&at, nullptr);
	EXPECT_NEAR((at - savedAt[1]).Length(), 0.0f, 0.01f);
}

// The save keeps no sequence of a client ragdoll: the restored one still
// builds its bones, the root's on its body where it was saved.
TEST_F(ClientPhysicsSaveTest, ARestoredRagdollPosesItsBonesOnItsBodies)
{
	C_ClientRagdoll *pSaved = ArmRagdoll();
	ASSERT_NE(pSaved, nullptr);
	Vector savedAt;
	pSaved->m_pRagdoll->GetElementObject(0)->GetPosition(&savedAt, nullptr);

	SaveReleaseAndLoad();
	const std::vector<C_ClientRagdoll *> ragdolls = ClientEntitiesOf<C_ClientRagdoll>();
	ASSERT_EQ(ragdolls.size(), 1u);
	ASSERT_NE(ragdolls[0]->m_pRagdoll, nullptr);
	std::vector<Matrix3x4> bones(MAX_POSED_BONES);
	CBoneAccess::PushBoneAccess(true, false);
	const bool bPosed =
		ragdolls[0]->SetupBones(bones.data(), MAX_POSED_BONES, BONE_NEEDED_FOR_ANY, m_Globals.m_flCurTime);
	CBoneAccess::PopBoneAccess();
	ASSERT_TRUE(bPosed) << "a restored ragdoll that builds no bones draws nowhere near its bodies";
	Vector root;
	GetMatrixColumn(bones[0], 3, root);
	EXPECT_NEAR((root - savedAt).Length(), 0.0f, 0.01f);
}

TEST_F(ClientPhysicsSaveTest, AModelThatWentAwayLosesEachBodyWithOneMessage)
{
	ASSERT_NE(ArmRagdoll(), nullptr);
	const SavedClient saved = SaveClient();
	ClientEntityList().Release();
	m_ArmModelInfo.m_bGone = true;
	testsupport::CSpewCapture spew;
	RestoreClient(saved);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Failed to reestablish collision model for object\n"), 2)
		<< spew.Text();
	EXPECT_EQ(physenv->GetObjectCount(), 0);
	m_ArmModelInfo.m_bGone = false;
}

TEST_F(ClientPhysicsSaveTest, ABallSavedWithoutModelOrBoxComesBackABall)
{
	auto *pEntity = new C_PhysSaveBall;
	ASSERT_TRUE(pEntity->InitializeAsClientEntity(nullptr, RENDER_GROUP_OPAQUE_ENTITY));
	physobjectdesc_t desc;
	desc.pGameData = pEntity;
	pEntity->m_pBall = physenv->CreateSphereObject(kBallRadius, Vector(5, 6, 7), QAngle(0, 0, 0), &desc, false);
	ASSERT_NE(pEntity->m_pBall, nullptr);

	SaveReleaseAndLoad();
	const std::vector<C_PhysSaveBall *> balls = ClientEntitiesOf<C_PhysSaveBall>();
	ASSERT_EQ(balls.size(), 1u);
	IPhysicsObject *pBall = balls[0]->m_pBall;
	ASSERT_NE(pBall, nullptr);
	Vector at;
	pBall->GetPosition(&at, nullptr);
	EXPECT_NEAR((at - Vector(5, 6, 7)).Length(), 0.0f, 0.01f);
	ASSERT_NE(pBall->GetCollide(), nullptr);
	Vector mins, maxs;
	physcollision->CollideGetAABB(&mins, &maxs, pBall->GetCollide(), Vector(0, 0, 0), QAngle(0, 0, 0));
	EXPECT_NEAR(maxs.x, kBallRadius, 0.01f);
	EXPECT_NEAR(mins.z, -kBallRadius, 0.01f);
	const float ballVolume = 4.0f / 3.0f * std::numbers::pi_v<float> * std::pow(kBallRadius, 3.0f);
	EXPECT_NEAR(physcollision->CollideVolume(pBall->GetCollide()), ballVolume, ballVolume * 0.02f)
		<< "a ball, not the box round it";
}

TEST_F(ClientPhysicsSaveTest, TheFieldsOfAnEntityReleasedDuringARestoreWaitUntilTheRestoreEnds)
{
	CPhysSaveRestoreBlockHandler &handler = PhysSaveBlockHandler();
	auto *pEntity = new C_PhysSaveBall;
	ASSERT_TRUE(pEntity->InitializeAsClientEntity(nullptr, RENDER_GROUP_OPAQUE_ENTITY));
	void *pJoint = nullptr;
	handler.PreRestore();
	// The ball's field lies in the entity: once the entity is gone nothing may
	// read or write it, though its record stays.
	handler.RememberField(pEntity, PHYSSAVE_OBJECT, "m_pBall", 1, reinterpret_cast<void **>(&pEntity->m_pBall));
	handler.RememberField(pEntity, PHYSSAVE_CONSTRAINT, "m_pJoint", 1, &pJoint);
	EXPECT_EQ(handler.PendingEntityCount(), 1);
	pEntity->Release();
	EXPECT_EQ(handler.PendingEntityCount(), 1) << "the client keeps the record until the restore ends";
	// The restore ends without the block's body (a save without it): entities
	// still waiting for their bodies would make them afresh, the released one not.
	handler.PostRestore();
	EXPECT_EQ(handler.PendingEntityCount(), 0);
}
} // namespace clientphysicssavetest
