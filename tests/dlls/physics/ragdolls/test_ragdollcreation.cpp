// Server ragdolls made from a dying animated entity, from a model name and
// pinned to an impaling prop: the entity's motion is kept, a vehicle's hit
// pushes only the limbs at or below it (skipping hitboxes without a built
// element), a dissolving entity's ragdoll goes on dissolving outside the
// retirement list, and an attached ragdoll hangs damped until it lets go.
#include "ragdollpropfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/ragdolls/ragdollcreation.h"
#include "dlls/physics/ragdolls/ragdollpropattached.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/physics/ragdollretirement.h"
#include "game_shared/studio/studiomodelproperties.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqmodelinfoserver.h"
#include "support/testsupport.h"

#include <algorithm>
#include <string>

namespace
{
// An animated character of the sample model that counts as an NPC.
class CRagdollCreationTestNPC : public CBaseAnimating
{
public:
	CLASS_ALIASES(CRagdollCreationTestNPC, CBaseAnimating);
	bool IsNPC() const override { return true; }
	void Spawn() override
	{
		PrecacheModel(STRING(GetModelName()));
		SetModel(STRING(GetModelName()));
	}
};

// Reads the motion and damping of single elements straight from their physics objects. Indices are
// not checked, so a test first asserts the element count it relies on.
class RagdollCreationTest : public RagdollPropTest
{
protected:
	CBaseAnimating *SpawnNPC(const char *pszOrigin)
	{
		// The cast is unchecked; it holds because the factory for this class name makes a
		// CBaseAnimating.
		return static_cast<CBaseAnimating *>(
			SpawnWithKeys("test_ragdoll_creation_npc", {{"model", SAMPLE_MODEL}, {"origin", pszOrigin}}));
	}
	static Vector ElementVelocity(const CRagdollProp &ragdoll, int element)
	{
		Vector velocity;
		ragdoll.GetRagdoll().list[element].pObject->GetVelocity(&velocity, nullptr);
		return velocity;
	}
	static float LinearDamping(const CRagdollProp &ragdoll, int element)
	{
		float linear = 0.0f;
		float angular = 0.0f;
		ragdoll.GetRagdoll().list[element].pObject->GetDamping(&linear, &angular);
		return linear;
	}
	static float AngularDamping(const CRagdollProp &ragdoll, int element)
	{
		float linear = 0.0f;
		float angular = 0.0f;
		ragdoll.GetRagdoll().list[element].pObject->GetDamping(&linear, &angular);
		return angular;
	}
};
} // namespace

// Registers the name SpawnNPC asks for, which is also the source class name the ragdoll has to
// report.
ENTITY_FACTORY(test_ragdoll_creation_npc, CRagdollCreationTestNPC);

TEST_F(RagdollCreationTest, AMovingEntityKilledWithoutForceKeepsItsVelocity)
{
	CBaseAnimating *pNPC = SpawnNPC("0 0 100");
	ASSERT_NE(pNPC, nullptr);
	const Vector velocity(120.0f, -40.0f, 0.0f);
	pNPC->SetAbsVelocity(velocity);
	// This info carries no force, so the speed of the elements can come only from the entity.
	const CTakeDamageInfo info(pNPC, pNPC, 10.0f, 0);
	auto *pRagdoll = dynamic_cast<CRagdollProp *>(CreateServerRagdoll(pNPC, 0, info, COLGROUP_ANY, false));
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_EQ(pRagdoll->GetElementCount(), SAMPLE_ELEMENTS);
	// Every element gets the full velocity of the entity, not a share by mass, so the ragdoll sets
	// off as one piece.
	for (int i = 0; i < SAMPLE_ELEMENTS; ++i)
		ExpectVectorNear(ElementVelocity(*pRagdoll, i), velocity, "element velocity");
	EXPECT_STREQ(STRING(pRagdoll->GetSourceClassName()), "test_ragdoll_creation_npc");
	EXPECT_EQ(pRagdoll->GetKiller(), pNPC);
}

