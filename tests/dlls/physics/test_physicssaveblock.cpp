// The "Physics" save block through whole saves of the entity and physics
// blocks: model bodies come back from the same model and solid, box bodies
// from a box made again, an entity that does not save its physics builds it
// afresh, a header naming no field of the entity restores nothing, a block of
// another version is not read and its entities build their physics afresh,
// and a restored level's bodies move on bit-identically to the saved level's.
#include "physicshookfixture.h"
#include "levelsaverecord.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/scopedsavedata.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/physbox.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "game_shared/physics/save/physsavedmodels.h"
#include "game_shared/physics/save/physsaverecords.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{
// Counts the calls of CreatePhysics. Spawn builds its body through MakeBody and leaves the count
// alone, so after a load a value above 0 means that a body was built afresh and not restored.
int g_nPhysSaveProbeRebuilds = 0;

// The three sides differ (8, 12 and 16 units), so a restored box with its axes mixed up would not
// pass for the right one.
const Vector PROBE_MINS(-4.0f, -6.0f, -8.0f);
const Vector PROBE_MAXS(4.0f, 6.0f, 8.0f);

// A body made from a box, with a second pointer field ("m_pSpare") that holds
// another box body, and a saved switch for whether its physics is saved.
class CPhysSaveProbe : public CBaseEntity
{
public:
	CLASS_ALIASES(CPhysSaveProbe, CBaseEntity);
	DATADESC_DECLARE();

	// The probe makes the spare body itself and so destroys it itself. The pointer is still null
	// in probes for which MakeSpare was never called.
	~CPhysSaveProbe() override { PhysDestroyObject(m_pSpare); }
	void Spawn() override
	{
		SetSolid(SOLIDTYPE_BOX);
		UTIL_SetSize(this, PROBE_MINS, PROBE_MAXS);
		// Calls MakeBody directly, since going through CreatePhysics would raise the rebuild
		// count.
		MakeBody();
	}
	bool CreatePhysics() override
	{
		++g_nPhysSaveProbeRebuilds;
		return MakeBody();
	}
	// The answer is itself a saved field, so a restored probe gives the same one as the probe that
	// was saved.
	bool ShouldSavePhysics() override { return m_bSavePhysics; }

	// Builds the main body at the entity's present origin and makes it the entity's physics
	// object. When no body can be made it returns false before anything on the entity is changed.
	bool MakeBody()
	{
		IPhysicsObject *pObject = PhysModelCreateBox(this, PROBE_MINS, PROBE_MAXS, GetAbsOrigin(), false);
		if (!pObject)
			return false;
		// The box defaults' inertia of 1e24 turns the body's spin into NaN
		// once it moves; a box with an ordinary inertia stands in for them.
		pObject->SetInertia(Vector(10, 10, 10));
		SetPhysicsObject(pObject);
		SetMoveType(MOVETYPE_QPHYSICS);
		pObject->Wake();
		return true;
	}
	void MakeSpare()
	{
		// The spare's centre is 64 units above the entity, so its lower face is at 63, well clear
		// of the main box, whose top is at 8.
		m_pSpare = PhysModelCreateBox(this, Vector(-1, -1, -1), Vector(1, 1, 1), GetAbsOrigin() + Vector(0, 0, 64),
									  false);
		m_pSpare->SetInertia(Vector(1, 1, 1));
	}

	bool m_bSavePhysics = true;
	IPhysicsObject *m_pSpare = nullptr;
};

// Lists the flag and the spare pointer for saving. The spare goes through the save operations for
// physics objects, because a raw pointer would mean nothing after a load.
DATADESC_BEGIN(CPhysSaveProbe)
	DATADESC_MEMBER(m_bSavePhysics, FIELD_BOOLEAN),
	DATADESC_CUSTOM(m_pSpare, GetPhysObjSaveRestoreOps(PHYSSAVE_OBJECT)),
DATADESC_END(CPhysSaveProbe)

ENTITY_FACTORY(test_physsave_probe, CPhysSaveProbe);

// A copy of a body's placement and velocity, which stays valid after the body is destroyed.
struct BodyState_t
{
	Vector m_vecOrigin;
	QAngle m_angAngles;
	Vector m_vecVelocity;
};

