/*
 * Feeds text lines to one shared host console, whose registered commands dispatch the library's
 * ConCommand objects, then checks what they did to the input event queue, the debug overlays, the
 * printed text and the deletion marks. The fixture attaches the console to the engine service
 * before each test and detaches it afterwards. Queued inputs are either inspected in
 * g_InputEventQueue or delivered with RunAt, after which the recorder entities report what reached
 * them. The command client index decides whether a line acts for the host, index 0, or for a
 * player.
 */
#include "iotestfixture.h"

#include "dlls/entities/mapload/mapentities.h"
#include "dlls/entities/simple/world.h"
#include "dlls/gameinterface/commandclient.h"

#include "engine/console/hostconsole.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

extern ConCommand ent_fire;
extern ConCommand ent_pause;
extern ConCommand ent_step;
extern ConCommand ent_messages;
extern ConCommand ent_text;
extern ConCommand firetarget;
extern ConCommand ent_remove;
extern ConCommand ent_setname;

namespace
{
// A console whose commands of the same names run the library's commands, which
// read their words from the console through the engine service.
CHostConsole &Console()
{
	static CHostConsole s_Console;
	// The initialiser of a local static runs once, so the commands are registered a single time
	// however many tests call Console().
	static const bool s_bRegistered = [] {
		// The callback copies the pointer, which stays valid after the loop because the commands
		// are globals. s_Console is static and needs no capture.
		for (ConCommand *pCommand : {&ent_fire, &ent_pause, &ent_step, &ent_messages, &ent_text, &firetarget, &ent_remove,
								   &ent_setname})
			s_Console.RegisterCommand(pCommand->GetName(), "", [pCommand](const CCommandArgs &) { pCommand->Dispatch(); });
		return true;
	}();
	(void)s_bRegistered;
	return s_Console;
}

// Counts the uses it receives.
class CUseCounter : public CBaseEntity
{
public:
	CLASS_ALIASES(CUseCounter, CBaseEntity);
	void Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float) override
	{
		++m_nUses;
		m_nLastUseType = useType;
	}
	int m_nUses = 0;
	// Stays at -1 until the first use arrives.
	int m_nLastUseType = -1;
};
ENTITY_FACTORY(test_use_counter, CUseCounter);

class EntityCommandTest : public IoTest
{
protected:
	void SetUp() override
	{
		IoTest::SetUp();
		EngineServer().SetConsole(&Console());
		m_Globals.m_pszMapName = "io";
	}
	void TearDown() override
	{
		// The engine service outlives the fixture, so the pointer is taken back here and a later
		// fixture does not inherit this console.
		EngineServer().SetConsole(nullptr);
		IoTest::TearDown();
	}
	// The line takes effect before this returns, so tests can check the outcome straight away.
	void Run(const std::string &line) { Console().Service().ExecuteCommand(line); }
};
} // namespace

// The delay is read as an integer: 0.5 becomes 0 and 2.9 becomes 2. The three events therefore
// fire at 0, 0 and 2, and the two that tie keep the order in which they were issued.
TEST_F(EntityCommandTest, EntFireQueuesWithAWholeSecondDelay)
{
	Run("ent_fire door open 1 0.5");
	// With no input given, the command queues "Use" with a void value and no delay.
	Run("ent_fire door");
	Run("ent_fire door close 1 2.9");
	const EventQueuePrioritizedEvent_t *pOpen = g_InputEventQueue.GetFirstEvent();
	ASSERT_NE(pOpen, nullptr);
	EXPECT_STREQ(STRING(pOpen->m_iTarget), "door");
	EXPECT_STREQ(STRING(pOpen->m_iTargetInput), "open");
	EXPECT_STREQ(pOpen->m_VariantValue.String(), "1");
	EXPECT_EQ(pOpen->m_flFireTime, 0.0f) << "a delay of 0.5 reads as 0";
	const EventQueuePrioritizedEvent_t *pUse = pOpen->m_pNext;
	ASSERT_NE(pUse, nullptr);
	EXPECT_STREQ(STRING(pUse->m_iTargetInput), "Use");
	EXPECT_EQ(pUse->m_VariantValue.FieldType(), FIELD_VOID);
	EXPECT_EQ(pUse->m_flFireTime, 0.0f);
	const EventQueuePrioritizedEvent_t *pClose = pUse->m_pNext;
	ASSERT_NE(pClose, nullptr);
	EXPECT_STREQ(STRING(pClose->m_iTargetInput), "close");
	EXPECT_EQ(pClose->m_flFireTime, 2.0f);
}

