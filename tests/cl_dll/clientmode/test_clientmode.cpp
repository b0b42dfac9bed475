// The client mode: key routing (the engine's key capture, chat bindings,
// spectator keys, the journal, the weapon), the "QGUIMenu" message, the
// third-person camera's distance and its trace, the game's crosshair rule and its viewport.
#include "support/boundguiservices.h"
#include "support/colourtablescheme.h"
#include "support/fakeengineclient.h"
#include "support/testsupport.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/clientmodeplayer.h"
#include "cl_dll/clientframework/clientmode/clientmodeqdnormal.h"
#include "cl_dll/clientframework/clientmode/hudviewport.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/hud/hudcredits.h"
#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudmanager.h"
#include "game_shared/usermessages.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/viewsetup.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/panelmessagemap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// A local player that spectates in a chosen observer mode, holding a weapon
// that lets every key through.
class CSpectatingPlayer final : public CClientModePlayer
{
public:
	// Set by the tests; the cases below treat 2, 4 and 5 as spectating, while 0 and 1 leave the
	// key to the weapon.
	int m_nObserverMode = 0;
	int m_nWeaponKeys = 0;

	bool HasLocalPlayer() override { return true; }
	int GetObserverMode() override { return m_nObserverMode; }
	bool HasActiveWeapon() override { return true; }
	int WeaponKeyInput(int, int, const char *) override
	{
		// KeyInput returns 1 both when the engine keeps a key and when the weapon lets it through,
		// so this count is what tells the two apart.
		++m_nWeaponKeys;
		return 1;
	}
};

// A journal that takes every key bound to "toggle_journal".
class CTestJournal final : public CHudJournal
{
public:
	int KeyInput(int, int, const char *pszBinding) override
	{
		// 0 means the key was taken and 1 passes it on. The null test comes first because a key
		// may have no binding and a std::string cannot be built from null.
		return pszBinding && std::string(pszBinding) == "toggle_journal" ? 0 : 1;
	}
};

// A scheme manager with one scheme ("Colors/..." paths answer from a table)
// that counts its reloads.
class CCountingSchemes final : public IQGuiSchemeManager, public testsupport::CColourTableScheme
{
public:
	HScheme LoadSchemeFromFile(const char *, const char *) override { return 1; }
	void ReloadSchemes() override { ++m_nReloads; }
	HScheme GetDefaultScheme() override { return 1; }
	HScheme GetScheme(const char *) override { return 1; }
	// Handle 1 is the one that the loading and lookup calls above hand out, so any other handle
	// finds no scheme.
	IQGuiScheme *GetIScheme(HScheme scheme) override { return scheme == 1 ? this : nullptr; }
	HTextureId GetImageTexture(const char *, bool) override { return NO_TEXTURE_ID; }
	int ScaleProportional(int nBaseUnits) override { return nBaseUnits; }
	int UnscaleProportional(int nPixels) override { return nPixels; }

	const char *GetResourceString(const char *pszKeyPath) override
	{
		const auto found = m_Strings.find(pszKeyPath);
		// A path without an entry gives an empty string rather than null. The pointer belongs to
		// the map's string and holds until that entry is changed or removed.
		return found == m_Strings.end() ? "" : found->second.c_str();
	}

	int m_nReloads = 0;
	std::map<std::string, std::string> m_Strings;
};

// The client mode against a recording engine client, with the services it
// held before put back afterwards.
class ClientModeTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_pEngineClient = &m_Engine;
		SetClientModePlayer(&m_Player);
	}
	void TearDown() override
	{
		// The player and the engine client are members of the fixture, so both globals must let go
		// of them before the fixture is destroyed.
		SetClientModePlayer(nullptr);
		g_pEngineClient = m_pOldEngine;
	}

	testsupport::CFakeEngineClient m_Engine;
	CSpectatingPlayer m_Player;
	ClientModeShared m_Mode;
	// The initialiser runs when the fixture is constructed, before SetUp puts the recording client
	// in the global, so this holds the client that was there before the test.
	IQEngineClient *m_pOldEngine = g_pEngineClient;
};