// Holds one written level record and the helpers that fill it, load it, alter its bytes and
// compare bodies. A test saves first, then may alter the record, then loads. Entity and body
// pointers from before the load are dead afterwards and must be looked up again by name.
class PhysicsSaveBlockTest : public PhysicsHookTest
{
protected:
	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		// Ends the pause of the level's start; without this RunFrame would move no body.
		PhysicsGameSystem().LevelInitPostEntity();
		m_pRecord = std::make_unique<levelsaverecord::CLevelSaveRecord>(BUFFER_SIZE);
		g_nPhysSaveProbeRebuilds = 0;
	}
	void TearDown() override
	{
		// The entities go first, while the level's physics still stands, because the probe's
		// destructor destroys its spare body.
		gEntList.Clear();
		m_pRecord.reset();
		PhysicsHookTest::TearDown();
	}

	CPhysSaveProbe *Probe(const char *pszName, const char *pszOrigin = "0 0 -900")
	{
		return Spawn<CPhysSaveProbe>("test_physsave_probe", {{"targetname", pszName}, {"origin", pszOrigin}});
	}
	CPhysBox *Crate(const char *pszName, const char *pszOrigin)
	{
		return Spawn<CPhysBox>("func_physbox", {{"targetname", pszName}, {"model", "*1"}, {"origin", pszOrigin}});
	}
	// The cast is unchecked, so T must be the class the entity really has. A name that is not
	// found gives null.
	template <typename T = CBaseEntity> static T *Find(const char *pszName)
	{
		return static_cast<T *>(gEntList.FindEntityByName(nullptr, pszName));
	}

	// Writes every entity and its physics into the record.
	void SaveLevel() { ASSERT_TRUE(m_pRecord->Save()); }
	// Removes every entity, starts the level's physics anew at the saved tick
	// and loads the record.
	void LoadLevel(int tick)
	{
		m_pRecord->Load([this, tick]() { SetTick(tick); });
	}
	// Changes the first place the text stands in the written record.
	void ReplaceInRecord(const char *pszFrom, const char *pszTo)
	{
		CSaveGameData *pData = m_pRecord->Get();
		const size_t length = strlen(pszFrom);
		// Both texts must be equally long: the bytes are overwritten in place, and a different
		// length would shift or spoil the data behind them.
		ASSERT_EQ(strlen(pszTo), length);
		// The record is binary and can hold zero bytes, at which a string search would stop, so
		// the used bytes are searched by length.
		auto *pFound = static_cast<char *>(memmem(pData->m_pBaseData, pData->m_nUsedBytes, pszFrom, length));
		ASSERT_NE(pFound, nullptr) << pszFrom;
		memcpy(pFound, pszTo, length);
	}
	// Sets the block's stored version: the 16-bit value right before the
	// record of the block header among the written headers.
	void SetStoredVersion(short version)
	{
		CSaveGameData *pData = m_pRecord->Get();
		// Records refer to names by their index in the token table, so the index of the header's
		// name is found first; -1 stands for not found.
		int token = -1;
		for (int i = 0; i < pData->m_nTokenCount; ++i)
		{
			// Slots of the table can be null and must be skipped before the comparison.
			if (pData->m_pTokens[i] && strcmp(pData->m_pTokens[i], "PhysBlockHeader_t") == 0)
				token = i;
		}
		ASSERT_GE(token, 0);
		// Tries each byte offset from the start of the headers. A match needs six bytes: the
		// version in the first two, two that are not looked at, and the token in the last two. For
		// a match at offset 100 the version is at 100 and the token at 104.
		for (int at = m_pRecord->HeaderStart(); at + 6 <= pData->m_nUsedBytes; ++at)
		{
			short stored = 0;
			unsigned short recordToken = 0;
			// Copied out with memcpy because the offset may be odd, where reading through a short
			// pointer would not be allowed.
			memcpy(&stored, pData->m_pBaseData + at, sizeof(stored));
			memcpy(&recordToken, pData->m_pBaseData + at + 4, sizeof(recordToken));
			// Both values have to fit, since a small number like the version can easily turn up
			// elsewhere. The search needs the current version to be there still, so a second call
			// on the same record would not find the header.
			if (stored == PHYSICS_SAVE_BLOCK_VERSION && recordToken == token)
			{
				memcpy(pData->m_pBaseData + at, &version, sizeof(version));
				return;
			}
		}
		FAIL() << "no block header";
	}

	static BodyState_t StateOf(const IPhysicsObject *pBody)
	{
		BodyState_t state;
		pBody->GetPosition(&state.m_vecOrigin, &state.m_angAngles);
		// The null leaves out the spin, which these tests do not compare.
		pBody->GetVelocity(&state.m_vecVelocity, nullptr);
		return state;
	}
	static void ExpectBounds(const IPhysicsObject *pBody, const Vector &mins, const Vector &maxs)
	{
		Vector bodyMins, bodyMaxs;
		// Measured at the zero position and angles, so the bounds are those of the shape itself,
		// wherever the body is.
		physcollision->CollideGetAABB(&bodyMins, &bodyMaxs, pBody->GetCollide(), Vector(0, 0, 0), QAngle(0, 0, 0));
		ExpectVectorNear(bodyMins, mins, "mins");
		ExpectVectorNear(bodyMaxs, maxs, "maxs");
	}

	static constexpr int BUFFER_SIZE = 1 << 18;
	std::unique_ptr<levelsaverecord::CLevelSaveRecord> m_pRecord;
};
} // namespace

