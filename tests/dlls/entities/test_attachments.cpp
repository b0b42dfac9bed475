// Attachments of animated entities, read from their models' descriptions: lookup
// by name, placement in the world and in the entity's own space, entities
// snapped onto an attachment by input that follow it as the animated parent
// moves and turns, and a save game that keeps the attachment a child follows.
#include "iotestfixture.h"
#include "saverestore/saverestoretestfixture.h"
#include "support/tempgamefilesystem.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/level/hostlevel.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/interface/interface.h"

#include <cmath>
#include <filesystem>
#include <fstream>

using iotest::Text;

namespace
{
// Adds nothing to its base; it exists so that a factory name can create a plain animated entity.
class CAttachAnimated : public CBaseAnimating
{
};
ENTITY_FACTORY(test_attach_animated, CAttachAnimated);

// An arm whose hand sticks out 16 units ahead at the height of 32, turned a
// quarter to the left, and a foot at its origin.
constexpr const char *ARM_MODEL = "models/arm.mdl";
// Attachments are numbered from 1 in the order written here, so Hand is 1 and foot is 2. The tests
// use these numbers directly, so a new attachment belongs at the end.
constexpr const char *ARM_TEXT = "{\n"
								 "  \"mins\" \"-4 -4 0\" \"maxs\" \"4 4 32\"\n"
								 "  \"attachment\" { \"name\" \"Hand\" \"origin\" \"16 0 32\" \"angles\" \"0 90 0\" }\n"
								 "  \"attachment\" { \"name\" \"foot\" }\n"
								 "}\n";

// Writes the arm's model into a temporary game directory and connects the host, the model info and
// the save system to it, so that models are read and entities saved as in a game.
class AttachmentTest : public SaveRestoreTest
{
protected:
	void SetUp() override
	{
		SaveRestoreTest::SetUp();
		const std::filesystem::path models = m_FileSystem.GameDir() / "models";
		std::filesystem::create_directories(models);
		// The stream is a temporary, closed at the end of this statement, so the file is complete
		// before a test asks for the model.
		std::ofstream(models / "arm.mdl") << ARM_TEXT;
		HostLevel().SetFileSystem(m_FileSystem.Get());
		HostLevel().SetLevel(nullptr);
		g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		ASSERT_NE(g_pModelInfo, nullptr);
		// Without this handler the save would have no block for entities, and the save test would
		// find neither arm nor rider after loading.
		g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler());
	}
	void TearDown() override
	{
		g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
		SaveRestoreTest::TearDown();
		// Cleared after the base teardown, so that anything it runs can still reach the model
		// info. The host then lets go of the file system before the fixture member behind it is
		// destroyed.
		g_pModelInfo = nullptr;
		HostLevel().SetLevel(nullptr);
		HostLevel().SetFileSystem(nullptr);
	}

