// The receivers' lists: allocated receivers on the dynamic list until cleared,
// the per-frame check that keeps them in reverse order, the precache walk over
// every receiver newest first, and the two forms of the kinds' client classes.
#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/clientclass.h"
#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A receiver that notes its precache and its destruction, and can ask to go.
class C_NotingTempEntity final : public C_BaseTempEntity
{
public:
	// The note vector is borrowed, not owned, and the destructor writes to it, so it must outlive
	// the receiver. Leaving it null gives a receiver that records nothing.
	explicit C_NotingTempEntity(std::string name, std::vector<std::string> *pNotes = nullptr)
		: m_Name(std::move(name)), m_pNotes(pNotes)
	{
	}
	// Runs both when the dynamic list destroys an allocated receiver and when a stack receiver
	// leaves its scope, so the notes show who was destroyed and in which order.
	~C_NotingTempEntity() override
	{
		if (m_pNotes)
			m_pNotes->push_back("destroyed " + m_Name);
	}
	void Precache() override
	{
		if (m_pNotes)
			m_pNotes->push_back("precached " + m_Name);
	}
	// The frame check reads this answer for each dynamic receiver; a test sets the flag after the
	// receiver has joined the list.
	bool ShouldBeDeleted() override { return m_bDelete; }

	std::string m_Name;
	std::vector<std::string> *m_pNotes;
	bool m_bDelete = false;
};

// Copies the chain of next pointers into a vector, head first, so that a test can compare the
// whole order in one expectation. The pointers are not owned and go stale once the list destroys
// its receivers.
std::vector<C_BaseTempEntity *> DynamicList()
{
	std::vector<C_BaseTempEntity *> receivers;
	for (C_BaseTempEntity *p = GetDynamicTempEntList(); p; p = p->GetNextInDynamicList())
		receivers.push_back(p);
	return receivers;
}

class BaseTempEntityTest : public ::testing::Test
{
protected:
	// The dynamic list is shared by the whole process, so it is emptied on both sides of a test:
	// beforehand against leftovers, afterwards so that receivers noting into m_Notes are gone
	// before that vector is.
	void SetUp() override { ClearDynamicTempEnts(); }
	void TearDown() override { ClearDynamicTempEnts(); }

	// A new receiver on the dynamic list, as an allocating create function makes it.
	C_NotingTempEntity *Allocated(const char *pszName)
	{
		// Nothing here deletes the receiver: once added it belongs to the dynamic list, which
		// destroys it in the frame check or on clearing.
		auto *pReceiver = new C_NotingTempEntity(pszName, &m_Notes);
		EXPECT_TRUE(pReceiver->AddToDynamicList(0, 0));
		return pReceiver;
	}

	// Outlives the receivers the fixture's tear-down destroys.
	std::vector<std::string> m_Notes;
};

TEST_F(BaseTempEntityTest, TheFrameCheckKeepsThreeReceiversInReverseOrder)
{
	C_BaseTempEntity *pFirst = Allocated("first");
	C_BaseTempEntity *pSecond = Allocated("second");
	C_BaseTempEntity *pThird = Allocated("third");
	// Adding puts a receiver at the head, so the last one allocated comes first.
	ASSERT_EQ(DynamicList(), (std::vector<C_BaseTempEntity *>{pThird, pSecond, pFirst})) << "newest first";
	// One check turns third, second, first into first, second, third, and the next one turns it
	// back. Code that walks this list must not count on the same order from frame to frame.
	CheckDynamicTempEnts();
	EXPECT_EQ(DynamicList(), (std::vector<C_BaseTempEntity *>{pFirst, pSecond, pThird}));
	CheckDynamicTempEnts();
	EXPECT_EQ(DynamicList(), (std::vector<C_BaseTempEntity *>{pThird, pSecond, pFirst}));
	EXPECT_TRUE(m_Notes.empty()) << "none asked to go";
}

TEST_F(BaseTempEntityTest, TheFrameCheckDestroysOnlyThoseThatAskToGo)
{
	C_BaseTempEntity *pFirst = Allocated("first");
	// The middle receiver is the one that goes, so the check has to carry on past a destroyed link
	// with a neighbour on either side.
	Allocated("second")->m_bDelete = true;
	C_BaseTempEntity *pThird = Allocated("third");
	CheckDynamicTempEnts();
	EXPECT_EQ(m_Notes, std::vector<std::string>{"destroyed second"});
	// From third, second, first the check drops the second and reverses the rest, which leaves
	// first, third.
	EXPECT_EQ(DynamicList(), (std::vector<C_BaseTempEntity *>{pFirst, pThird}));
}

