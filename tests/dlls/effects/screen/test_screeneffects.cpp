// Screen and HUD effects, the player surface trigger, the material modify
// control and the point message: the fade message's times and flags, the fade
// commands' times and colours, the overlay index of "SwitchOverlay", message
// volumes and levels, the credits' messages and "creditsdone", surface
// changes and the bounded material value.
#include "dlls/effects/effectsplayerfixture.h"

#include "dlls/effects/infocameralink.h"
#include "dlls/effects/materialmodifycontrol.h"
#include "dlls/effects/messageentity.h"
#include "dlls/effects/playersurfacetrigger.h"
#include "dlls/effects/pointcamera.h"
#include "dlls/effects/screen/envcredits.h"
#include "dlls/effects/screen/envfade.h"
#include "dlls/effects/screen/envmessage.h"
#include "dlls/effects/screen/envscreenoverlay.h"
#include "dlls/effects/screen/envzoom.h"
#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/util/screeneffects.h"
#include "dlls/gameinterface/commandclient.h"
#include "engine/console/hostconsole.h"
#include "engine/services/sentmessagelog.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/edict.h"
#include "interfaces/iservergameents.h"
#include "game_shared/usermessages.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/interface/interface.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Inputs go through AcceptInput with no caller, as an entity output would send them, so a test
// covers the input's name and parameter conversion as well as its handler. Whatever an effect
// sends lands in the engine server's one message queue, which the tests share: TakeQueue empties
// it, so a test drains the queue after its setup, fires, and then takes only what the input
// caused.
class ScreenEffectsTest : public EffectsPlayerTest
{
protected:
	static void Fire(CBaseEntity *pEntity, const char *pszInput, CBaseEntity *pActivator = nullptr)
	{
		// The default variant_t carries no value, so this suits inputs that take no parameter or
		// fall back to a default.
		pEntity->AcceptInput(pszInput, pActivator, nullptr, variant_t(), 0);
	}
	static void FireInt(CBaseEntity *pEntity, const char *pszInput, int value)
	{
		variant_t parameter;
		parameter.SetInt(value);
		pEntity->AcceptInput(pszInput, nullptr, nullptr, parameter, 0);
	}
	static void FireText(CBaseEntity *pEntity, const char *pszInput, const char *pszText)
	{
		variant_t parameter;
		parameter.SetString(AllocPooledString(pszText));
		pEntity->AcceptInput(pszInput, nullptr, nullptr, parameter, 0);
	}
	// The fields of the user messages queued since the last call, as the log prints them.
	static std::vector<std::string> QueuedMessages()
	{
		std::vector<std::string> fields;
		// Every message is decoded with the layout of "Fade", so this only makes sense in tests
		// whose queue holds nothing but fades.
		for (const ServerMessage_t &message : EngineServer().Messages().TakeQueue())
			fields.push_back(DecodeUserMessageFields("Fade", message.m_Data, message.m_nBits));
		return fields;
	}
};
} // namespace

// The wire value is seconds times 512 in an unsigned 16-bit field: 2 s gives 1024. 200 s would be
// 102400, so it is held at 65535 instead of wrapping, and a negative time becomes 0.
TEST_F(ScreenEffectsTest, FadeTimesAreSentInFiveHundredTwelfthsUpToTheLargestValue)
{
	struct Case
	{
		float m_flSeconds;
		int m_nSent;
	} cases[] = {{2.0f, 1024}, {1.0f, 512}, {0.0f, 0}, {200.0f, 65535}, {-3.0f, 0}};
	for (const Case &c : cases)
		EXPECT_EQ(UTIL_FixedUnsigned16(c.m_flSeconds, SCREENFADE_FRACBITS_SCALE), c.m_nSent) << c.m_flSeconds;
}

// Spawn flag 1 swaps flag 0x2 for 0x1, flag 2 adds 0x4 and flag 8 adds 0x8. So 11, which is 1 + 2
// + 8, gives 0x1 + 0x4 + 0x8 = 0xD.
TEST_F(ScreenEffectsTest, AFadeChoosesItsFlagsFromItsSpawnFlags)
{
	struct Case
	{
		int m_nSpawnFlags;
		int m_nFlags;
	} cases[] = {{0, 0x2}, {1, 0x1}, {2, 0x6}, {8, 0xA}, {11, 0xD}};
	for (const Case &c : cases)
	{
		// A new entity for each case keeps the flags of one case out of the next.
		auto *pFade = static_cast<CEnvFade *>(Create("env_fade"));
		pFade->KeyValue("spawnflags", std::to_string(c.m_nSpawnFlags).c_str());
		EXPECT_EQ(pFade->FadeFlags(), c.m_nFlags) << c.m_nSpawnFlags;
	}
}