	// The default name "arm" is what RiderOnTheHand passes to SetParent. The model is precached
	// before it is set, and that order has to stay.
	CBaseAnimating *Arm(const char *pszName = "arm")
	{
		auto *pArm = static_cast<CBaseAnimating *>(Create("test_attach_animated", pszName));
		CBaseEntity::PrecacheModel(ARM_MODEL);
		pArm->SetModel(ARM_MODEL);
		return pArm;
	}
	// An entity named "rider" at the origin, snapped onto the arm's hand by input.
	CBaseEntity *RiderOnTheHand()
	{
		// The arm must exist already, since the input finds it by name. SetParent has to come
		// first because the attachment is looked up on the parent's model; the lower-case "hand"
		// also relies on names matching regardless of case.
		CBaseEntity *pRider = Create("info_landmark", "rider");
		pRider->AcceptInput("SetParent", nullptr, nullptr, Text("arm"), 0);
		pRider->AcceptInput("SetParentAttachment", nullptr, nullptr, Text("hand"), 0);
		return pRider;
	}
	// Compares world placement with a small tolerance, as turning by sines and cosines leaves
	// rounding errors. Of the angles, just the yaw is checked.
	static void ExpectPlaced(CBaseEntity *pEntity, const Vector &origin, float yaw)
	{
		const Vector &found = pEntity->GetAbsOrigin();
		EXPECT_NEAR(found.x, origin.x, 1e-3f);
		EXPECT_NEAR(found.y, origin.y, 1e-3f);
		EXPECT_NEAR(found.z, origin.z, 1e-3f);
		ExpectYaw(pEntity->GetAbsAngles(), yaw);
	}
	// Yaws compare as directions: 180 and -180 are one.
	static void ExpectYaw(const QAngle &angles, float yaw)
	{
		// The remainder brings the difference into -180 to 180, so 180 against -180 gives 360 and
		// then 0, where a plain difference would fail.
		EXPECT_NEAR(std::remainder(angles.y - yaw, 360.0f), 0.0f, 1e-3f) << angles.y << " for " << yaw;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
} // namespace

TEST_F(AttachmentTest, AttachmentsAreFoundByNameRegardlessOfCase)
{
	CBaseAnimating *pArm = Arm();
	EXPECT_EQ(pArm->FindAttachment("Hand"), 1);
	EXPECT_EQ(pArm->FindAttachment("HAND"), 1);
	EXPECT_EQ(pArm->FindAttachment("foot"), 2);
	// Numbers start at 1, so 0 is free to mean that nothing was found; empty and null names get
	// the same answer.
	EXPECT_EQ(pArm->FindAttachment("elbow"), 0);
	EXPECT_EQ(pArm->FindAttachment(""), 0);
	EXPECT_EQ(pArm->FindAttachment(nullptr), 0);

	auto *pBare = static_cast<CBaseAnimating *>(Create("test_attach_animated"));
	EXPECT_EQ(pBare->FindAttachment("hand"), 0) << "no model, no attachments";
}

TEST_F(AttachmentTest, AnAttachmentIsPlacedByTheEntitysFrame)
{
	CBaseAnimating *pArm = Arm();
	pArm->SetAbsOrigin(Vector(100, 0, 0));
	pArm->SetAbsAngles(QAngle(0, 90, 0));
	Vector origin;
	QAngle angles;
	// A quarter turn carries the hand's (16, 0, 32) to (0, 16, 32), and the arm's position adds
	// 100 to x. The yaws add up: 90 + 90 = 180.
	ASSERT_TRUE(pArm->GetAttachment(1, origin, angles));
	EXPECT_NEAR(origin.x, 100.0f, 1e-3f);
	EXPECT_NEAR(origin.y, 16.0f, 1e-3f);
	EXPECT_NEAR(origin.z, 32.0f, 1e-3f);
	ExpectYaw(angles, 180.0f);

	// Numbers the model lacks fall back to the entity's own placement.
	for (int attachment : {0, 3, -1})
	{
		// The marker value shows that a failed call still writes its outputs: 0 is no attachment,
		// 3 is one past the last, and both get the entity's origin and yaw.
		origin = Vector(9, 9, 9);
		EXPECT_FALSE(pArm->GetAttachment(attachment, origin, angles)) << attachment;
		EXPECT_EQ(origin, Vector(100, 0, 0)) << attachment;
		ExpectYaw(angles, 90.0f);
	}
}

TEST_F(AttachmentTest, AnAttachmentInTheEntitysOwnSpaceIgnoresWhereItStands)
{
	CBaseAnimating *pArm = Arm();
	// The last placement also has pitch and roll, so the way back from world to entity space is
	// tested for a full rotation and not just for a yaw.
	const struct
	{
		Vector m_vecOrigin;
		QAngle m_angAngles;
	} placements[] = {{Vector(0, 0, 0), QAngle(0, 0, 0)},
					  {Vector(100, 50, 0), QAngle(0, 90, 0)},
					  {Vector(-30, 7, 12), QAngle(30, -45, 10)}};
	for (const auto &placement : placements)
	{
		pArm->SetAbsOrigin(placement.m_vecOrigin);
		pArm->SetAbsAngles(placement.m_angAngles);
		Vector local;
		QAngle localAngles;
		ASSERT_TRUE(pArm->GetLocalAttachment(1, local, localAngles));
		EXPECT_NEAR(local.DistTo(Vector(16, 0, 32)), 0.0f, 1e-3f) << "arm turned " << placement.m_angAngles.y;
		ExpectYaw(localAngles, 90.0f);
		Matrix3x4 frame;
		ASSERT_TRUE(pArm->GetAttachmentInEntitySpace(1, frame));
		// Column 3 of the matrix holds the translation, so rows 0 and 2 are the hand's x and z,
		// the same as GetLocalAttachment gives.
		EXPECT_NEAR(frame[0][3], 16.0f, 1e-3f);
		EXPECT_NEAR(frame[2][3], 32.0f, 1e-3f);
	}
	Vector untouched(9, 9, 9);
	QAngle angles;
	EXPECT_FALSE(pArm->GetLocalAttachment(3, untouched, angles)) << "a number the model lacks";
	// On failure the local form leaves the origin as it was, unlike GetAttachment, which falls
	// back to the entity's placement. Callers have to check the result before using the origin.
	EXPECT_EQ(untouched, Vector(9, 9, 9));
}

TEST_F(AttachmentTest, AChildSnappedOntoAnAttachmentFollowsItsParent)
{
	CBaseAnimating *pArm = Arm();
	CBaseEntity *pRider = RiderOnTheHand();
	ASSERT_EQ(pRider->GetMoveParent(), pArm);
	EXPECT_EQ(pRider->m_iParentAttachment, 1);
	EXPECT_EQ(pRider->GetMoveType(), MOVETYPE_NONE);
	// Snapping sets the local origin to zero, so the child sits exactly on the hand and has its
	// yaw of 90.
	EXPECT_EQ(pRider->GetLocalOrigin(), Vector(0, 0, 0));
	ExpectPlaced(pRider, Vector(16, 0, 32), 90.0f);

	pArm->SetLocalAngles(QAngle(0, 90, 0));
	ExpectPlaced(pRider, Vector(0, 16, 32), 180.0f);
	pArm->SetLocalOrigin(Vector(10, 20, 0));
	ExpectPlaced(pRider, Vector(10, 36, 32), 180.0f);

	// An offset of the child is taken in the attachment's frame.
	pRider->SetLocalOrigin(Vector(4, 0, 0));
	// The hand now faces 180, so 4 units ahead in its frame is 4 less in world x: 10 - 4 = 6.
	ExpectPlaced(pRider, Vector(6, 36, 32), 180.0f);

	// "SetParent" drops the attachment and keeps the child where it is.
	pRider->AcceptInput("SetParent", nullptr, nullptr, Text("arm"), 0);
	EXPECT_EQ(pRider->m_iParentAttachment, 0);
	ExpectPlaced(pRider, Vector(6, 36, 32), 180.0f);
}

TEST_F(AttachmentTest, AnAttachmentTheModelLacksChangesNothing)
{
	CBaseAnimating *pArm = Arm();
	CBaseEntity *pRider = Create("info_landmark", "rider");
	// A place away from both the arm's origin and its hand, so that a snap made by mistake would
	// show.
	pRider->SetAbsOrigin(Vector(5, 5, 5));
	pRider->AcceptInput("SetParent", nullptr, nullptr, Text("arm"), 0);
	// Read after SetParent, so that the comparison below covers just what the failed attachment
	// input does.
	const MoveType_t moveType = pRider->GetMoveType();

	testsupport::CSpewCapture capture;
	pRider->AcceptInput("SetParentAttachment", nullptr, nullptr, Text("elbow"), 0);
	EXPECT_NE(capture.Text().find("ERROR: Tried to SetParentAttachment for entity info_landmark (rider), but it has "
								  "no attachment named elbow."),
			  std::string::npos)
		<< capture.Text();
	EXPECT_EQ(pRider->GetMoveParent(), pArm);
	EXPECT_EQ(pRider->m_iParentAttachment, 0);
	EXPECT_EQ(pRider->GetMoveType(), moveType);
	EXPECT_EQ(pRider->GetAbsOrigin(), Vector(5, 5, 5));
}

TEST_F(AttachmentTest, ASaveGameKeepsTheAttachmentAChildFollows)
{
	CBaseAnimating *pArm = Arm();
	pArm->SetAbsAngles(QAngle(0, 90, 0));
	RiderOnTheHand();
	SaveClearAndLoad();

	// The entities from before the save are gone after the load, so both are looked up again by
	// name and the old pointers are not used.
	CBaseEntity *pArmAgain = gEntList.FindEntityByName(nullptr, "arm");
	CBaseEntity *pRider = gEntList.FindEntityByName(nullptr, "rider");
	ASSERT_TRUE(pArmAgain && pRider);
	EXPECT_EQ(pRider->GetMoveParent(), pArmAgain);
	EXPECT_EQ(pRider->m_iParentAttachment, 1);
	ExpectPlaced(pRider, Vector(0, 16, 32), 180.0f);
	// Turning the arm after the load shows that the child still follows and was not merely put
	// back in place: (16, 0, 32) turned by 180 is (-16, 0, 32), and 180 + 90 = 270 is the same yaw
	// as -90.
	pArmAgain->SetLocalAngles(QAngle(0, 180, 0));
	ExpectPlaced(pRider, Vector(-16, 0, 32), -90.0f);
}
