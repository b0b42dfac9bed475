// The entity side of prediction: state buffers and their slots, saving and
// restoring around packets, the error check, predicted creation and the
// hand-over to the server's entity, and the list of predictables.
#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/baseentity/runningcommandstatus.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/prediction/fieldcopier/predictedfieldcopier.h"
#include "cl_dll/clientframework/prediction/predictable/predictablelist.h"
#include "cl_dll/clientframework/prediction/predictable/predictionstatus.h"
#include "cl_dll/clientframework/prediction/predictionconvars.h"
#include "cl_dll/clientframework/qdclient.h"
#include "cl_dll/input/inputfixture.h"
#include "engine/services/cvarservice.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <climits>
#include <cstring>
#include <vector>

namespace
{
using namespace baseentitytest;

// Says yes to prediction unconditionally, so in these tests it is the other conditions, such as
// whose entity it is, that decide.
class CPredictedThing : public C_BaseEntity
{
public:
	bool ShouldPredict() override { return true; }
};
// Registers the class under the name that CreatePredictedEntity is given below.
ENTITY_FACTORY(test_predicted_thing, CPredictedThing);

class BaseEntityPredictionTest : public BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		// The globals point at members of this fixture, so TearDown has to clear them before the
		// members are gone.
		g_pCVar = &m_Console;
		g_pEngineClient = &m_Engine;
		SetPredictionStatus(&m_Status);
		// Predictable ids count instances per creation call. Starting from zero keeps one test's
		// ids from depending on the tests before it.
		CPredictableId::ResetInstanceCounters();
	}
	void TearDown() override
	{
		SetPredictionStatus(nullptr);
		g_pEngineClient = nullptr;
		g_pCVar = nullptr;
		// The variable is shared by the whole program, so a value set by one test would otherwise
		// stay for the next.
		m_ShowError.Revert();
		BaseEntityTest::TearDown();
	}

	CPredictedThing *Predictable(int index)
	{
		auto *pEntity = Networked<CPredictedThing>(index);
		// Fills the state buffers from the entity's members as they are now. Values set after this
		// call are not in any slot until SaveData.
		pEntity->InitPredictable();
		return pEntity;
	}
	// Reads a field out of a packed state through its packed offset, which is not its offset in
	// the class. The name must be that of a predicted int field. The bytes are copied out, so the
	// packed state need not be aligned for an int.
	static int PackedInt(C_BaseEntity *pEntity, const unsigned char *pState, const char *pszField)
	{
		const fielddesc_t *pField =
			CPredictedFieldCopier::FindPredictedField(pszField, pEntity->GetPredictionDescMap());
		int value;
		std::memcpy(&value, pState + pField->m_nPackedOffset, sizeof(value));
		return value;
	}
	// The list's order is kept, as the tests compare it. A client-only entity appears as -1.
	static std::vector<int> ListedIndices()
	{
		std::vector<int> indices;
		for (int i = 0; i < GetPredictables().GetEntryCount(); ++i)
			indices.push_back(GetPredictables().GetEntry(i)->entindex());
		return indices;
	}

	CCvarService m_Console;
	// The library's own variable, which the entity code holds.
	ConVar &m_ShowError = cl_showerror;
	inputtest::CFakeEngineClient m_Engine;
	CRunningCommandStatus m_Status;
};

TEST_F(BaseEntityPredictionTest, InitPredictableFillsEverySlotAndListsTheEntity)
{
	auto *pEntity = Networked<CPredictedThing>(4);
	// Set before InitPredictable, so finding 5 in a slot proves that the slot was filled and not
	// just allocated.
	pEntity->m_iTeamNum = 5;
	pEntity->InitPredictable();
	EXPECT_TRUE(pEntity->GetPredictable());
	ASSERT_TRUE(pEntity->HasStateBuffers());
	for (int slot = 0; slot < kPredictionCommandSlots; ++slot)
		ASSERT_EQ(PackedInt(pEntity, pEntity->GetCommandState(slot), "m_iTeamNum"), 5) << slot;
	EXPECT_EQ(PackedInt(pEntity, pEntity->GetNetworkState(), "m_iTeamNum"), 5);
	EXPECT_EQ(ListedIndices(), std::vector<int>{4});

	pEntity->StopPredicting();
	EXPECT_FALSE(pEntity->GetPredictable());
	EXPECT_FALSE(pEntity->HasStateBuffers());
	// Without buffers a slot has no state, and the answer is null.
	EXPECT_EQ(pEntity->GetCommandState(0), nullptr);
	EXPECT_EQ(GetPredictables().GetEntryCount(), 0);
}