TEST_F(ScreenEffectsTest, AFadeForTheActivatorAloneWithoutOneSendsNothingButStillFires)
{
	AddPlayers(1);
	// Drops whatever the joining player queued, so that the emptiness checked below speaks of the
	// fade alone.
	EngineServer().Messages().TakeQueue();
	auto *pFade = static_cast<CEnvFade *>(Create("env_fade"));
	pFade->KeyValue("spawnflags", "4");
	// Spawn flag 4 limits the fade to its activator. Fire passes a null activator here, so there
	// is no one to send to.
	Fire(pFade, "Fade");
	EXPECT_TRUE(QueuedMessages().empty());

	// The second fade has no spawn flags and so needs no activator.
	auto *pAll = static_cast<CEnvFade *>(Create("env_fade"));
	pAll->KeyValue("duration", "2");
	pAll->KeyValue("holdtime", "1");
	pAll->KeyValue("rendercolor", "255 0 0");
	pAll->KeyValue("renderamt", "255");
	Fire(pAll, "Fade");
	const std::vector<std::string> fades = QueuedMessages();
	ASSERT_EQ(fades.size(), 1u);
	// The 18 is decimal: 0x2 from the absent spawn flags plus 0x10, which is added when the
	// message goes out. The times are 2 * 512 and 1 * 512.
	EXPECT_EQ(fades[0], "duration=1024 hold=512 flags=18 r=255 g=0 b=0 a=255");
}

// "fadeout" and "fadein" {time r g b [a]} fade the screen of the player who
// typed them: 2 s and opaque black unless given a time and all of r, g, b;
// "fadeout" keeps the screen covered. Nothing goes out from the server's own
// console.
TEST_F(ScreenEffectsTest, TheFadeCommandsTakeTheirTimeAndColourFromTheirArguments)
{
	AddPlayers(1);
	CHostConsole console;
	for (const char *pszName : {"fadeout", "fadein"})
	{
		auto *pCommand = static_cast<ConCommand *>(ConCommandBase::FindCommand(pszName));
		ASSERT_NE(pCommand, nullptr) << pszName;
		EXPECT_TRUE(pCommand->IsFlagSet(FCVAR_CHEAT)) << pszName;
		// The handler ignores the arguments it is given and only dispatches the command, so the
		// command's own way of reading its arguments is what gets tested.
		console.RegisterCommand(pszName, "", [pCommand](const CCommandArgs &) { pCommand->Dispatch(); });
	}
	// The engine server keeps a pointer to this local console, so it has to be reset to null
	// before the test returns.
	EngineServer().SetConsole(&console);
	struct Case
	{
		const char *pszLine;
		const char *pszFields;
	};
	// Flags 26 are 0x2 + 0x8 + 0x10 and flags 17 are 0x1 + 0x10. The time counts even when the
	// colour is incomplete: "fadein 0.5 10 20" keeps 0.5 * 512 = 256, but without a blue value the
	// whole colour falls back to opaque black. 200 s is held at 65535, as in the entity's fade.
	const Case cases[] = {
		{"fadeout", "duration=1024 hold=0 flags=26 r=0 g=0 b=0 a=255"},
		{"fadein", "duration=1024 hold=0 flags=17 r=0 g=0 b=0 a=255"},
		{"fadeout 3", "duration=1536 hold=0 flags=26 r=0 g=0 b=0 a=255"},
		{"fadeout 1 255 0 0", "duration=512 hold=0 flags=26 r=255 g=0 b=0 a=255"},
		{"fadeout 1 255 0 0 128", "duration=512 hold=0 flags=26 r=255 g=0 b=0 a=128"},
		{"fadein 0.5 10 20 30 40", "duration=256 hold=0 flags=17 r=10 g=20 b=30 a=40"},
		{"fadein 0.5 10 20", "duration=256 hold=0 flags=17 r=0 g=0 b=0 a=255"},
		{"fadeout 200", "duration=65535 hold=0 flags=26 r=0 g=0 b=0 a=255"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszLine);
		// Marks player 1 as the one who typed the line. The index goes back to 0 straight after,
		// which stands for the server's own console in the last check.
		UTIL_SetCommandClientIndex(1);
		console.ExecuteCommand(c.pszLine);
		UTIL_SetCommandClientIndex(0);
		const std::deque<ServerMessage_t> messages = EngineServer().Messages().TakeQueue();
		ASSERT_EQ(messages.size(), 1u);
		EXPECT_EQ(messages[0].m_Recipients, std::vector<int>{1});
		EXPECT_TRUE(messages[0].m_bReliable);
		EXPECT_EQ(DecodeUserMessageFields("Fade", messages[0].m_Data, messages[0].m_nBits), c.pszFields);
	}
	// The same line that sent a red fade for the player above sends nothing now that the client
	// index is 0.
	console.ExecuteCommand("fadeout 1 255 0 0");
	EXPECT_TRUE(EngineServer().Messages().TakeQueue().empty()) << "from the server's console";
	EngineServer().SetConsole(nullptr);
}