// The engine's capture is asked before the chat, spectator and weapon steps: "say" would otherwise
// return 0, and here it returns 1 with no command run and no key counted by the weapon.
TEST_F(ClientModeTest, KeysCapturedByTheEngineGoToItUntouched)
{
	m_Engine.m_bKeyCaptured = true;
	m_Player.m_nObserverMode = 3;
	for (const char *pszBinding : {"say", "+jump", "+attack", static_cast<const char *>(nullptr)})
		EXPECT_EQ(m_Mode.KeyInput(1, 32, pszBinding), 1) << (pszBinding ? pszBinding : "(none)");
	EXPECT_TRUE(m_Engine.m_Commands.empty());
	EXPECT_EQ(m_Player.m_nWeaponKeys, 0);
}

// Both the press and the release return 0, so neither half of a chat key reaches the weapon.
TEST_F(ClientModeTest, ChatBindingsAreSwallowedGoingDownAndUp)
{
	for (const char *pszBinding : {"say", "messagemode", "say_team", "messagemode2"})
	{
		EXPECT_EQ(m_Mode.KeyInput(1, 89, pszBinding), 0) << pszBinding;
		EXPECT_EQ(m_Mode.KeyInput(0, 89, pszBinding), 0) << pszBinding;
	}
	// Only exact bindings are chat.
	EXPECT_EQ(m_Mode.KeyInput(1, 89, "say_loud"), 1);
	// The single count belongs to "say_loud"; the eight chat calls before it added nothing.
	EXPECT_EQ(m_Player.m_nWeaponKeys, 1);
}

TEST_F(ClientModeTest, SpectatorKeysRunTheSpectatorCommands)
{
	struct Case
	{
		int m_nObserverMode;
		int m_bDown;
		const char *m_pszBinding;
		const char *m_pszCommand; // null: nothing runs
		int m_nResult;
	};
	// Each row gives the observer mode, the key's direction, its binding, the command expected and
	// the result. A result of 0 goes with a command that ran, and 1 with a key passed on to the
	// weapon.
	const Case cases[] = {
		{2, 1, "+jump", "spec_mode", 0},
		{5, 1, "+attack", "spec_next", 0},
		{4, 1, "+attack2", "spec_prev", 0},
		// Not spectating: the weapon gets the key.
		{1, 1, "+jump", nullptr, 1},
		{0, 1, "+attack", nullptr, 1},
		// Keys going up and other bindings pass on.
		{2, 0, "+jump", nullptr, 1},
		{2, 1, "+forward", nullptr, 1},
	};
	for (const Case &c : cases)
	{
		// The engine client adds to this list with each command, so a row must start from an empty
		// one to be compared exactly.
		m_Engine.m_Commands.clear();
		m_Player.m_nObserverMode = c.m_nObserverMode;
		EXPECT_EQ(m_Mode.KeyInput(c.m_bDown, 32, c.m_pszBinding), c.m_nResult) << c.m_pszBinding;
		// A null command becomes an empty list, so such a row also proves that nothing ran.
		const std::vector<std::string> expected =
			c.m_pszCommand ? std::vector<std::string>{c.m_pszCommand} : std::vector<std::string>{};
		EXPECT_EQ(m_Engine.m_Commands, expected) << c.m_pszBinding << " in observer mode " << c.m_nObserverMode;
	}
}