TEST_F(BaseEntityPredictionTest, PacketRestoresFromTheNetworkStateAndTheAcknowledgedSlot)
{
	CPredictedThing *pEntity = Predictable(4);
	pEntity->m_iTeamNum = 2;
	pEntity->m_nWaterLevel = 1;
	// Slot 2 now holds team 2 and water level 1, while the network state still has the zeros from
	// InitPredictable.
	pEntity->SaveData("test", 2, PREDCOPY_ALL);
	pEntity->m_iTeamNum = 3;
	pEntity->m_nWaterLevel = 3;

	// Three commands acknowledged means slots 0 to 2 are settled, so the last of them, slot 2, is
	// the one restored from. The team takes the 0 of the network state and not the 2 saved in the
	// slot.
	pEntity->PreEntityPacketReceived(3);
	EXPECT_EQ(pEntity->m_nWaterLevel, 1) << "non-networked members come from slot 2";
	EXPECT_EQ(pEntity->m_iTeamNum, 0) << "networked members come from the network state";

	pEntity->m_nWaterLevel = 3;
	// With no command acknowledged slot 2 is not used, and the water level goes back to 0 instead
	// of 1.
	pEntity->PreEntityPacketReceived(0);
	EXPECT_EQ(pEntity->m_nWaterLevel, 0);
	EXPECT_EQ(pEntity->m_iTeamNum, 0);
}

TEST_F(BaseEntityPredictionTest, SlotsWrapAndShiftBySwappingBuffers)
{
	CPredictedThing *pEntity = Predictable(4);
	// Slot numbers wrap round, so 95 names the same buffer as 5.
	EXPECT_EQ(pEntity->GetCommandState(95), pEntity->GetCommandState(5));
	std::vector<unsigned char *> before;
	for (int slot = 0; slot < 5; ++slot)
		before.push_back(pEntity->GetCommandState(slot));
	// Drops the first 2 of 5 slots. The buffers of slots 2, 3 and 4 move down to 0, 1 and 2, and
	// the two dropped ones are reused as slots 3 and 4. Only pointers change places.
	pEntity->ShiftCommandStates(2, 5);
	std::vector<unsigned char *> after;
	for (int slot = 0; slot < 5; ++slot)
		after.push_back(pEntity->GetCommandState(slot));
	EXPECT_EQ(after, (std::vector<unsigned char *>{before[2], before[3], before[4], before[0], before[1]}));
	// Shifting by more slots than the range has, or over a range of 91, is ignored: slot 0 still
	// has the buffer the first shift gave it.
	pEntity->ShiftCommandStates(6, 5);
	pEntity->ShiftCommandStates(1, 91);
	EXPECT_EQ(pEntity->GetCommandState(0), before[2]);
}