// Each credits input sends the local player its one byte, reliably.
TEST_F(ScreenEffectsTest, EachCreditsInputSendsItsKindToTheLocalPlayer)
{
	AddPlayers(1);
	Create("env_credits");
	// The inputs go to the second credits entity, so sending does not depend on being the first
	// one, unlike "creditsdone".
	CBaseEntity *pCredits = Create("env_credits");
	DispatchSpawn(pCredits);
	EXPECT_EQ(pCredits->CollisionProp()->GetSolid(), SOLIDTYPE_NONE);
	EXPECT_EQ(pCredits->GetMoveType(), MOVETYPE_NONE);
	EngineServer().Messages().TakeQueue();
	const int type = UserMessages().LookupUserMessage("CreditsMsg");
	// A negative index means the message was never registered, and the comparison with m_nTarget
	// below would then prove nothing.
	ASSERT_GE(type, 0);
	struct Case
	{
		const char *pszInput;
		uint8_t kind;
	};
	const Case cases[] = {{"ShowLogo", 1}, {"RollCredits", 2}, {"RollOutroCredits", 3}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszInput);
		Fire(pCredits, c.pszInput);
		const std::deque<ServerMessage_t> messages = EngineServer().Messages().TakeQueue();
		ASSERT_EQ(messages.size(), 1u);
		EXPECT_FALSE(messages[0].m_bEntityMessage);
		EXPECT_EQ(messages[0].m_nTarget, type);
		EXPECT_EQ(messages[0].m_Recipients, std::vector<int>{1});
		EXPECT_TRUE(messages[0].m_bReliable);
		// Exactly 8 bits: the kind is the whole message.
		EXPECT_EQ(messages[0].m_nBits, 8);
		ASSERT_EQ(messages[0].m_Data.size(), 1u);
		EXPECT_EQ(messages[0].m_Data[0], c.kind);
	}
}

// "creditsdone" fires "OnCreditsDone" of the first credits entity alone, as
// its own activator and caller.
TEST_F(ScreenEffectsTest, CreditsDoneFiresTheFirstCreditsEntity)
{
	CBaseEntity *pFirst = Create("env_credits");
	// The fields are target, input, parameter, delay and number of times, where -1 means no limit.
	// The two different targets show which entity fired.
	pFirst->KeyValue("OnCreditsDone", "first_done,Trigger,,0,-1");
	CBaseEntity *pSecond = Create("env_credits");
	pSecond->KeyValue("OnCreditsDone", "second_done,Trigger,,0,-1");
	// Empties the queue that all entities share, so the first event found below comes from the
	// command.
	g_InputEventQueue.Clear();
	auto *pCommand = static_cast<ConCommand *>(ConCommandBase::FindCommand("creditsdone"));
	ASSERT_NE(pCommand, nullptr);
	pCommand->Dispatch();
	const EventQueuePrioritizedEvent_t *pEvent = g_InputEventQueue.GetFirstEvent();
	ASSERT_NE(pEvent, nullptr);
	EXPECT_STREQ(STRING(pEvent->m_iTarget), "first_done");
	EXPECT_EQ(pEvent->m_pActivator.Get(), pFirst);
	EXPECT_EQ(pEvent->m_pCaller.Get(), pFirst);
	// A second event here would mean that the other credits entity had fired too.
	EXPECT_EQ(pEvent->m_pNext, nullptr) << "the first alone";
	// The event holds handles to this test's entities and must not reach a later test.
	g_InputEventQueue.Clear();
}