TEST_F(ClientModeTest, TheJournalTakesItsKeyBeforeTheWeapon)
{
	CTestJournal journal;
	// The journal is in the HUD while Init runs and is taken out right after it. Init is therefore
	// where the mode finds it, and the keys below reach it through what the mode kept. Taking it
	// out also leaves no pointer to this local object in the global HUD.
	gHUD.AddHudElement(&journal);
	m_Mode.Init();
	gHUD.RemoveHudElement(&journal);
	// Mode 1 does not count as spectating, so "+jump" below goes on to the weapon instead of
	// running a spectator command.
	m_Player.m_nObserverMode = 1;

	EXPECT_EQ(m_Mode.KeyInput(1, 74, "toggle_journal"), 0);
	// When the journal takes its key, the mode also runs "escape" on the engine; the weapon does
	// not see the key.
	EXPECT_EQ(m_Engine.m_Commands, std::vector<std::string>{"escape"});
	EXPECT_EQ(m_Player.m_nWeaponKeys, 0);

	EXPECT_EQ(m_Mode.KeyInput(1, 32, "+jump"), 1);
	EXPECT_EQ(m_Player.m_nWeaponKeys, 1);
	// Shut down while the journal still exists, since the mode was initialised with it.
	m_Mode.Shutdown();
}

TEST_F(ClientModeTest, WithoutALocalPlayerEveryOtherKeyGoesToTheEngine)
{
	// Replaces the player set by SetUp. With none to ask for an observer mode or a weapon, the key
	// must still come back as 1.
	SetClientModePlayer(nullptr);
	EXPECT_EQ(m_Mode.KeyInput(1, 32, "+jump"), 1);
	EXPECT_TRUE(m_Engine.m_Commands.empty());
}

// A console that answers the third-person camera's variables.
class CCameraConsole final : public IQEngineCvar
{
public:
	void RegisterConCommandBase(ConCommandBase *) override {}
	const char *GetHeldValue(const char *) const override { return nullptr; }
	ConVar *FindVar(const char *pszName) const override
	{
		auto it = m_Vars.find(pszName);
		// A name the test did not list gives null, so the map decides which variables the code
		// under test can find.
		return it == m_Vars.end() ? nullptr : it->second;
	}
	std::map<std::string, ConVar *> m_Vars;
};

TEST_F(ClientModeTest, TheThirdPersonDistanceApproachesTheIdealAndKeepsItsMinimum)
{
	// The input code's own variables, answered by name.
	ConVar &idealdist = *static_cast<ConVar *>(ConCommandBase::FindCommand("cam_idealdist"));
	ConVar &mindistance = *static_cast<ConVar *>(ConCommandBase::FindCommand("c_mindistance"));
	idealdist.SetValue(100.0f);
	mindistance.SetValue(50.0f);
	CCameraConsole console;
	console.m_Vars = {{"cam_idealdist", &idealdist}, {"c_mindistance", &mindistance}};
	CSharedFrameState globals;
	globals.m_flFrameTime = 0.1f;
	IQEngineCvar *pOldCvar = g_pCVar;
	CSharedFrameState *pOldGlobals = g_pFrameState;
	g_pCVar = &console;
	g_pFrameState = &globals;
	// The camera starts 200 units out, which is the first value in the run worked out below.
	ClientInput().CameraToThirdPerson();

	// Half of the way each frame at 0.1 s: 200 → 150 → 125.
	for (float flExpected : {150.0f, 125.0f})
	{
		// A new view each frame starts at the world origin, so the length of its origin after the
		// call is the distance the camera was moved back. An old view would carry the offset of
		// the frame before.
		ViewSetup setup;
		m_Mode.OverrideView(&setup);
		EXPECT_FLOAT_EQ(m_Mode.GetCameraDistance(), flExpected);
		EXPECT_FLOAT_EQ(setup.origin.Length(), flExpected);
	}
	// An ideal below the minimum stops at the minimum.
	idealdist.SetValue(0.0f);
	// Halfway from 125 to 0 is 62.5, and the next half step would give 31.25, which is held at 50.
	// Four frames are therefore enough to reach the minimum and to show that the distance stays
	// there.
	for (int i = 0; i < 4; ++i)
	{
		ViewSetup setup;
		m_Mode.OverrideView(&setup);
		EXPECT_GE(m_Mode.GetCameraDistance(), 50.0f);
	}
	EXPECT_FLOAT_EQ(m_Mode.GetCameraDistance(), 50.0f);

	// The camera mode, the two variables and the two globals outlive this test. They are put back
	// here because the console and the frame state are locals that end with it.
	ClientInput().CameraToFirstPerson();
	idealdist.SetValue(idealdist.GetDefault());
	mindistance.SetValue(mindistance.GetDefault());
	g_pCVar = pOldCvar;
	g_pFrameState = pOldGlobals;
}