TEST_F(PhysicsSaveBlockTest, AModelBodyComesBackFromTheSameModelAndSolidWhereItWas)
{
	CPhysBox *pCrate = Crate("crate", "0 0 -900");
	// Read before the load, which deletes this crate and leaves pCrate dangling.
	const int modelIndex = pCrate->GetModelIndex();
	// Lets the crate fall for a few frames, so its place and velocity differ from those of a newly
	// spawned one.
	for (int i = 0; i < 5; ++i)
		RunFrame();
	const BodyState_t saved = StateOf(pCrate->GetPhysicsObject());
	SaveLevel();
	LoadLevel(Tick());

	auto *pRestored = Find<CPhysBox>("crate");
	ASSERT_NE(pRestored, nullptr);
	IPhysicsObject *pBody = pRestored->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	// The body must point to the new entity, not to the deleted one that owned it at the save.
	EXPECT_EQ(pBody->GetGameData(), pRestored);
	// Starts at -1, so an index that is never written cannot pass for the right one.
	int restoredModel = -1;
	ASSERT_TRUE(PhysSavedModels().FindModelIndex(pBody, restoredModel));
	EXPECT_EQ(restoredModel, modelIndex);
	const CPhysCollide *pSolid = physcollision->CollisionSetSolid(PhysModelCollisionSet(modelIndex), 0);
	ASSERT_NE(pSolid, nullptr);
	Vector solidMins, solidMaxs;
	physcollision->CollideGetAABB(&solidMins, &solidMaxs, pSolid, Vector(0, 0, 0), QAngle(0, 0, 0));
	ExpectBounds(pBody, solidMins, solidMaxs);
	// Different shapes can have the same bounds, so the volume is compared too, and exactly.
	EXPECT_EQ(physcollision->CollideVolume(pBody->GetCollide()), physcollision->CollideVolume(pSolid));
	const BodyState_t restored = StateOf(pBody);
	ExpectVectorNear(restored.m_vecOrigin, saved.m_vecOrigin, "origin");
	ExpectVectorNear(restored.m_vecVelocity, saved.m_vecVelocity, "velocity");
}

TEST_F(PhysicsSaveBlockTest, ABoxBodyComesBackFromABoxMadeAgain)
{
	Probe("probe");
	for (int i = 0; i < 3; ++i)
		RunFrame();
	const BodyState_t saved = StateOf(Find("probe")->GetPhysicsObject());
	SaveLevel();
	LoadLevel(Tick());

	auto *pProbe = Find<CPhysSaveProbe>("probe");
	ASSERT_NE(pProbe, nullptr);
	IPhysicsObject *pBody = pProbe->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	EXPECT_EQ(g_nPhysSaveProbeRebuilds, 0) << "restored, not made afresh";
	ExpectBounds(pBody, PROBE_MINS, PROBE_MAXS);
	Vector mins, maxs;
	ASSERT_TRUE(PhysSavedModels().FindBox(pBody, mins, maxs)) << "the rebuilt box is recorded";
	EXPECT_EQ(mins, PROBE_MINS);
	EXPECT_EQ(maxs, PROBE_MAXS);
	ExpectVectorNear(StateOf(pBody).m_vecOrigin, saved.m_vecOrigin, "origin");
}

