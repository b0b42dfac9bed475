// What a ragdoll prop saves and sends: its description's fields in order, its
// network tables, the 47 saved elements past the root (zeros past the count)
// and a save and restore that gives back the same pose, elements, joints and
// parents, the place in the retirement list and an attached ragdoll's
// switched-off collisions with the object pinning it.
#include "ragdollpropfixture.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/scopedsavedata.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/physics/levelsaverecord.h"
#include "dlls/physics/ragdolls/ragdollcreation.h"
#include "dlls/physics/ragdolls/ragdollpropattached.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/physics/ragdollretirement.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/network/sendprop.h"

#include <memory>
#include <string>

// Declared here so that the tests can read the tables directly; the names have to match the
// definitions for the test to link.
extern SendPropTable DT_Ragdoll;
extern SendPropTable DT_Ragdoll_Attached;

namespace
{
class RagdollPropStateTest : public RagdollPropTest
{
protected:
	// One megabyte, 1,048,576 bytes, for the saved level.
	static constexpr int RECORD_SIZE = 1 << 20;

	void SetUp() override
	{
		RagdollPropTest::SetUp();
		m_pRecord = std::make_unique<levelsaverecord::CLevelSaveRecord>(RECORD_SIZE);
	}
	void TearDown() override
	{
		// The entities go first, while the record and everything the base fixture set up still
		// exist.
		gEntList.Clear();
		m_pRecord.reset();
		RagdollPropTest::TearDown();
	}
	void SaveLevel() { ASSERT_TRUE(m_pRecord->Save()); }
	void LoadLevel() { m_pRecord->Load(); }

	std::unique_ptr<levelsaverecord::CLevelSaveRecord> m_pRecord;
};
} // namespace

// The order and the count are part of what is checked, so adding, removing or moving a field in
// the description has to be matched here.
TEST_F(RagdollPropStateTest, TheDescriptionListsItsFieldsInOrderWithFortySevenElements)
{
	const datadescmap_t &map = CRagdollProp::m_DataMap;
	EXPECT_STREQ(map.m_pszClassName, "CRagdollProp");
	EXPECT_EQ(map.m_pBaseMap, &CBaseAnimating::m_DataMap);
	// 29 entries come before the elements, and 47 elements of 4 fields each make 188 more, 217
	// together.
	ASSERT_EQ(map.m_nEntries, 217);
	const char *leading[] = {"m_ragdoll.boneIndex", "m_ragPos", "m_ragAngles", "m_anglesOverrideString",
							 "m_lastUpdateTickCount", "m_allAsleep", "m_hDamageEntity", "m_hKiller", "m_fadeMinDist",
							 "m_fadeMaxDist", "m_flDefaultFadeScale", "m_flFadeScale", "m_hUnragdoll",
							 "m_bFirstCollisionAfterLaunch", "m_flBlendWeight", "m_nOverlaySequence",
							 "m_ragdollMins", "m_ragdollMaxs", "m_hPhysicsAttacker", "m_flLastPhysicsInfluenceTime",
							 "m_flFadeOutStartTime", "m_flFadeTime", "m_strSourceClassName", "m_bHasBeenPhysgunned"};
	for (size_t i = 0; i < std::size(leading); ++i)
		EXPECT_STREQ(map.m_pEntries[i].m_pszFieldName, leading[i]) << i;
	EXPECT_STREQ(map.m_pEntries[24].m_pszFieldName, "CRagdollPropSetDebrisThink");
	EXPECT_STREQ(map.m_pEntries[27].m_pszFieldName, "m_ragdoll.listCount");
	EXPECT_STREQ(map.m_pEntries[28].m_pszFieldName, "m_ragdoll.pGroup");
	const char *parts[] = {"originParentSpace", "pObject", "pConstraint", "parentIndex"};
	// Starts at 1, because the root's entry in the list is not among the described fields.
	for (int element = 1; element <= 47; ++element)
	{
		for (int part = 0; part < 4; ++part)
		{
			const std::string expected = "m_ragdoll.list[" + std::to_string(element) + "]." + parts[part];
			// Element 1 starts at entry 29 and each element takes four. The object of element 2,
			// for example, is entry 29 + 4 + 1 = 34. The expected name is a std::string, so the
			// text is compared and not the pointers.
			EXPECT_EQ(map.m_pEntries[29 + (element - 1) * 4 + part].m_pszFieldName, expected);
		}
	}
	EXPECT_STREQ(CRagdollPropAttached::m_DataMap.m_pszClassName, "CRagdollPropAttached");
	EXPECT_EQ(CRagdollPropAttached::m_DataMap.m_nEntries, 6);
}