// A trace service whose only entity is a body around the eye: a trace that may
// hit it starts inside it and stops at once.
class CBodyAroundTheEye final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *pFilter,
				  traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		pTrace->m_vecStartPos = ray.m_vecStart + ray.m_vecStartOffset;
		// Without a filter everything is hit. With one, the filter decides from the entity and the
		// contents mask, which is the decision this test is about.
		const bool bHit = !pFilter || pFilter->ShouldHitEntity(static_cast<IClientUnknown *>(m_pBody), contentsMask);
		pTrace->m_flFraction = bHit ? 0.0f : 1.0f;
		pTrace->m_bStartSolid = bHit;
		// A hit has fraction 0 and ends where it starts, inside the body; a miss has fraction 1
		// and ends at the full length of the ray.
		pTrace->m_vecEndPos = pTrace->m_vecStartPos + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	C_BaseEntity *m_pBody = nullptr;
};

TEST_F(ClientModeTest, TheThirdPersonCameraPassesOverTheBodyAroundTheEye)
{
	ConVar &idealdist = *static_cast<ConVar *>(ConCommandBase::FindCommand("cam_idealdist"));
	CCameraConsole console;
	console.m_Vars = {{"cam_idealdist", &idealdist}};
	CSharedFrameState globals;
	// With no time passing, the distance does not move towards the ideal, so any value other than
	// 200 would come from the trace.
	globals.m_flFrameTime = 0.0f;
	C_BaseEntity body;
	// The body is made solid so that the camera does not pass merely because there is nothing
	// solid to hit.
	body.SetSolid(SOLIDTYPE_BOX);
	CBodyAroundTheEye trace;
	trace.m_pBody = &body;
	IQEngineCvar *pOldCvar = g_pCVar;
	CSharedFrameState *pOldGlobals = g_pFrameState;
	IEngineTraceClient *pOldTrace = g_pEngineTrace;
	g_pCVar = &console;
	g_pFrameState = &globals;
	g_pEngineTrace = &trace;
	ClientInput().CameraToThirdPerson();

	// The camera's mask has no creature bit: a studio body does not stop it, so
	// the camera stays at its starting distance behind the eye.
	ViewSetup setup;
	// The eye is away from the world origin, so the check below has to measure the camera's offset
	// from the eye and not the length of its position.
	setup.origin = Vector(10.0f, 20.0f, 64.0f);
	m_Mode.OverrideView(&setup);
	EXPECT_FLOAT_EQ(m_Mode.GetCameraDistance(), 200.0f);
	EXPECT_FLOAT_EQ((setup.origin - Vector(10.0f, 20.0f, 64.0f)).Length(), 200.0f);

	ClientInput().CameraToFirstPerson();
	// The three services point at locals of this test and must be put back before it returns.
	g_pCVar = pOldCvar;
	g_pFrameState = pOldGlobals;
	g_pEngineTrace = pOldTrace;
}