TEST_F(BaseTempEntityTest, ClearingDestroysEveryDynamicReceiverAndAnEmptyListStaysEmpty)
{
	// The fixture has already cleared the list, so this call meets an empty one and has to leave
	// its head null.
	ClearDynamicTempEnts();
	EXPECT_EQ(GetDynamicTempEntList(), nullptr);
	Allocated("first");
	Allocated("second");
	ClearDynamicTempEnts();
	// Clearing walks from the head, so the newest receiver is destroyed first.
	EXPECT_EQ(m_Notes, (std::vector<std::string>{"destroyed second", "destroyed first"}));
	EXPECT_EQ(GetDynamicTempEntList(), nullptr);
}

TEST_F(BaseTempEntityTest, PrecacheReachesEveryReceiverNewestFirst)
{
	std::vector<std::string> notes;
	{
		// These two live on the stack and never join the dynamic list; constructing them is enough
		// to link them into the list of all receivers.
		C_NotingTempEntity older("older", &notes);
		C_NotingTempEntity newer("newer", &notes);
		EXPECT_EQ(GetTempEntList(), &newer);
		EXPECT_EQ(newer.GetNextInList(), &older);
		PrecacheTempEnts();
		// The walk goes on to other receivers as well, but only these two write to this vector, so
		// exactly two notes appear.
		EXPECT_EQ(notes, (std::vector<std::string>{"precached newer", "precached older"}));
	}
	// Locals are destroyed in reverse order of declaration: newer goes first, so the last note is
	// that of older.
	EXPECT_EQ(notes.back(), "destroyed older");
	// Destroyed receivers left the list: walking it again reaches neither.
	notes.clear();
	// A destructor that left its receiver linked would make this walk call Precache on a dead
	// object.
	PrecacheTempEnts();
	EXPECT_TRUE(notes.empty());
}

TEST_F(BaseTempEntityTest, TheBaseReceiverAnswersAsAReceiverWithoutAnEntity)
{
	C_NotingTempEntity receiver("one");
	// The receiver stands in for its own networkable, unknown and data table base, while the
	// entity-related questions below get null, an invalid handle or index 0.
	EXPECT_EQ(receiver.GetClientNetworkable(), &receiver);
	EXPECT_EQ(receiver.GetIClientUnknown(), &receiver);
	EXPECT_EQ(receiver.GetDataTableBasePtr(), &receiver);
	EXPECT_EQ(receiver.GetCollideable(), nullptr);
	EXPECT_EQ(receiver.GetClientRenderable(), nullptr);
	EXPECT_EQ(receiver.GetIClientEntity(), nullptr);
	EXPECT_EQ(receiver.GetBaseEntity(), nullptr);
	EXPECT_EQ(receiver.GetClientThinkable(), nullptr);
	EXPECT_FALSE(receiver.GetRefEHandle().IsValid());
	EXPECT_EQ(receiver.entindex(), 0);
	EXPECT_FALSE(receiver.IsDormant());
	EXPECT_FALSE(receiver.ShouldBeDeleted());
	EXPECT_FALSE(receiver.ShouldReceiveProjectedTextures(0xFF));
	EXPECT_EQ(receiver.GetNextInDynamicList(), nullptr);
}