// While the queue is paused, only the granted steps are delivered, one event for each step.
TEST_F(EntityCommandTest, PauseAndStepDeliverExactlyTheSteps)
{
	Create("test_io_recorder", "r");
	for (int i = 0; i < 5; ++i)
		Run("ent_fire r Record " + std::to_string(i));
	Run("ent_pause");
	// A negative count is taken as a single step.
	Run("ent_step -2");
	EXPECT_EQ(g_InputEventQueue.GetStepCount(), 1);
	// Replaces the pending step instead of adding to it: 1 + 3 would deliver four events, but
	// three arrive.
	Run("ent_step 3");
	RunAt(0.0f);
	// A second pass at the same time shows that nothing more gets through once the steps are used
	// up.
	RunAt(0.0f);
	EXPECT_EQ(iotest::Deliveries(), (std::vector<std::string>{"r:0", "r:1", "r:2"}));
	// The same command ends the pause, so the two events left over arrive and the total is 5.
	Run("ent_pause");
	RunAt(0.0f);
	EXPECT_EQ(iotest::Deliveries().size(), 5u);
}

TEST_F(EntityCommandTest, MessagesTraceInputsAndOutputs)
{
	CBaseEntity *pRelay = Create("test_io_recorder", "relay");
	CBaseEntity *pDoor = Create("test_io_recorder", "door");
	Run("ent_messages door");
	Run("ent_messages relay");
	EXPECT_EQ(pDoor->m_debugOverlays, OVERLAY_MESSAGE_BIT);
	// Each run flips the text bit on whatever the pattern selects and leaves the message bit
	// alone, so the second run below undoes this one.
	Run("ent_text rel*");
	EXPECT_EQ(pRelay->m_debugOverlays, OVERLAY_MESSAGE_BIT | OVERLAY_TEXT_BIT);
	Run("ent_text rel*");
	EXPECT_EQ(pRelay->m_debugOverlays, OVERLAY_MESSAGE_BIT);
	// A name and a class name both select, entity by entity.
	Run("ent_text test_io*");
	EXPECT_EQ(pRelay->m_debugOverlays, OVERLAY_MESSAGE_BIT | OVERLAY_TEXT_BIT);
	// This entity matches the pattern by its name, while the recorders match it by their class.
	CBaseEntity *pTestNamed = Create("info_landmark", "test_io_named");
	ASSERT_NE(pTestNamed, nullptr);
	Run("ent_text test_io*");
	EXPECT_EQ(pTestNamed->m_debugOverlays, OVERLAY_TEXT_BIT);
	EXPECT_EQ(pRelay->m_debugOverlays, OVERLAY_MESSAGE_BIT) << "chosen by its class beside a name that matches";
	UTIL_RemoveImmediate(pTestNamed);

	// Overlay text shows the time with one decimal, 12.3, while the start is kept in whole
	// seconds, 12, and the line expires ten seconds later, at 22.
	m_Globals.m_flCurTime = 12.34f;
	variant_t value;
	value.SetInt(50);
	testsupport::CSpewCapture capture;
	// Calls the input directly, without the queue, so the trace comes from AcceptInput itself.
	pDoor->AcceptInput("Record", nullptr, pRelay, value, 0);
	ASSERT_EQ(pDoor->m_TimedOverlayList.size(), 1u);
	EXPECT_EQ(pDoor->m_TimedOverlayList[0].m_Text, "12.3  (Record,50) <-- (relay)\n");
	EXPECT_EQ(pDoor->m_TimedOverlayList[0].m_nStartTime, 12);
	EXPECT_EQ(pDoor->m_TimedOverlayList[0].m_nExpireTime, 22);
	// The traced input is printed once, in the form every input has.
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "Record"), 1) << capture.Text();
	EXPECT_NE(capture.Text().find(" input relay: door.Record(50)\n"), std::string::npos) << capture.Text();

	pDoor->AcceptInput("Record", nullptr, nullptr, variant_t(), 0);
	// Index 0 now holds this newer message, so lines are added at the front. A void value leaves
	// out the comma and the parameter, and a null caller prints as <<null>>.
	EXPECT_EQ(pDoor->m_TimedOverlayList[0].m_Text, "12.3  (Record) <-- (<<null>>)\n");

	m_Globals.m_flCurTime = 3.0f;
	// The fields are target, input, parameter and delay. The parameter is empty, and 0.25 prints
	// with one decimal as 0.2.
	pRelay->KeyValue("OnUser1", "door,Open,,0.25");
	pRelay->m_OnUser1.FireOutput(nullptr, pRelay);
	ASSERT_EQ(pRelay->m_TimedOverlayList.size(), 1u);
	EXPECT_EQ(pRelay->m_TimedOverlayList[0].m_Text, "3.0  (Open) --> (door),0.2) \n");
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "-> (door,Open,0.2)"), 1) << "the traced output once\n"
																			   << capture.Text();

	// Two lines are already held, so these eleven make 13 offered in all, and the list stops at
	// its limit.
	for (int i = 0; i < 11; ++i)
		pDoor->AcceptInput("Record", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(pDoor->m_TimedOverlayList.size(), static_cast<size_t>(CBaseEntity::MAX_TIMED_OVERLAY_LINES));
}