// A viewport panel that records what it is given.
class CRecordingPanel final : public IViewPortPanel
{
public:
	const char *GetName() override { return "team"; }
	void SetData(KeyValues *pData) override
	{
		++m_nSetData;
		// Names and values are copied into strings, so the tests can read them without relying on
		// pData outliving the call.
		for (KeyValues *pKey = pData->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
			m_Data[pKey->GetName()] = pKey->GetString();
	}
	void Reset() override {}
	void Update() override {}
	bool NeedsUpdate() override { return false; }
	bool HasInputElements() override { return false; }
	void ShowPanel(bool bShow) override { m_Shown.push_back(bShow); }
	HPanel GetPanelHandle() override { return 0; }
	// The last ShowPanel call decides, and a panel that was not yet shown or hidden counts as
	// hidden.
	bool IsVisible() override { return !m_Shown.empty() && m_Shown.back(); }
	void SetParent(HPanel) override {}

	int m_nSetData = 0;
	std::map<std::string, std::string> m_Data;
	std::vector<bool> m_Shown;
};

class QGUIMenuTest : public ::testing::Test
{
protected:
	void SetUp() override { m_Viewport.AddNewPanel(&m_Panel); }

	// A "QGUIMenu" message: panel name, show flag, then its pairs; the count
	// written may claim more pairs than follow.
	void Dispatch(const char *pszPanel, bool bShow, int count, const std::vector<std::string> &pairs)
	{
		unsigned char data[512];
		CBitWriter writer(data, sizeof(data));
		writer.WriteString(pszPanel);
		writer.WriteUInt8(bShow ? 1 : 0);
		// The count is in pairs, and each pair is two strings: a count of 2 goes with four entries
		// in the list.
		writer.WriteUInt8(count);
		for (const std::string &text : pairs)
			writer.WriteString(text.c_str());
		// The reader ends at the last byte written. A message that claims more pairs than it holds
		// runs out there instead of reading on into the unset rest of the buffer.
		CBitReader reader(data, writer.GetNumBytesWritten());
		ClientModeShared::MsgFunc_QGUIMenu(reader);
	}