// The angles and the positions each take two entries in a row under the same name, and both count
// towards the eleven.
TEST_F(RagdollPropStateTest, TheNetworkTablesCarryThePoseAndTheAttachment)
{
	const char *ragdollProps[] = {"baseclass",		"m_ragAngles", "m_ragAngles",	  "m_ragPos",
								  "m_ragPos",		"m_hUnragdoll",		   "m_flBlendWeight", "m_nOverlaySequence",
								  "m_fadeMinDist", "m_fadeMaxDist",		   "m_flFadeScale"};
	ASSERT_EQ(DT_Ragdoll.m_nProps, 11);
	for (int i = 0; i < 11; ++i)
		EXPECT_STREQ(DT_Ragdoll.m_pProps[i].m_pName, ragdollProps[i]) << i;
	const char *attachedProps[] = {"baseclass", "m_boneIndexAttached", "m_ragdollAttachedObjectIndex",
								   "m_attachmentPointBoneSpace", "m_attachmentPointRagdollSpace"};
	ASSERT_EQ(DT_Ragdoll_Attached.m_nProps, 5);
	for (int i = 0; i < 5; ++i)
		EXPECT_STREQ(DT_Ragdoll_Attached.m_pProps[i].m_pName, attachedProps[i]) << i;
}

// Everything compared after the load is copied out beforehand, because the load puts a new entity
// in place of the saved one and the old pointer must not be used again.
TEST_F(RagdollPropStateTest, ARestoredRagdollHasTheSamePoseElementsJointsAndParents)
{
	CRagdollProp *pRagdoll = SpawnSample("0 0 100", {{"targetname", "rag"}});
	ASSERT_NE(pRagdoll, nullptr);
	RunFrame();
	RunFrame();
	// The last hit limb stands for the entity; the save takes the root back.
	pRagdoll->TraceAttack(CTakeDamageInfo(pRagdoll, pRagdoll, 1.0f, 0), Vector(1.0f, 0.0f, 0.0f), [] {
		static traceresult_t trace{};
		trace.m_nPhysicsBone = 2;
		return &trace;
	}());
	// Without this the later check for the root would prove nothing, since the root might have
	// been the entity's object all along.
	ASSERT_EQ(pRagdoll->GetPhysicsObject(), pRagdoll->GetRagdoll().list[2].pObject);
	Vector positions[SAMPLE_ELEMENTS];
	QAngle angles[SAMPLE_ELEMENTS];
	int parents[SAMPLE_ELEMENTS];
	Vector offsets[SAMPLE_ELEMENTS];
	for (int i = 0; i < SAMPLE_ELEMENTS; ++i)
	{
		positions[i] = pRagdoll->GetElementPosition(i);
		angles[i] = pRagdoll->GetElementAngles(i);
		parents[i] = pRagdoll->GetRagdoll().list[i].parentIndex;
		offsets[i] = pRagdoll->GetRagdoll().list[i].originParentSpace;
	}
	const float fadeScale = pRagdoll->m_flFadeScale;

	SaveLevel();
	LoadLevel();

	// Looked up by its targetname, which is saved with it and so leads to the restored entity.
	auto *pRestored = dynamic_cast<CRagdollProp *>(gEntList.FindEntityByName(nullptr, "rag"));
	ASSERT_NE(pRestored, nullptr);
	const RagdollObjectList &ragdoll = pRestored->GetRagdoll();
	ASSERT_EQ(ragdoll.listCount, SAMPLE_ELEMENTS);
	EXPECT_NE(ragdoll.pGroup, nullptr);
	EXPECT_EQ(pRestored->GetPhysicsObject(), ragdoll.list[0].pObject);
	for (int i = 0; i < SAMPLE_ELEMENTS; ++i)
	{
		ASSERT_NE(ragdoll.list[i].pObject, nullptr) << i;
		// The root hangs from nothing and has no joint; each later element must have got its own
		// back.
		EXPECT_EQ(ragdoll.list[i].pConstraint != nullptr, i > 0) << i;
		EXPECT_EQ(ragdoll.list[i].parentIndex, parents[i]) << i;
		ExpectVectorNear(ragdoll.list[i].originParentSpace, offsets[i], "offset");
		ExpectVectorNear(pRestored->GetElementPosition(i), positions[i], "position");
		for (int axis = 0; axis < 3; ++axis)
			EXPECT_NEAR(pRestored->GetElementAngles(i)[axis], angles[i][axis], 0.01f) << i;
	}
	EXPECT_EQ(pRestored->m_nOverlaySequence, -1);
	EXPECT_EQ(pRestored->m_flFadeScale, fadeScale);
	// The slots past the count are saved too, and have to come back as zeros and not as leftovers.
	for (int i = SAMPLE_ELEMENTS; i < RAGDOLL_MAX_ELEMENTS; ++i)
	{
		const RagdollElement &unused = ragdoll.list[i];
		EXPECT_EQ(unused.originParentSpace, Vector(0.0f, 0.0f, 0.0f)) << i;
		EXPECT_EQ(unused.pObject, nullptr) << i;
		EXPECT_EQ(unused.pConstraint, nullptr) << i;
		EXPECT_EQ(unused.parentIndex, 0) << i;
	}
}