TEST_F(PhysicsSaveBlockTest, AnEntityThatDoesNotSaveItsPhysicsBuildsItAfresh)
{
	// Switched off after the spawn has made the body, so the entity has a body that the save must
	// leave out. The flag is saved as false, and the load then calls CreatePhysics once.
	Probe("probe")->m_bSavePhysics = false;
	SaveLevel();
	LoadLevel(Tick());

	auto *pProbe = Find<CPhysSaveProbe>("probe");
	ASSERT_NE(pProbe, nullptr);
	EXPECT_EQ(g_nPhysSaveProbeRebuilds, 1);
	EXPECT_NE(pProbe->GetPhysicsObject(), nullptr);
}

TEST_F(PhysicsSaveBlockTest, AHeaderNamingNoFieldOfTheEntityLeavesThatFieldNull)
{
	CPhysSaveProbe *pProbe = Probe("probe");
	pProbe->MakeSpare();
	ASSERT_NE(pProbe->m_pSpare, nullptr);
	SaveLevel();
	// The probe has no field called m_pSpire, so the stored header matches nothing and the spare
	// pointer keeps its null.
	ReplaceInRecord("m_pSpare", "m_pSpire");
	testsupport::CSpewCapture capture;
	LoadLevel(Tick());

	auto *pRestored = Find<CPhysSaveProbe>("probe");
	ASSERT_NE(pRestored, nullptr);
	EXPECT_EQ(pRestored->m_pSpare, nullptr);
	EXPECT_NE(pRestored->GetPhysicsObject(), nullptr) << "the other field restores";
	// One field that cannot be matched must not make the whole entity rebuild its physics.
	EXPECT_EQ(g_nPhysSaveProbeRebuilds, 0);
}

TEST_F(PhysicsSaveBlockTest, BothPointerFieldsOfAnEntityComeBack)
{
	CPhysSaveProbe *pProbe = Probe("probe");
	pProbe->MakeSpare();
	SaveLevel();
	LoadLevel(Tick());

	auto *pRestored = Find<CPhysSaveProbe>("probe");
	ASSERT_NE(pRestored, nullptr);
	ASSERT_NE(pRestored->m_pSpare, nullptr);
	ASSERT_NE(pRestored->GetPhysicsObject(), nullptr);
	// The two boxes have different sizes, so these checks would also catch bodies restored into
	// each other's fields.
	ExpectBounds(pRestored->m_pSpare, Vector(-1, -1, -1), Vector(1, 1, 1));
	ExpectBounds(pRestored->GetPhysicsObject(), PROBE_MINS, PROBE_MAXS);
}

TEST_F(PhysicsSaveBlockTest, ABlockOfAnotherVersionIsNotReadAndItsEntitiesBuildTheirPhysicsAfresh)
{
	Probe("probe");
	Crate("crate", "64 0 -900");
	SaveLevel();
	// The version is altered after the save, as the helper looks for the current one in the
	// written bytes.
	SetStoredVersion(4);
	testsupport::CSpewCapture capture;
	LoadLevel(Tick());

	const std::string text = capture.Text();
	EXPECT_NE(text.find("Physics save block of version 4 is not read"), std::string::npos) << text;
	// The count is 1 and not 2 because only the probe's CreatePhysics raises it; the crate builds
	// its body by its own code.
	EXPECT_EQ(g_nPhysSaveProbeRebuilds, 1);
	ASSERT_NE(Find("probe"), nullptr);
	EXPECT_NE(Find("probe")->GetPhysicsObject(), nullptr);
	ASSERT_NE(Find("crate"), nullptr);
	EXPECT_NE(Find("crate")->GetPhysicsObject(), nullptr) << "the crate makes its body again";
}

TEST_F(PhysicsSaveBlockTest, AnEntityThatCannotBuildItsPhysicsAfreshIsNamed)
{
	CBaseEntity *pPlain = Spawn("info_landmark", {{"targetname", "plain"}});
	// The body is put on this entity by hand. With the block unread after the load, the entity has
	// no way to make it again, and the message must give both its name and its class.
	pPlain->SetPhysicsObject(PhysModelCreateBox(pPlain, Vector(-2, -2, -2), Vector(2, 2, 2), Vector(0, 0, -900), false));
	SaveLevel();
	SetStoredVersion(6);
	testsupport::CSpewCapture capture;
	LoadLevel(Tick());

	const std::string text = capture.Text();
	EXPECT_NE(text.find("Physics of plain (info_landmark) could not be made afresh"), std::string::npos) << text;
}