TEST_F(EntityCommandTest, EntFireCompletesNamesThenInputs)
{
	Create("test_io_recorder", "Door1");
	Create("test_io_recorder", "door1");
	Create("test_io_recorder", "DOOR2");
	Create("test_io_recorder", "lamp");
	char commands[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH];
	// Names are folded to lower case and duplicates merged, so Door1 and door1 give one
	// suggestion.
	ASSERT_EQ(ent_fire.AutoCompleteSuggest("ent_fire do", commands), 2);
	EXPECT_STREQ(commands[0], "ent_fire door1");
	EXPECT_STREQ(commands[1], "ent_fire door2");

	// Once a name is followed by a space, its inputs are listed. The trailing x does not filter
	// them, as none of the expected entries starts with it.
	const int count = ent_fire.AutoCompleteSuggest("ent_fire lamp x", commands);
	ASSERT_GT(count, 3);
	EXPECT_STREQ(commands[0], "ent_fire lamp record");
	EXPECT_STREQ(commands[1], "ent_fire lamp clearqueue");
	EXPECT_STREQ(commands[2], "ent_fire lamp setteam");
	EXPECT_EQ(ent_fire.AutoCompleteSuggest("ent_fire nobody ", commands), 0);
}

TEST_F(EntityCommandTest, FireTargetUsesEveryLiveEntityOfTheName)
{
	auto *pFirst = static_cast<CUseCounter *>(Create("test_use_counter", "lamp"));
	auto *pRemoved = static_cast<CUseCounter *>(Create("test_use_counter", "lamp"));
	auto *pOther = static_cast<CUseCounter *>(Create("test_use_counter", "other"));
	// Only marks the entity, which stays in the list until the next cleanup, so the command has to
	// skip it by its mark.
	UTIL_Remove(pRemoved);
	Run("firetarget lamp");
	// Without a name the command uses nothing, which the count of 1 below confirms.
	Run("firetarget");
	EXPECT_EQ(pFirst->m_nUses, 1);
	EXPECT_EQ(pFirst->m_nLastUseType, USEMODE_TOGGLE);
	EXPECT_EQ(pRemoved->m_nUses, 0);
	EXPECT_EQ(pOther->m_nUses, 0);
}