TEST_F(RagdollCreationTest, AVehicleHitOnAnNPCPushesOnlyTheLimbsAtOrBelowIt)
{
	CBaseAnimating *pNPC = SpawnNPC("0 0 100");
	ASSERT_NE(pNPC, nullptr);
	const Vector force(65.0f, 0.0f, 0.0f);
	// Hitbox centres stand 28 (pelvis), 39 (chest), 49 (head) and 12 (leg) above the origin.
	const CTakeDamageInfo info(pNPC, pNPC, force, Vector(0.0f, 0.0f, 130.0f), 50.0f, 0x10);
	auto *pRagdoll = dynamic_cast<CRagdollProp *>(CreateServerRagdoll(pNPC, 1, info, COLGROUP_ANY, false));
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_EQ(pRagdoll->GetElementCount(), SAMPLE_ELEMENTS);
	// The push is worked out from the mass of the whole model, not from that of the element hit.
	const float modelMass = Studio_GetMass(*pNPC->GetStudioHeader());
	struct LimbCase
	{
		int m_nElement;
		bool m_bPushed;
	};
	// The hit is at height 130 and the NPC stands at 100, so it lies 30 above the origin. Pelvis
	// (28) and leg (12) are below that and get pushed; chest (39) and head (49) are above and stay
	// still.
	const LimbCase cases[] = {{0, true}, {1, false}, {2, false}, {3, true}};
	for (const LimbCase &c : cases)
	{
		// Speed is force over mass: a model of mass 130 would give 65 / 130 = 0.5. The clamp holds
		// the divisor within 1 to 10000, so a model without mass does not divide by zero.
		const float expected = c.m_bPushed ? force.x / std::clamp(modelMass, 1.0f, 10000.0f) : 0.0f;
		EXPECT_NEAR(ElementVelocity(*pRagdoll, c.m_nElement).x, expected, 0.05f) << c.m_nElement;
	}
}

TEST_F(RagdollCreationTest, RetirementTakesLivingRagdollsButNotDissolvingOnes)
{
	struct RetireCase
	{
		bool m_bDissolving;
		bool m_bUseRetirement;
		bool m_bListed;
	};
	// A ragdoll is listed only if retirement is asked for and the entity is not dissolving; the
	// last case asks for it and is still left out.
	const RetireCase cases[] = {{false, true, true}, {false, false, false}, {true, true, false}};
	for (const RetireCase &c : cases)
	{
		CBaseAnimating *pNPC = SpawnNPC("0 0 100");
		ASSERT_NE(pNPC, nullptr);
		if (c.m_bDissolving)
			pNPC->AddFlag(FL_BEING_DISSOLVED);
		// Ragdolls of earlier rounds are not removed, so each round compares the count with the
		// one from before its own ragdoll.
		const int listedBefore = RagdollRetirement().CountListed();
		CBaseEntity *pRagdoll =
			CreateServerRagdoll(pNPC, 0, CTakeDamageInfo(pNPC, pNPC, 1.0f, 0), COLGROUP_ANY, c.m_bUseRetirement);
		ASSERT_NE(pRagdoll, nullptr);
		// The spawn flag and the list must agree: a flag without an entry, or an entry without the
		// flag, fails one of these two checks.
		EXPECT_EQ(pRagdoll->HasSpawnFlags(CRagdollProp::kRagdollFlagUseLruRetirement), c.m_bListed);
		EXPECT_EQ(RagdollRetirement().CountListed() - listedBefore, c.m_bListed ? 1 : 0);
	}
}

TEST_F(RagdollCreationTest, ADissolvingEntitysRagdollDissolvesFromTheSameStart)
{
	CBaseAnimating *pNPC = SpawnNPC("0 0 100");
	ASSERT_NE(pNPC, nullptr);
	// Begun half a second in the past, so a ragdoll that started its dissolve afresh at the
	// current time would show a different start.
	pNPC->Dissolve(nullptr, CurrentTime() - 0.5f, false, 0);
	ASSERT_TRUE(pNPC->GetFlags() & FL_BEING_DISSOLVED);
	auto *pRagdoll = dynamic_cast<CRagdollProp *>(
		CreateServerRagdoll(pNPC, 0, CTakeDamageInfo(pNPC, pNPC, 1.0f, 0), COLGROUP_ANY, true));
	ASSERT_NE(pRagdoll, nullptr);
	EXPECT_TRUE(pRagdoll->GetFlags() & FL_BEING_DISSOLVED);
	EXPECT_FLOAT_EQ(pRagdoll->m_flDissolveStartTime, pNPC->m_flDissolveStartTime);
	// Retirement was asked for in the call above, but the dissolve takes precedence.
	EXPECT_FALSE(pRagdoll->HasSpawnFlags(CRagdollProp::kRagdollFlagUseLruRetirement));
}