	// Declared before the viewport, so it is destroyed after it; the viewport is given a pointer
	// to this panel in SetUp.
	CRecordingPanel m_Panel;
	CHudViewport m_Viewport;
};

TEST_F(QGUIMenuTest, ACountOfZeroShowsOrHidesWithoutData)
{
	Dispatch("team", true, 0, {});
	Dispatch("team", false, 0, {});
	// Panel names are exact: another case names another panel.
	Dispatch("TEAM", true, 0, {});
	// Two entries for three messages: the one for "TEAM" left no trace on this panel.
	EXPECT_EQ(m_Panel.m_Shown, (std::vector<bool>{true, false}));
	EXPECT_EQ(m_Panel.m_nSetData, 0);
}

TEST_F(QGUIMenuTest, PairsReachThePanelAsItsData)
{
	Dispatch("team", true, 2, {"title", "Pick a side", "cmd", "jointeam"});
	// Both pairs arrive together in one call, not in one call for each pair.
	EXPECT_EQ(m_Panel.m_nSetData, 1);
	EXPECT_EQ(m_Panel.m_Data["title"], "Pick a side");
	EXPECT_EQ(m_Panel.m_Data["cmd"], "jointeam");
	EXPECT_EQ(m_Panel.m_Shown, std::vector<bool>{true});
}

TEST_F(QGUIMenuTest, AnUnknownPanelOrATruncatedMessageChangesNothing)
{
	Dispatch("scores", true, 1, {"a", "b"});
	// Three pairs need six strings and two follow. The pair that could be read is not handed over
	// and the panel is not shown, so a message takes effect as a whole or not at all.
	Dispatch("team", true, 3, {"a", "b"});
	// Cut before its count: no pairs were read and none are freed.
	unsigned char data[64];
	CBitWriter writer(data, sizeof(data));
	writer.WriteString("team");
	writer.WriteUInt8(1);
	CBitReader reader(data, writer.GetNumBytesWritten());
	ClientModeShared::MsgFunc_QGUIMenu(reader);
	EXPECT_TRUE(m_Panel.m_Shown.empty());
	EXPECT_EQ(m_Panel.m_nSetData, 0);
}

TEST_F(ClientModeTest, ReloadingTheSchemeReadsTheSchemeFilesAgain)
{
	CCountingSchemes schemes;
	// The object has two bases; converting to the interface's own pointer type first picks the
	// scheme manager part of it.
	IQGuiSchemeManager *pSchemes = &schemes;
	testsupport::CBoundGuiServices bound({{QGUI_SCHEME_INTERFACE_VERSION, pSchemes}});
	m_Mode.ReloadScheme();
	EXPECT_EQ(schemes.m_nReloads, 1);
}

TEST(HudViewportTest, TheHudTakesItsColoursFromTheViewportsScheme)
{
	CCountingSchemes schemes;
	schemes.m_Colors = {{"Normal", Color(1, 2, 3, 4)}, {"Caution", Color(5, 6, 7, 8)}};
	IQGuiSchemeManager *pSchemes = &schemes;
	testsupport::CBoundGuiServices bound({{QGUI_SCHEME_INTERFACE_VERSION, pSchemes}});
	// The HUD is global, so it is first set to its default colours. "Yellowish" is missing from
	// the scheme and must still have that default at the end.
	gHUD.InitColors(nullptr);
	CHudViewport viewport;
	viewport.Start(nullptr, nullptr);
	// Start alone is not relied on to apply the scheme; this call carries out the pending change
	// that hands the colours to the HUD.
	viewport.ApplySchemeSettingsIfNeeded();
	EXPECT_EQ(gHUD.m_clrNormal, Color(1, 2, 3, 4)) << "the viewport's scheme gives the HUD its colours";
	EXPECT_EQ(gHUD.m_clrCaution, Color(5, 6, 7, 8));
	EXPECT_EQ(gHUD.m_clrYellowish, Color(255, 160, 0, 255)) << "a colour the scheme lacks keeps its default";
	// Puts the defaults back, since the HUD would otherwise keep this test's colours for later
	// ones.
	gHUD.InitColors(nullptr);
	EXPECT_EQ(gHUD.m_clrNormal, Color(255, 208, 64, 255));
}

TEST(ClientModeQDNormalTest, TheGameHasOneModeWhoseCrosshairGivesWayToTheCredits)
{
	ClientModeQDNormal *pMode = GetClientModeQDNormal();
	// Both accessors must lead to the same object on each call, so that state set through one is
	// seen through the other.
	EXPECT_EQ(pMode, GetClientModeQDNormal());
	EXPECT_EQ(GetClientModeNormal(), pMode);
	ASSERT_NE(pMode->GetViewport(), nullptr);
	EXPECT_STREQ(pMode->GetViewport()->GetName(), "CBaseViewport");

	SetCreditsShowing(true);
	EXPECT_FALSE(pMode->ShouldDrawCrosshair());
	// The flag lives outside the mode. Clearing it second tests the other answer and also leaves
	// it off for later tests.
	SetCreditsShowing(false);
	EXPECT_TRUE(pMode->ShouldDrawCrosshair());
}

TEST(HudViewportTest, HasNoDefaultPanelsAndRegistersItsClassOnce)
{
	CHudViewport first;
	first.Start(nullptr, nullptr);
	EXPECT_EQ(first.GetPanelCount(), 0);
	EXPECT_EQ(first.FindPanelByName("specmenu"), nullptr);

	CHudViewport second;
	EXPECT_STREQ(second.GetClassName(), "CHudViewport");
	// Two instances share one message map, so constructing the second must not build another. The
	// checks below follow the message and animation maps to those of the base class, which is how
	// inherited entries are found.
	EXPECT_EQ(second.GetMessageMap(), first.GetMessageMap());
	EXPECT_EQ(qgui::FindOrAddPanelMessageMap("CHudViewport")->m_pBaseMap,
			  qgui::FindOrAddPanelMessageMap("CBaseViewport"));
	EXPECT_EQ(qgui::FindOrAddPanelAnimationMap("CHudViewport")->m_pBaseMap,
			  qgui::FindOrAddPanelAnimationMap("CBaseViewport"));
}
} // namespace