TEST_F(BaseEntityPredictionTest, ErrorCheckComparesTheAcknowledgedSlotAndShowsAsAsked)
{
	CPredictedThing *pSeven = Predictable(7);
	CPredictedThing *pEight = Predictable(8);
	struct Case
	{
		int showError;
		bool bSevenShown;
		bool bEightShown;
	};
	// The least int has no negation: it names no entity.
	for (const Case &c :
		 {Case{-7, true, false}, Case{1, false, false}, Case{2, true, true}, Case{INT_MIN, false, false}})
	{
		m_ShowError.SetValue(c.showError);
		for (CPredictedThing *pEntity : {pSeven, pEight})
		{
			// Slot 0 is saved with team 0 and the member then set to 9, as if the server had sent
			// another value than the predicted one.
			pEntity->m_iTeamNum = 0;
			pEntity->SaveData("test", 0, PREDCOPY_ALL);
			pEntity->m_iTeamNum = 9;
			testsupport::CSpewCapture capture;
			// One command acknowledged compares against slot 0. The error is returned whether or
			// not it is printed.
			EXPECT_TRUE(pEntity->PostNetworkDataReceived(1));
			const bool bShown = capture.Text().find("C_BaseEntity::m_iTeamNum") != std::string::npos;
			EXPECT_EQ(bShown, pEntity == pSeven ? c.bSevenShown : c.bEightShown) << c.showError;
			// With no command acknowledged there is no slot to compare with, so the same
			// difference is not an error.
			EXPECT_FALSE(pEntity->PostNetworkDataReceived(0));
		}
	}
}

TEST_F(BaseEntityPredictionTest, RestoreRefreshesAChangedModel)
{
	CPredictedThing *pEntity = Predictable(4);
	pEntity->SetModelIndex(kStudioModel);
	pEntity->SaveData("test", -1, PREDCOPY_ALL);
	pEntity->SetModelIndex(kSpriteModel);
	// Copying the saved model index back is not enough: the model pointer has to be looked up
	// again, or it would still be the sprite.
	pEntity->RestoreData("test", -1, PREDCOPY_ALL);
	EXPECT_EQ(pEntity->GetModel(), m_ModelInfo.GetModel(kStudioModel));
}

TEST_F(BaseEntityPredictionTest, PredictedCreationMakesOneEntityPerCommand)
{
	C_BaseEntity *pCreated = C_BaseEntity::CreatePredictedEntity("test_predicted_thing", "throw.cpp", 12, true);
	ASSERT_NE(pCreated, nullptr);
	EXPECT_TRUE(pCreated->IsClientCreated());
	EXPECT_EQ(pCreated->entindex(), -1);
	EXPECT_TRUE(pCreated->GetPredictionEligible());
	EXPECT_EQ(pCreated->GetPredictableID().GetPlayer(), 0);
	// The command number comes from the running command's status and the player is the local one,
	// 0. Together with the creation call they make up the id.
	EXPECT_EQ(pCreated->GetPredictableID().GetCommandNumber(), 100);
	EXPECT_EQ(pCreated->m_pCreationContext->m_nCreationLineNumber, 12);
	EXPECT_EQ(C_BaseEntity::FindPredictedEntity(pCreated->GetPredictableID()), pCreated);

	// From here the command counts as run again. The counters are reset before each call, so that
	// the same call yields the same id as the first time.
	m_Status.m_bFirstTime = false;
	CPredictableId::ResetInstanceCounters();
	// On a repeated run the last argument decides: false returns null, true returns the entity
	// made the first time. Neither makes a second one.
	EXPECT_EQ(C_BaseEntity::CreatePredictedEntity("test_predicted_thing", "throw.cpp", 12, false), nullptr);
	CPredictableId::ResetInstanceCounters();
	EXPECT_EQ(C_BaseEntity::CreatePredictedEntity("test_predicted_thing", "throw.cpp", 12, true), pCreated);
	EXPECT_EQ(GetPredictables().GetEntryCount(), 1);

	// A first run again, so that the call gets as far as looking for the factory.
	m_Status.m_bFirstTime = true;
	testsupport::CSpewCapture capture;
	EXPECT_EQ(C_BaseEntity::CreatePredictedEntity("no_such_thing", "throw.cpp", 13, true), nullptr);
	EXPECT_EQ(capture.Text(), "Can't find factory for entity: no_such_thing\n");
}