TEST_F(RagdollCreationTest, AModelNameMakesARagdollThereEvenWithoutAnOwner)
{
	// With no owner entity whose spawn would precache the model, the test does it itself before
	// the ragdoll is made.
	CBaseEntity::PrecacheModel(SAMPLE_MODEL);
	auto *pRagdoll = dynamic_cast<CRagdollProp *>(CreateRagdollFromModelName(
		nullptr, SAMPLE_MODEL, Vector(40.0f, 0.0f, 100.0f), QAngle(0.0f, 0.0f, 0.0f), COLGROUP_DEBRIS));
	ASSERT_NE(pRagdoll, nullptr);
	EXPECT_EQ(pRagdoll->GetElementCount(), SAMPLE_ELEMENTS);
	EXPECT_EQ(pRagdoll->GetCollisionGroup(), COLGROUP_DEBRIS);
	EXPECT_NEAR(ElementOrigin(*pRagdoll, 0).x, 40.0f, 0.01f);
}

TEST_F(RagdollCreationTest, AnAttachedRagdollIsDampedFiftyFoldUntilItLetsGoAndThenAsBefore)
{
	// Two damped elements joined by one joint.
	std::ofstream(m_FileSystem.GameDir() / "models" / "test" / "dampchain.mdl")
		<< "{ \"mins\" \"-4 -4 0\" \"maxs\" \"4 4 16\" \"collision\" \""
		   "solid { index 0 bone b0 mass 2 damping 0.01 rotdamping 0.015 box -1 -1 0 1 1 4 } "
		   "solid { index 1 bone b1 mass 2 damping 0.1 rotdamping 0.3 box -1 -1 0 1 1 4 } "
		   "ragdollconstraint { parent 0 child 1 xmin -10 xmax 10 ymin -10 ymax 10 zmin -10 zmax 10 }\"\n"
		   "\"bone\" { \"name\" \"b0\" \"position\" \"0 0 4\" }\n"
		   "\"bone\" { \"name\" \"b1\" \"parent\" \"b0\" \"position\" \"0 0 4\" } }\n";
	auto *pNPC = static_cast<CBaseAnimating *>(
		SpawnWithKeys("test_ragdoll_creation_npc", {{"model", "models/test/dampchain.mdl"}, {"origin", "0 0 100"}}));
	ASSERT_NE(pNPC, nullptr);
	// The sample ragdoll serves as the impaling prop: its own body holds the attached one.
	CRagdollProp *pHolder = SpawnSample("100 0 100");
	ASSERT_NE(pHolder, nullptr);
	IPhysicsObject *pBody = pHolder->GetPhysicsObject();
	// Four units above the origin, which is where the root bone b0 of the model stands.
	const Vector pin = pNPC->GetAbsOrigin() + Vector(0.0f, 0.0f, 4.0f);
	Vector pinInBody;
	// The same point in the space of the holding body; the call below takes the pin both ways.
	pBody->WorldToLocal(&pinInBody, pin);
	auto *pAttached = dynamic_cast<CRagdollPropAttached *>(CreateRagdollPropAttached(
		pNPC, Vector(0.0f, 0.0f, 0.0f), -1, COLGROUP_ANY, pBody, pHolder, 0, pin, -1, pinInBody));
	ASSERT_NE(pAttached, nullptr);
	ASSERT_EQ(pAttached->GetElementCount(), 2);
	// Must exist now, or the null check after letting go would pass without anything having been
	// detached.
	ASSERT_NE(pAttached->m_pAttachConstraint, nullptr);
	EXPECT_EQ(pAttached->GetMoveParent(), pHolder);

	struct DampingCase
	{
		int m_nElement;
		float m_flLinear;
		float m_flAngular;
	};
	// The library holds damping within 0..1: the second element's fifty-fold values are cut to 1.
	const DampingCase cases[] = {{0, 0.01f, 0.015f}, {1, 0.1f, 0.3f}};
	for (const DampingCase &c : cases)
	{
		// Element 0 gets 0.01 x 50 = 0.5 and 0.015 x 50 = 0.75, both under the limit. Element 1
		// would get 5 and 15, so both of its values read 1.
		EXPECT_NEAR(LinearDamping(*pAttached, c.m_nElement), std::min(c.m_flLinear * 50.0f, 1.0f), 1e-4f)
			<< c.m_nElement;
		EXPECT_NEAR(AngularDamping(*pAttached, c.m_nElement), std::min(c.m_flAngular * 50.0f, 1.0f), 1e-4f)
			<< c.m_nElement;
	}

	DetachAttachedRagdollsForEntity(pHolder);
	// Letting go is checked after an update in a new tick, called by hand in place of a physics
	// frame.
	SetTick(Tick() + 1);
	pAttached->PhysicsObjectUpdate(pAttached->GetPhysicsObject());
	EXPECT_EQ(pAttached->m_pAttachConstraint, nullptr);
	EXPECT_EQ(pAttached->GetMoveParent(), nullptr);
	EXPECT_EQ(pAttached->GetCollisionGroup(), COLGROUP_DEBRIS);
	// The old damping has to come from kept values: dividing what the bodies report by 50 would
	// give element 1 a damping of 1 / 50 = 0.02 instead of 0.1 and 0.3.
	for (const DampingCase &c : cases)
	{
		EXPECT_NEAR(LinearDamping(*pAttached, c.m_nElement), c.m_flLinear, 1e-7f) << c.m_nElement;
		EXPECT_NEAR(AngularDamping(*pAttached, c.m_nElement), c.m_flAngular, 1e-7f) << c.m_nElement;
	}
}