// The slot is the absolute value of the parameter minus one: 3 gives 2, 0 gives |0 - 1| = 1 and -1
// gives |-1 - 1| = 2. The result has to lie in 0 to 9.
TEST_F(ScreenEffectsTest, SwitchOverlayTakesTheDistanceFromOneAndRefusesEmptyOrOutOfRangeSlots)
{
	auto *pOverlay = static_cast<CEnvScreenOverlay *>(Create("env_screenoverlay", "overlay"));
	// Fills all ten slots, so a refusal further down can only come from the range.
	for (int slot = 1; slot <= 10; ++slot)
		pOverlay->KeyValue(("OverlayName" + std::to_string(slot)).c_str(), ("effects/o" + std::to_string(slot)).c_str());
	DispatchSpawn(pOverlay);
	struct Case
	{
		int m_nValue;
		int m_nIndex;
	} cases[] = {{1, 0}, {0, 1}, {3, 2}, {-1, 2}, {10, 9}};
	for (const Case &c : cases)
	{
		FireInt(pOverlay, "SwitchOverlay", c.m_nValue);
		EXPECT_EQ(pOverlay->m_iDesiredOverlay, c.m_nIndex) << c.m_nValue;
	}
	// 11 gives 10 and -10 gives 11, both just past the last slot. At the smallest int, subtracting
	// one does not fit an int, so the range has to be decided without that overflow. Each refusal
	// leaves the index at 9 from the last good case.
	for (int value : {11, -10, 2147483647, -2147483647 - 1})
	{
		// A new capture for each value, so that every refusal has to print its own warning.
		testsupport::CSpewCapture output;
		FireInt(pOverlay, "SwitchOverlay", value);
		EXPECT_EQ(pOverlay->m_iDesiredOverlay, 9) << value;
		EXPECT_NE(output.Text().find("env_screenoverlay overlay has no overlays to display."), std::string::npos);
	}
}

TEST_F(ScreenEffectsTest, StartingOneOverlayStopsTheOthers)
{
	auto *pFirst = static_cast<CEnvScreenOverlay *>(Create("env_screenoverlay", "first"));
	auto *pSecond = static_cast<CEnvScreenOverlay *>(Create("env_screenoverlay", "second"));
	pFirst->KeyValue("OverlayName1", "effects/a");
	pSecond->KeyValue("OverlayName1", "effects/b");
	// Neither overlay is spawned: the names alone are enough to start one.
	Fire(pFirst, "StartOverlays");
	EXPECT_TRUE(pFirst->m_bIsActive);
	Fire(pSecond, "StartOverlays");
	EXPECT_FALSE(pFirst->m_bIsActive);
	EXPECT_TRUE(pSecond->m_bIsActive);
	Fire(pSecond, "StopOverlays");
	// A start time of -1 marks an overlay that is not running.
	EXPECT_FLOAT_EQ(pSecond->m_flStartTime, -1.0f);
}

// The volume key counts in tenths: 5 becomes 0.5. Zero and negative values give full volume, not
// silence. The attenuation key selects a level from a fixed set and does not scale it: 1 gives 66,
// 2 gives 75, 3 gives 0 and 0 gives 50.
TEST_F(ScreenEffectsTest, AMessagesVolumeAndSoundLevelComeFromItsKeys)
{
	struct Case
	{
		const char *m_pszVolume;
		const char *m_pszAttenuation;
		float m_flVolume;
		int m_nLevel;
	} cases[] = {{"5", "0", 0.5f, 50}, {"0", "3", 1.0f, 0}, {"10", "1", 1.0f, 66}, {"-2", "2", 1.0f, 75}};
	for (const Case &c : cases)
	{
		auto *pMessage = static_cast<CMessage *>(Create("env_message"));
		pMessage->KeyValue("messagevolume", c.m_pszVolume);
		pMessage->KeyValue("messageattenuation", c.m_pszAttenuation);
		DispatchSpawn(pMessage);
		EXPECT_FLOAT_EQ(pMessage->m_MessageVolume, c.m_flVolume) << c.m_pszVolume;
		EXPECT_EQ(pMessage->SoundLevel(), c.m_nLevel) << c.m_pszAttenuation;
	}
}

TEST_F(ScreenEffectsTest, ACameraChangesItsFieldOfViewOverTheGivenTime)
{
	auto *pCamera = static_cast<CPointCamera *>(Create("point_camera"));
	pCamera->KeyValue("FOV", "90");
	DispatchSpawn(pCamera);
	// Only the target angle is given, so the change takes the default time of one second.
	FireText(pCamera, "ChangeFOV", "60");
	int steps = 0;
	// The think is called by hand without moving the clock, so the count shows that progress goes
	// by steps: 1 / 0.05 = 20. The camera clears its think function when done; the limit of 100
	// keeps a change that never ends from hanging the test.
	while (pCamera->m_pfnThink && steps < 100)
	{
		pCamera->ChangeFOVThink();
		++steps;
	}
	EXPECT_EQ(steps, 20) << "1 s in steps of 0.05 s";
	EXPECT_FLOAT_EQ(pCamera->m_FOV, 60.0f);
}