// The run that saves goes on; the restored run goes on from the save. Both
// end with bit-identical bodies.
TEST_F(PhysicsSaveBlockTest, ARestoredLevelsBodiesMoveOnBitIdenticallyToTheSavedLevels)
{
	// Two crates start one above the other, 2 units apart sideways, with the probe off to the
	// side, so the comparison covers several bodies at once.
	Crate("low", "0 0 -980");
	Crate("high", "2 0 -940");
	Probe("probe", "40 0 -960");
	for (int i = 0; i < 20; ++i)
		RunFrame();
	// Kept now because the tick moves on with the frames below, and the restored run has to start
	// from the tick of the save.
	const int savedTick = Tick();
	SaveLevel();

	for (int i = 0; i < 60; ++i)
		RunFrame();
	// The states are copied by value under the entities' names, since LoadLevel deletes the
	// entities and their bodies.
	std::map<std::string, BodyState_t> expected;
	for (const char *pszName : {"low", "high", "probe"})
		expected[pszName] = StateOf(Find(pszName)->GetPhysicsObject());

	LoadLevel(savedTick);
	// As many frames as the saved run made after its save; with another number the states could
	// not be equal.
	for (int i = 0; i < 60; ++i)
		RunFrame();
	for (const auto &[name, state] : expected)
	{
		CBaseEntity *pEntity = Find(name.c_str());
		ASSERT_NE(pEntity, nullptr) << name;
		ASSERT_NE(pEntity->GetPhysicsObject(), nullptr) << name;
		const BodyState_t restored = StateOf(pEntity->GetPhysicsObject());
		// Compares the bytes, which is stricter than comparing the numbers: 0 and -0 are equal as
		// floats but differ here.
		EXPECT_EQ(std::memcmp(&restored.m_vecOrigin, &state.m_vecOrigin, sizeof(Vector)), 0) << name;
		EXPECT_EQ(std::memcmp(&restored.m_angAngles, &state.m_angAngles, sizeof(QAngle)), 0) << name;
		EXPECT_EQ(std::memcmp(&restored.m_vecVelocity, &state.m_vecVelocity, sizeof(Vector)), 0) << name;
		ExpectVectorNear(restored.m_vecOrigin, state.m_vecOrigin, name.c_str());
	}
}

TEST(PhysObjSaveRestoreOps, EachKindHasItsOperationsAndNoneOutsideTheKinds)
{
	for (int kind = 0; kind < PHYSSAVE_KIND_COUNT; ++kind)
	{
		auto *pOps = static_cast<CPhysObjSaveRestoreOps *>(GetPhysObjSaveRestoreOps(kind));
		ASSERT_NE(pOps, nullptr) << kind;
		EXPECT_EQ(pOps->GetKind(), kind);
	}
	// -1 and PHYSSAVE_KIND_COUNT are the first values outside the range on either side.
	EXPECT_EQ(GetPhysObjSaveRestoreOps(-1), nullptr);
	EXPECT_EQ(GetPhysObjSaveRestoreOps(PHYSSAVE_KIND_COUNT), nullptr);
}

TEST(PhysObjSaveRestoreOps, AnArrayIsEmptyOnlyWhenEveryPointerIsNullAndKindZeroAlways)
{
	void *pointers[3] = {nullptr, nullptr, nullptr};
	fielddesc_t field = DataDescCustom("pointers", 0, FIELDFLAG_SAVE, nullptr, GetPhysObjSaveRestoreOps(PHYSSAVE_SPRING));
	// The operations must look at this many pointers, so all three slots count.
	field.m_nCount = 3;
	const SaveCustomFieldInfo_t info{pointers, pointers, &field};
	ISaveRestoreOps *pOps = GetPhysObjSaveRestoreOps(PHYSSAVE_SPRING);
	EXPECT_TRUE(pOps->IsEmpty(info));
	// Some address that is not null is all that is needed here. It goes into the last slot, so a
	// scan that ends too early would still report the array as empty.
	pointers[2] = &field;
	EXPECT_FALSE(pOps->IsEmpty(info));
	// The last pointer is still set at this point, so this answer comes from the kind and not from
	// the array.
	EXPECT_TRUE(GetPhysObjSaveRestoreOps(PHYSSAVE_UNKNOWN)->IsEmpty(info));
	pOps->MakeEmpty(info);
	// Checks the last slot again, to show that the clearing reaches the end of the array.
	EXPECT_EQ(pointers[2], nullptr);
}