// A fresh spawn has to leave the unused slots at zero, because the description saves them whatever
// the count is.
TEST_F(RagdollPropStateTest, ElementsPastTheCountHoldZerosBeforeTheSave)
{
	CRagdollProp *pRagdoll = SpawnSample("0 0 100");
	ASSERT_NE(pRagdoll, nullptr);
	const RagdollObjectList &ragdoll = pRagdoll->GetRagdoll();
	for (int i = SAMPLE_ELEMENTS; i < RAGDOLL_MAX_ELEMENTS; ++i)
	{
		EXPECT_EQ(ragdoll.list[i].originParentSpace, Vector(0.0f, 0.0f, 0.0f)) << i;
		EXPECT_EQ(ragdoll.list[i].pObject, nullptr) << i;
		EXPECT_EQ(ragdoll.list[i].pConstraint, nullptr) << i;
		EXPECT_EQ(ragdoll.list[i].parentIndex, 0) << i;
	}
}

// Since the list itself is not saved, each restored ragdoll has to enter it again according to its
// spawn flags. With flag 4096 three are listed against a limit of 1 and two go; without it none is
// listed and all three stay.
TEST_F(RagdollPropStateTest, RestoredRagdollsOfTheRetirementListAreRetiredBeyondItsLimit)
{
	struct RetirementCase
	{
		const char *m_pszSpawnFlags;
		int m_nKept;
	};
	// Spawn flag 4096 has a ragdoll retired beyond the list's limit; the list is not saved.
	const RetirementCase cases[] = {{"4096", 1}, {"0", 3}};
	for (const RetirementCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszSpawnFlags);
		for (const char *pszOrigin : {"0 0 100", "100 0 100", "200 0 100"})
			ASSERT_NE(SpawnSample(pszOrigin, {{"spawnflags", c.m_pszSpawnFlags}}), nullptr);
		SaveLevel();
		LoadLevel();
		// The limit is lowered only after the load, so all three ragdolls reach the save and the
		// restore.
		RagdollRetirement().SetMaxRagdollCount(1);
		// No player sees them: one goes each pass.
		for (int pass = 0; pass < 3; ++pass)
			RagdollRetirement().Update();
		// The retired ragdolls have to be really gone before the search below counts what is left.
		gEntList.CleanupDeleteList();
		int kept = 0;
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "prop_ragdoll"); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, "prop_ragdoll"))
			++kept;
		EXPECT_EQ(kept, c.m_nKept);
		// The list forgets the removed ragdolls at its next pass.
		gEntList.Clear();
		// Comes after the entities are cleared, so that the pass finds no ragdoll left to keep and
		// the next case starts from an empty list.
		RagdollRetirement().LevelInitPreEntity();
		RagdollRetirement().Update();
		EXPECT_EQ(RagdollRetirement().CountListed(), 0);
	}
}

// The pair is switched off before the save and has to be switched off again between the two
// restored entities, which are new objects.
TEST_F(RagdollPropStateTest, ARestoredAttachedRagdollStillLetsTheObjectPinningItPassThrough)
{
	CRagdollProp *pHolder = SpawnSample("100 0 100", {{"targetname", "holder"}});
	CRagdollProp *pSource = SpawnSample("0 0 100");
	ASSERT_TRUE(pHolder && pSource);
	IPhysicsObject *pBody = pHolder->GetPhysicsObject();
	const Vector pin = pSource->GetAbsOrigin();
	Vector pinInBody;
	// The same pin is needed twice: in world space, and in the holder object's own space for the
	// holder's end of the attachment.
	pBody->WorldToLocal(&pinInBody, pin);
	CBaseEntity *pAttached = CreateRagdollPropAttached(pSource, Vector(0.0f, 0.0f, 0.0f), -1, COLGROUP_ANY, pBody,
													   pHolder, 0, pin, -1, pinInBody);
	ASSERT_NE(pAttached, nullptr);
	// Named after its creation so that it can be found once the load has replaced it.
	pAttached->SetName(AllocPooledString("pinned"));
	// The collisions are already off here, so the check after the load tests the restore and not
	// the creation.
	ASSERT_TRUE(PhysEntityCollisionsAreDisabled(pHolder, pAttached));

	SaveLevel();
	LoadLevel();

	auto *pRestored = dynamic_cast<CRagdollPropAttached *>(gEntList.FindEntityByName(nullptr, "pinned"));
	CBaseEntity *pRestoredHolder = gEntList.FindEntityByName(nullptr, "holder");
	ASSERT_TRUE(pRestored && pRestoredHolder);
	ASSERT_NE(pRestored->m_pAttachConstraint, nullptr);
	// The joint has to hold the restored holder's new physics object, not the one that existed
	// before the load.
	EXPECT_EQ(pRestored->m_pAttachConstraint->GetAttachedObject(), pRestoredHolder->GetPhysicsObject());
	EXPECT_TRUE(PhysEntityCollisionsAreDisabled(pRestoredHolder, pRestored));
}