TEST_F(ScreenEffectsTest, SetCameraWithAnEntityThatIsNoCameraClearsTheLinksCamera)
{
	auto *pCamera = static_cast<CPointCamera *>(Create("point_camera", "cam"));
	Create("info_target", "notacam");
	auto *pLink = static_cast<CInfoCameraLink *>(Create("info_camera_link"));
	// A valid camera is set first, so that the failed lookup by type below has something to clear.
	FireText(pLink, "SetCamera", "cam");
	EXPECT_EQ(pLink->m_hCamera.Get(), pCamera);
	FireText(pLink, "SetCamera", "notacam");
	EXPECT_EQ(pLink->m_hCamera.Get(), nullptr);
	EXPECT_STREQ(STRING(pLink->m_strPointCamera), "cam") << "the name is kept only for a camera";
}

// The angle is reported only for a zoom that may be taken over: the fixed zoom has FOV 40 but
// yields 0. A null owner is accepted and counts as not to be overridden.
TEST_F(ScreenEffectsTest, AZoomThatAllowsItMayBeTakenOver)
{
	auto *pOpen = static_cast<CEnvZoom *>(Create("env_zoom"));
	pOpen->KeyValue("spawnflags", "1");
	pOpen->KeyValue("FOV", "30");
	auto *pFixed = static_cast<CEnvZoom *>(Create("env_zoom"));
	pFixed->KeyValue("FOV", "40");
	EXPECT_TRUE(CanEnvZoomBeOverridden(pOpen));
	EXPECT_FALSE(CanEnvZoomBeOverridden(pFixed));
	EXPECT_EQ(GetEnvZoomFOV(pOpen), 30);
	EXPECT_EQ(GetEnvZoomFOV(pFixed), 0);
	EXPECT_FALSE(CanEnvZoomBeOverridden(nullptr));
}

TEST_F(ScreenEffectsTest, ASurfaceTriggerFiresOnlyOnChangesToAndFromItsMaterial)
{
	auto *pTrigger = static_cast<CEnvPlayerSurfaceTrigger *>(Create("env_player_surface_trigger"));
	// The key holds the material's character code as a decimal number, not the letter itself.
	pTrigger->KeyValue("gamematerial", std::to_string('M').c_str());
	DispatchSpawn(pTrigger);
	struct Step
	{
		char m_Material;
		int m_nCurrent;
		// The trigger watches 'M'. A change is recorded and a think scheduled only if the old or
		// the new material is 'M'. 'C' at the start is therefore ignored, 'M' enters, the second
		// 'M' is no change, and 'W' leaves. 'D' and 0 then pass between materials that are not
		// watched, so the current one stays 'W'.
		bool m_bThinks;
	} steps[] = {{'C', 0, false}, {'M', 'M', true}, {'M', 'M', false}, {'W', 'W', true}, {'D', 'W', false}, {0, 'W', false}};
	for (const Step &step : steps)
	{
		// Clears the think that an earlier step scheduled, so the tick read below belongs to this
		// step.
		pTrigger->SetNextThink(-1.0f);
		CEnvPlayerSurfaceTrigger::SetPlayerSurface(nullptr, step.m_Material);
		EXPECT_EQ(pTrigger->m_iCurrentGameMaterial, step.m_nCurrent) << step.m_Material;
		EXPECT_EQ(pTrigger->GetNextThinkTick() >= 0, step.m_bThinks) << step.m_Material;
	}
	pTrigger->AcceptInput("Disable", nullptr, nullptr, variant_t(), 0);
	CEnvPlayerSurfaceTrigger::SetPlayerSurface(nullptr, 'M');
	// While enabled, the trigger would have recorded 'M' here; disabled, it keeps its last
	// material.
	EXPECT_EQ(pTrigger->m_iCurrentGameMaterial, 'W');
}