TEST_F(BaseTempEntityTest, KindsRegisterInTheirFormWithTheirTable)
{
	struct Case
	{
		const char *m_pszNetworkName;
		const char *m_pszTable;
		bool m_bAllocating;
	};
	// Every kind of the family, as the server names it.
	const Case cases[] = {
		{"CBaseTempEntity", "DT_BaseTempEntity", true},
		{"CTEBaseBeam", "DT_BaseBeam", true},
		{"CTEParticleSystem", "DT_TEParticleSystem", true},
		{"CTEBeamEntPoint", "DT_TEBeamEntPoint", false},
		{"CTEBeamEnts", "DT_TEBeamEnts", false},
		{"CTEBeamLaser", "DT_TEBeamLaser", false},
		{"CTEBeamPoints", "DT_TEBeamPoints", false},
		{"CTEBeamRing", "DT_TEBeamRing", false},
		{"CTEBeamRingPoint", "DT_TEBeamRingPoint", false},
		{"CTEBeamSpline", "DT_TEBeamSpline", false},
		{"CTEBSPDecal", "DT_TEBSPDecal", false},
		{"CTEDecal", "DT_TEDecal", false},
		{"CTEFootprintDecal", "DT_TEFootprintDecal", false},
		{"CTEPlayerDecal", "DT_TEPlayerDecal", false},
		{"CTEProjectedDecal", "DT_TEProjectedDecal", false},
		{"CTEWorldDecal", "DT_TEWorldDecal", false},
		{"CTEEffectDispatch", "DT_TEEffectDispatch", false},
		{"CTEMetalSparks", "DT_TEMetalSparks", false},
		{"CTEArmorRicochet", "DT_TEArmorRicochet", false},
		{"CTEEnergySplash", "DT_TEEnergySplash", false},
		{"CTESparks", "DT_TESparks", false},
		{"CTEImpact", "DT_TEImpact", false},
		{"CTEMuzzleFlash", "DT_TEMuzzleFlash", false},
		{"CTESmoke", "DT_TESmoke", false},
		{"CTEDynamicLight", "DT_TEDynamicLight", false},
		{"CTEBloodSprite", "DT_TEBloodSprite", false},
		{"CTEBreakModel", "DT_TEBreakModel", false},
		{"CTEPhysicsProp", "DT_TEPhysicsProp", false},
		{"CTEKillPlayerAttachments", "DT_TEKillPlayerAttachments", false},
		{"CTEGlowSprite", "DT_TEGlowSprite", false},
		{"CTESprite", "DT_TESprite", false},
		{"CTESpriteSpray", "DT_TESpriteSpray", false},
		{"CTEBubbles", "DT_TEBubbles", false},
		{"CTEBubbleTrail", "DT_TEBubbleTrail", false},
		{"CTEFizz", "DT_TEFizz", false},
		{"CTEBloodStream", "DT_TEBloodStream", false},
		{"CTELargeFunnel", "DT_TELargeFunnel", false},
		{"CTEShowLine", "DT_TEShowLine", false},
		{"CTEExplosion", "DT_TEExplosion", false},
		{"CTEShatterSurface", "DT_TEShatterSurface", false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszNetworkName);
		// The lookup uses the server's class name, not the C_ name of the client class. The
		// assertions guard the dereferences that follow; a failing one leaves the whole test, so
		// later kinds go unchecked.
		const ClientClassRegistration *pClass = FindClientClass(c.m_pszNetworkName);
		ASSERT_NE(pClass, nullptr);
		ASSERT_NE(pClass->m_pRecvTable, nullptr);
		EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, c.m_pszTable);
		if (c.m_bAllocating)
		{
			// A kind fills in just one of the two create functions. The allocating form makes a
			// new receiver per call, the event form hands out one shared receiver.
			EXPECT_EQ(pClass->m_pCreateEventFn, nullptr);
			ASSERT_NE(pClass->m_pCreateFn, nullptr);
			IClientNetworkable *pFirst = pClass->m_pCreateFn(4, 1);
			IClientNetworkable *pSecond = pClass->m_pCreateFn(5, 1);
			ASSERT_NE(pFirst, nullptr);
			EXPECT_NE(pFirst, pSecond) << "a receiver per create call";
			EXPECT_EQ(pFirst->GetClientClass(), pClass);
			// The two pointers have different static types, and a base class pointer may have a
			// different address from the object's start. GetDataTableBasePtr gives the receiver's
			// own address, so both sides are compared as untyped pointers.
			EXPECT_EQ(static_cast<void *>(GetDynamicTempEntList()), pSecond->GetDataTableBasePtr());
			// Destroys both receivers made in this round, so pFirst and pSecond must not be used
			// after it, and the next kind starts with an empty list.
			ClearDynamicTempEnts();
		}
		else
		{
			EXPECT_EQ(pClass->m_pCreateFn, nullptr);
			ASSERT_NE(pClass->m_pCreateEventFn, nullptr);
			// This pointer is not owned by the caller and outlasts the call; a second call has to
			// return the same address.
			IClientNetworkable *pReceiver = pClass->m_pCreateEventFn();
			ASSERT_NE(pReceiver, nullptr);
			EXPECT_EQ(pClass->m_pCreateEventFn(), pReceiver) << "the single receiver";
			EXPECT_EQ(pReceiver->GetClientClass(), pClass);
		}
	}
}
} // namespace