// Render start puts a predicted entity the server has not acknowledged yet
// back in the render lists when it should be drawn.
TEST_F(BaseEntityPredictionTest, RenderStartShowsPredictedEntitiesNotYetAcknowledged)
{
	C_BaseEntity *pCreated = C_BaseEntity::CreatePredictedEntity("test_predicted_thing", "throw.cpp", 12, true);
	ASSERT_NE(pCreated, nullptr);
	pCreated->SetModelIndex(kStudioModel);
	CQDClient client;
	client.FrameStageNotify(FRAME_RENDER_START);
	// Out of the lists after its creation's update was delivered.
	pCreated->RemoveFromLeafSystem();
	// The creation's notice is already delivered, so the handle can only come back through the
	// render start's own look at predicted entities.
	client.FrameStageNotify(FRAME_RENDER_START);
	EXPECT_NE(pCreated->RenderHandle(), INVALID_CLIENT_RENDER_HANDLE);
}

TEST_F(BaseEntityPredictionTest, ListStaysSortedWithClientOnlyEntitiesLast)
{
	Predictable(5);
	// Added between the others with index -1. Sorted by plain number it would come first, but
	// client-only entities go to the end.
	ASSERT_NE(C_BaseEntity::CreatePredictedEntity("test_predicted_thing", "a.cpp", 1, false), nullptr);
	Predictable(2);
	Predictable(9);
	EXPECT_EQ(ListedIndices(), (std::vector<int>{2, 5, 9, -1}));
}

TEST_F(BaseEntityPredictionTest, ServerEntityTakesOverFromThePredictedOne)
{
	m_Status.m_nPacket = 31;
	C_BaseEntity *pPredicted = C_BaseEntity::CreatePredictedEntity("test_predicted_thing", "throw.cpp", 12, true);
	ASSERT_NE(pPredicted, nullptr);
	auto *pServer = Networked<CPredictedThing>(9);
	// Gives the server's entity the id of the predicted one, which is how the two are matched.
	pServer->m_PredictableID.SetRaw(pPredicted->GetPredictableID().GetRaw());
	// The match is made when transmission starts: the id is marked acknowledged, the predicted
	// entity is released and the server's entity takes its place in the list. pPredicted must not
	// be used after this.
	pServer->NotifyShouldTransmit(TRANSMIT_STARTS);
	EXPECT_TRUE(pServer->GetPredictableID().GetAcknowledged());
	EXPECT_EQ(C_BaseEntity::FindPredictedEntity(pServer->GetPredictableID()), nullptr) << "the predicted one is released";
	EXPECT_TRUE(pServer->GetPredictionEligible());
	EXPECT_TRUE(pServer->HasStateBuffers()) << "the local player's own entity starts predicting";
	EXPECT_EQ(ListedIndices(), std::vector<int>{9});
}

TEST_F(BaseEntityPredictionTest, OnlyTheLocalPlayersEntitiesBecomeEligible)
{
	auto *pMine = Networked<CPredictedThing>(3);
	// The first argument is the player. Player 0 is the local one, and both entities want
	// prediction, so only this number separates them.
	pMine->m_PredictableID.Init(0, 5, "thing", "x.cpp", 1);
	auto *pTheirs = Networked<CPredictedThing>(4);
	pTheirs->m_PredictableID.Init(1, 5, "thing", "x.cpp", 1);
	pMine->CheckInitPredictable("test");
	pTheirs->CheckInitPredictable("test");
	EXPECT_TRUE(pMine->HasStateBuffers());
	EXPECT_FALSE(pTheirs->GetPredictionEligible());
	EXPECT_FALSE(pTheirs->HasStateBuffers());
}

TEST_F(BaseEntityPredictionTest, DormancyIsTiedToTheIncomingPacket)
{
	C_BaseEntity *pEntity = Networked<C_BaseEntity>(4);
	m_Status.m_nPacket = 12;
	// Remembers the packet number, here 12. Nothing has to clear the mark, as it stops matching
	// once packet 13 is the incoming one.
	pEntity->MarkPredictedDormant();
	EXPECT_TRUE(pEntity->IsPredictedDormantThisPacket());
	m_Status.m_nPacket = 13;
	EXPECT_FALSE(pEntity->IsPredictedDormantThisPacket());
}
} // namespace