TEST_F(ScreenEffectsTest, TheMaterialValueKeepsAtMostItsBuffer)
{
	auto *pControl = static_cast<CMaterialModifyControl *>(Create("material_modify_control"));
	const std::string longValue(1000, 'v');
	FireText(pControl, "SetMaterialVar", longValue.c_str());
	// Of the 1000 characters 254 are kept, and the constructed string also shows that the buffer
	// is terminated.
	EXPECT_EQ(std::string(pControl->m_szMaterialVarValue), std::string(254, 'v'));
	// The input takes text, so the integer is converted to "5", which replaces the long value as a
	// whole.
	FireInt(pControl, "SetMaterialVar", 5);
	EXPECT_STREQ(pControl->m_szMaterialVarValue, "5");
	pControl->KeyValue("materialName", longValue.c_str());
	EXPECT_EQ(std::string(pControl->m_szMaterialName).size(), 254u);
	DispatchSpawn(pControl);
	CTransmitSelection selection{};
	EXPECT_EQ(pControl->ShouldTransmit(selection), EDICTSTATE_DONTSEND) << "never sent without a parent";
}

namespace
{
// Sent to every client; counts how often it is asked.
class CCountedTransmitRoot : public CPointEntity
{
public:
	CLASS_ALIASES(CCountedTransmitRoot, CPointEntity);
	int ShouldTransmit(const CTransmitSelection &) override
	{
		++m_nAsked;
		return EDICTSTATE_ALWAYS;
	}
	int m_nAsked = 0;
};
// Registers the class under a name, which lets the test make it with Create like any other entity.
ENTITY_FACTORY(test_counted_transmit_root, CCountedTransmitRoot);
} // namespace

TEST_F(ScreenEffectsTest, AChainOfControlsThatAnswerAsTheirParentsAsksTheRootOnce)
{
	AddPlayers(1);
	auto *pRoot = static_cast<CCountedTransmitRoot *>(Create("test_counted_transmit_root"));
	// Asked from the top down, each control would walk the whole chain above it.
	std::vector<unsigned short> chain;
	CBaseEntity *pParent = pRoot;
	// Each control hangs from the one before it, so the list runs from the root's direct child
	// down to the deepest control.
	for (int i = 0; i < 48; ++i)
	{
		CBaseEntity *pControl = Create("material_modify_control");
		DispatchSpawn(pControl);
		pControl->SetParent(pParent);
		chain.push_back(static_cast<unsigned short>(pControl->entindex()));
		pParent = pControl;
	}
	CEdictBitVec send;
	CEdictBitVec always;
	CTransmitSelection selection{};
	selection.m_pClientEnt = m_Players[0]->edict();
	// CheckTransmit writes its result into these two bit sets, one bit for each entity index.
	selection.m_pTransmitEdict = &send;
	selection.m_pTransmitAlways = &always;
	auto *pEnts = static_cast<IServerGameEnts *>(CreateInterface(IFACE_NAME_SERVER_ENTITIES, nullptr));
	// The list names only the controls. The root is missing from it on purpose and can be marked
	// only through its children.
	pEnts->CheckTransmit(&selection, chain.data(), static_cast<int>(chain.size()));
	// Without reuse of the parents' answers the root would be asked 48 times, and the walks would
	// add up to 1 + 2 + ... + 48 = 1176 steps.
	EXPECT_EQ(pRoot->m_nAsked, 1);
	for (unsigned short index : chain)
		EXPECT_TRUE(send.IsBitSet(index)) << index;
	EXPECT_TRUE(send.IsBitSet(pRoot->entindex())) << "the parent goes along";
}

TEST_F(ScreenEffectsTest, APointMessageDrawsOnlyWhenNearAndEnabled)
{
	AddPlayers(1);
	auto *pMessage = static_cast<CMessageEntity *>(Create("point_message"));
	pMessage->KeyValue("message", "hello");
	pMessage->KeyValue("radius", "0");
	DispatchSpawn(pMessage);
	pMessage->Activate();
	EXPECT_TRUE(pMessage->m_bEnabled);
	// Puts the message at distance 0 from the eye, which a radius of 0 still includes. One unit
	// higher is already outside.
	pMessage->SetAbsOrigin(m_Players[0]->EyePosition());
	pMessage->Think();
	EXPECT_TRUE(pMessage->m_drawText) << "radius 0: only at the eye itself";
	pMessage->SetAbsOrigin(m_Players[0]->EyePosition() + Vector(0.0f, 0.0f, 1.0f));
	pMessage->Think();
	EXPECT_FALSE(pMessage->m_drawText);
	pMessage->AcceptInput("Disable", nullptr, nullptr, variant_t(), 0);
	EXPECT_FALSE(pMessage->m_bEnabled);
	// No expectation follows: drawing only has to get through a list that holds a disabled
	// message.
	DrawMessageEntities(false);
}