TEST_F(RagdollCreationTest, AVehicleHitSkipsHitboxesWhoseElementsWereNeverBuilt)
{
	// 49 solids in a chain, one hitbox on each bone: too many, no element is built.
	constexpr int SOLIDS = 49;
	// The model text is built in two strings, because solids and bones come first and the hitbox
	// set has to follow as one block of its own.
	std::string text = "{ \"mins\" \"-4 -4 0\" \"maxs\" \"4 4 64\" \"collision\" \"";
	for (int i = 0; i < SOLIDS; ++i)
		text += "solid { index " + std::to_string(i) + " bone b" + std::to_string(i) + " mass 1 box -1 -1 0 1 1 1 } ";
	// Closes the quoted collision text; the bones after it are blocks of the model itself.
	text += "\"\n";
	std::string hitboxes = "\"hitboxset\" { \"name\" \"default\"";
	for (int i = 0; i < SOLIDS; ++i)
	{
		text += "\"bone\" { \"name\" \"b" + std::to_string(i) + "\"";
		// Bone 0 is the root and has no parent. Each later bone stands 1 above the one before, so
		// bone 48 is 48 above the origin.
		if (i > 0)
			text += " \"parent\" \"b" + std::to_string(i - 1) + "\" \"position\" \"0 0 1\"";
		text += " }\n";
		hitboxes += " \"hitbox\" { \"bone\" \"b" + std::to_string(i) + "\" \"group\" \"0\" \"mins\" \"-1 -1 0\" "
					"\"maxs\" \"1 1 1\" }";
	}
	// The first brace closes the hitbox set and the second the model. The stream is a temporary
	// that closes at the end of this statement, so the file is complete before the spawn reads it.
	std::ofstream(m_FileSystem.GameDir() / "models" / "test" / "longchain.mdl") << text << hitboxes << " }\n}\n";
	auto *pNPC = static_cast<CBaseAnimating *>(
		SpawnWithKeys("test_ragdoll_creation_npc", {{"model", "models/test/longchain.mdl"}, {"origin", "0 0 100"}}));
	ASSERT_NE(pNPC, nullptr);
	// Room for 8 of the 49 hitboxes is enough, as the check only asks whether there are any.
	int hitboxesBelow[8];
	ASSERT_GT(pNPC->GetHitboxesInFront(hitboxesBelow, 8, Vector(0, 0, -1), -200.0f), 0) << "the hit reaches them";

	// At height 200 the hit is above the whole chain, which stands at 100 and ends at 100 + 48 + 1
	// = 149. No hitbox is spared for its height, so the missing elements alone must keep the push
	// off.
	const CTakeDamageInfo info(pNPC, pNPC, Vector(65, 0, 0), Vector(0, 0, 200), 50.0f, 0x10);
	// Catches what is printed while the ragdoll is made; the text itself is not checked.
	testsupport::CSpewCapture capture;
	auto *pRagdoll = dynamic_cast<CRagdollProp *>(CreateServerRagdoll(pNPC, 1, info, COLGROUP_ANY, false));
	ASSERT_NE(pRagdoll, nullptr);
	// The entity is still made, only without elements, so any hitbox index used on the element
	// list would be out of range.
	EXPECT_EQ(pRagdoll->GetElementCount(), 0);
	EXPECT_EQ(pRagdoll->GetPhysicsObject(), nullptr);
}