// A client's commands without a name act on what its player looks at, and the
// inputs it fires come from its player.
TEST_F(EntityCommandTest, AClientsCommandsTakeWhatItsPlayerLooksAt)
{
	m_Globals.m_nMaxClients = 1;
	EngineServer().SetMaxClients(1);
	CBaseEntity *pPlayer = CreateEntityByName("test_util_player", 1);
	ASSERT_NE(pPlayer, nullptr);
	CBaseEntity *pAhead = Create("test_use_counter", "ahead");
	// The player is left at its default place and angles, looking along +x, so this entity is in
	// view and the one on the y axis is not.
	pAhead->SetAbsOrigin(Vector(100, 0, 0));
	CBaseEntity *pAside = Create("test_use_counter", "aside");
	pAside->SetAbsOrigin(Vector(0, 100, 0));

	Run("ent_text");
	EXPECT_EQ(pAhead->m_debugOverlays, 0) << "the host's console has no player";
	UTIL_SetCommandClientIndex(1);
	Run("ent_text");
	Run("ent_setname renamed");
	EXPECT_STREQ(STRING(pAhead->GetEntityName()), "renamed");
	// A name given outright wins over the entity in view. The view still supplies nothing here but
	// the player becomes both activator and caller.
	Run("ent_fire aside");
	Run("ent_remove");
	// The index is global, so it goes back to the host before the checks.
	UTIL_SetCommandClientIndex(0);

	EXPECT_EQ(pAhead->m_debugOverlays, OVERLAY_TEXT_BIT);
	EXPECT_EQ(pAside->m_debugOverlays, 0);
	EXPECT_TRUE(pAhead->IsMarkedForDeletion());
	EXPECT_FALSE(pAside->IsMarkedForDeletion());
	const EventQueuePrioritizedEvent_t *pEvent = g_InputEventQueue.GetFirstEvent();
	ASSERT_NE(pEvent, nullptr);
	EXPECT_EQ(pEvent->m_pActivator.Get(), pPlayer);
	EXPECT_EQ(pEvent->m_pCaller.Get(), pPlayer);
	EngineServer().SetMaxClients(1);
}

// Without it a save would leave the pending events out.
TEST_F(EntityCommandTest, TheEventQueuesSaveEntityRefusesKillAndRemoval)
{
	g_InputEventQueue.Init();
	CBaseEntity *pProxy = gEntList.FindEntityByClassname(nullptr, "event_queue_saveload_proxy");
	ASSERT_NE(pProxy, nullptr);
	// A handle turns null if the entity is deleted, so the check after the cleanup does not depend
	// on a dangling pointer.
	const EHANDLE hProxy = pProxy;
	testsupport::CSpewCapture capture;
	pProxy->AcceptInput("Kill", nullptr, nullptr, variant_t(), 0);
	pProxy->AcceptInput("KillHierarchy", nullptr, nullptr, variant_t(), 0);
	UTIL_Remove(pProxy);
	Run("ent_remove event_queue_saveload_proxy");
	// Deletion happens here for marked entities, so an attempt that had slipped through would
	// show.
	gEntList.CleanupDeleteList();

	ASSERT_EQ(hProxy.Get(), pProxy);
	EXPECT_FALSE(pProxy->IsMarkedForDeletion());
	EXPECT_NE(capture.Text().find("The event queue's save entity cannot be removed"), std::string::npos)
		<< capture.Text();
}

TEST_F(EntityCommandTest, TheWorldRefusesKillAndRemoval)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"worldspawn\" \"targetname\" \"w\" }");
	CBaseEntity *pWorld = GetWorldEntity();
	ASSERT_NE(pWorld, nullptr);
	testsupport::CSpewCapture capture;
	pWorld->AcceptInput("Kill", nullptr, nullptr, variant_t(), 0);
	pWorld->AcceptInput("KillHierarchy", nullptr, nullptr, variant_t(), 0);
	UTIL_Remove(pWorld);
	Run("ent_remove worldspawn");
	gEntList.CleanupDeleteList();

	EXPECT_EQ(GetWorldEntity(), pWorld);
	EXPECT_FALSE(pWorld->IsMarkedForDeletion());
	const std::string text = capture.Text();
	size_t refusals = 0;
	// Counts the refusals by restarting each search one character after the last hit. Kill,
	// KillHierarchy, UTIL_Remove and ent_remove give one each, hence 4.
	for (size_t at = text.find("The world entity cannot be removed"); at != std::string::npos;
		 at = text.find("The world entity cannot be removed", at + 1))
		++refusals;
	EXPECT_EQ(refusals, 4u) << text;
	EXPECT_EQ(text.find("Removed worldspawn"), std::string::npos) << text;
}
