// The viewport framework: the default panels and the registry, the one active
// panel and the one it displaced, "all" and "active", demo playback, the new
// map, the game-event listener, the background, the parent the panels follow,
// the per-frame think and the console entries.
#include "cl_dll/viewport/viewportfixture.h"

#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/viewport/backgroundpanel.h"
#include "cl_dll/viewport/viewportcommands.h"
#include "interfaces/iqguipanel.h"
#include "qgui2/controls/animationcontroller.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace viewporttest
{
using Log_t = std::vector<std::string>;

TEST_F(ViewportTest, StartMakesTheFiveDefaultPanelsInOrderUnderTheViewportAndAHiddenBackground)
{
	CPanelMakingViewport viewport;
	// The cast gives the address of the IViewPort base, which is what the global holds and which
	// need not equal the address of the whole object.
	EXPECT_EQ(g_pViewport, static_cast<IViewPort *>(&viewport));
	// Construction only publishes the viewport; the panels and the background exist from Start()
	// on.
	EXPECT_FALSE(viewport.IsStarted());
	EXPECT_EQ(viewport.GetBackGroundPanel(), nullptr);
	viewport.Start(nullptr, nullptr);
	EXPECT_TRUE(viewport.IsStarted());
	EXPECT_EQ(viewport.m_Requested, (Log_t{"scores", "info", "specgui", "specmenu", "nav_progress"}));
	ASSERT_EQ(viewport.GetPanelCount(), 5);
	// Registration follows the order of the requests, so one index serves both lists. The viewport
	// has no parent yet, so the panels hang under the viewport itself; once it gets one, they move
	// there.
	for (int i = 0; i < 5; ++i)
	{
		IViewPortPanel *pPanel = viewport.GetRegisteredPanel(i);
		EXPECT_EQ(pPanel->GetName(), viewport.m_Requested[static_cast<std::size_t>(i)]);
		EXPECT_EQ(GuiPanels().GetParent(pPanel->GetPanelHandle()), viewport.GetPanelHandle());
	}
	CBaseViewport::CBackGroundPanel *pBackGround = viewport.GetBackGroundPanel();
	ASSERT_NE(pBackGround, nullptr);
	EXPECT_STREQ(pBackGround->GetName(), "ViewPortBackGround");
	EXPECT_FALSE(pBackGround->IsVisible());
	// The negative depth keeps the background behind panels at the default depth of 0.
	EXPECT_EQ(pBackGround->GetZPos(), -20);
	EXPECT_EQ(pBackGround->FindPanelAt(10, 10, true), 0u) << "the backdrop never takes the mouse";
	viewport.ShowBackGround(true);
	EXPECT_TRUE(pBackGround->IsVisible());
	EXPECT_EQ(viewport.GetActivePanel(), nullptr);
	EXPECT_TRUE(viewport.IsNoPanelActive());
}

TEST_F(ViewportTest, AddNewPanelRefusesNullAndANameHeldButNamesAreCaseSensitive)
{
	SetDeveloperLevel(1);
	CPanelMakingViewport viewport;
	viewport.Start(nullptr, nullptr);
	Log_t log;
	auto *pSecondInfo = new CLoggingViewportPanel("info", true, &log);
	auto *pOtherCase = new CLoggingViewportPanel("Info", true, &log);
	// The capture begins after Start(), so the expected text holds only what the three
	// AddNewPanel() calls print.
	testsupport::CSpewCapture spew;
	EXPECT_FALSE(viewport.AddNewPanel(nullptr));
	EXPECT_FALSE(viewport.AddNewPanel(pSecondInfo));
	EXPECT_TRUE(viewport.AddNewPanel(pOtherCase));
	EXPECT_EQ(spew.Text(), "CBaseViewport::AddNewPanel: NULL panel.\n"
						   "CBaseViewport::AddNewPanel: panel with name 'info' already exists.\n");
	EXPECT_EQ(viewport.GetPanelCount(), 6);
	EXPECT_EQ(viewport.FindPanelByName("Info"), pOtherCase);
	EXPECT_NE(viewport.FindPanelByName("info"), pOtherCase);
	EXPECT_EQ(viewport.FindPanelByName("INFO"), nullptr);
	// A refused panel stays with the caller, so the test deletes it. The accepted "Info" belongs
	// to the viewport and must not be deleted here.
	delete pSecondInfo;
}

TEST_F(ViewportTest, ScoresShownOverInfoDisplaceItAndHidingScoresBringsInfoBack)
{
	CPanelMakingViewport viewport;
	viewport.Start(nullptr, nullptr);
	CLoggingViewportPanel *pInfo = viewport.Panel("info");
	CLoggingViewportPanel *pScores = viewport.Panel("scores");
	viewport.ShowPanel("info", true);
	EXPECT_EQ(viewport.GetActivePanel(), pInfo);
	// Drops the entries from showing "info", so the next comparison covers a single ShowPanel()
	// call.
	viewport.m_Log.clear();

	viewport.ShowPanel("scores", true);
	EXPECT_EQ(viewport.GetActivePanel(), pScores);
	EXPECT_EQ(viewport.GetLastActivePanel(), pInfo);
	EXPECT_FALSE(pInfo->IsVisible());
	EXPECT_TRUE(pScores->IsVisible());
	// The displaced panel is hidden first; then every visible panel updates.
	EXPECT_EQ(viewport.m_Log, (Log_t{"info hide", "scores show", "scores update"}));
	viewport.m_Log.clear();

	// Hiding the active panel makes the remembered one active again and clears the memory. The log
	// shows the order: "info" is shown before "scores" is hidden, and only then do the visible
	// panels update.
	viewport.ShowPanel("scores", false);
	EXPECT_EQ(viewport.GetActivePanel(), pInfo);
	EXPECT_EQ(viewport.GetLastActivePanel(), nullptr);
	EXPECT_TRUE(pInfo->IsVisible());
	EXPECT_FALSE(pScores->IsVisible());
	EXPECT_EQ(viewport.m_Log, (Log_t{"info show", "scores hide", "info update"}));
}

// Some rows depend on what must not change. With "+info", "+scores", "+scores" the second
// "+scores" finds its panel already active, so the remembered panel stays "info" and does not
// become "scores". With "-specgui" a panel that was never shown is hidden, and that alone is
// enough to bring "info" back over "scores".
TEST_F(ViewportTest, ActiveAndLastActiveFollowTheRules)
{
	// Each row: the requests in order ("+name" shows, "-name" hides), then the active and last-active panels.
	const struct
	{
		const char *m_pszWhat;
		std::vector<std::string> m_Requests;
		const char *m_pszActive;
		const char *m_pszLastActive;
	} rows[] = {
		{"an input panel becomes active", {"+scores"}, "scores", nullptr},
		{"a panel without input leaves the active one", {"+info", "+specgui"}, "info", nullptr},
		{"showing the active panel again displaces nothing", {"+info", "+info"}, "info", nullptr},
		{"hiding any panel brings the remembered one back", {"+info", "+scores", "-specgui"}, "info", nullptr},
		{"hiding the active panel without a remembered one", {"+info", "-info"}, nullptr, nullptr},
		{"a third input panel remembers the second", {"+info", "+scores", "+scores"}, "scores", "info"},
		{"a name no panel has changes nothing", {"+info", "+nosuch", "-nosuch"}, "info", nullptr},
	};
	for (const auto &row : rows)
	{
		// A new viewport for each row, so no active or remembered panel carries over from the row
		// before.
		CPanelMakingViewport viewport;
		viewport.Start(nullptr, nullptr);
		// The first character is the direction and the rest is the panel's name: "+info" becomes
		// ShowPanel("info", true).
		for (const std::string &request : row.m_Requests)
			viewport.ShowPanel(request.substr(1).c_str(), request[0] == '+');
		// A null name in the row means that no panel is expected, so it is compared as a null
		// pointer and not looked up.
		const IViewPortPanel *pActive = row.m_pszActive ? viewport.FindPanelByName(row.m_pszActive) : nullptr;
		const IViewPortPanel *pLast = row.m_pszLastActive ? viewport.FindPanelByName(row.m_pszLastActive) : nullptr;
		EXPECT_EQ(viewport.GetActivePanel(), pActive) << row.m_pszWhat;
		EXPECT_EQ(viewport.GetLastActivePanel(), pLast) << row.m_pszWhat;
		if (pActive)
		{
			// Being active is only the viewport's record; this checks that the panel is really on
			// screen as well.
			EXPECT_TRUE(viewport.Panel(row.m_pszActive)->IsVisible()) << row.m_pszWhat;
		}
	}
}

TEST_F(ViewportTest, AllAndActiveAddressEveryPanelAndTheActiveOne)
{
	CPanelMakingViewport viewport;
	viewport.Start(nullptr, nullptr);
	viewport.ShowPanel("specgui", true);
	viewport.ShowPanel("info", true);
	// "active" stands for "info" here: "specgui" takes no input, so showing it first never made it
	// active.
	viewport.ShowPanel("active", false);
	EXPECT_FALSE(viewport.Panel("info")->IsVisible());
	EXPECT_TRUE(viewport.Panel("specgui")->IsVisible()) << "only the active panel is hidden";
	// No panel is active any more, so this request has nothing to address and must pass without
	// harm.
	viewport.ShowPanel("active", false);

	// Each through the rules: "info", shown after "scores", displaces it.
	viewport.ShowPanel("all", true);
	// The panels are shown in registry order, "scores" first and "info" second. "info" displaces
	// "scores", and the remaining three take no input, so "scores" is the one panel left hidden.
	for (int i = 0; i < viewport.GetPanelCount(); ++i)
	{
		const bool bScores = std::strcmp(viewport.GetRegisteredPanel(i)->GetName(), "scores") == 0;
		EXPECT_EQ(viewport.GetRegisteredPanel(i)->IsVisible(), !bScores) << viewport.GetRegisteredPanel(i)->GetName();
	}
	EXPECT_EQ(viewport.GetActivePanel(), viewport.FindPanelByName("info"));
	EXPECT_EQ(viewport.GetLastActivePanel(), viewport.FindPanelByName("scores"));
	// Hiding a panel can bring the remembered one back, and "scores" is remembered at this point.
	// The loop checks that no panel is left showing that way.
	viewport.ShowPanel("all", false);
	for (int i = 0; i < viewport.GetPanelCount(); ++i)
		EXPECT_FALSE(viewport.GetRegisteredPanel(i)->IsVisible()) << viewport.GetRegisteredPanel(i)->GetName();
}

// "scores" takes input and "specgui" does not, so each row asks for one panel of either kind. A
// demo alone blocks the first; the relay flag lifts the block again.
TEST_F(ViewportTest, DuringDemoPlaybackInputPanelsAreNotShownUnlessWatchedAsRelayTV)
{
	const struct
	{
		bool m_bDemo;
		bool m_bRelayTV;
		bool m_bShown;
	} rows[] = {{false, false, true}, {true, false, false}, {true, true, true}};
	for (const auto &row : rows)
	{
		// The engine's state is set before the viewport exists, so both requests below are made
		// under this row's conditions.
		m_Engine.m_bPlayingDemo = row.m_bDemo;
		m_Engine.m_bWatchingRelayTV = row.m_bRelayTV;
		CPanelMakingViewport viewport;
		viewport.Start(nullptr, nullptr);
		viewport.ShowPanel("scores", true);
		viewport.ShowPanel("specgui", true);
		EXPECT_EQ(viewport.Panel("scores")->IsVisible(), row.m_bShown) << row.m_bDemo << row.m_bRelayTV;
		EXPECT_EQ(viewport.GetActivePanel() != nullptr, row.m_bShown);
		EXPECT_TRUE(viewport.Panel("specgui")->IsVisible()) << "a panel without input is always shown";
	}
}

TEST_F(ViewportTest, AnActivePanelThatHidItselfGivesWayToTheRememberedOneAtTheNextThink)
{
	CPanelMakingViewport viewport;
	viewport.Start(nullptr, nullptr);
	viewport.ShowPanel("info", true);
	viewport.ShowPanel("scores", true);
	// Called on the panel itself, so the viewport is not told. It keeps "scores" as its active
	// panel until OnThink() finds it invisible.
	viewport.Panel("scores")->ShowPanel(false);
	EXPECT_EQ(viewport.GetActivePanel(), viewport.Panel("scores"));
	viewport.OnThink();
	EXPECT_EQ(viewport.GetActivePanel(), viewport.Panel("info"));
	EXPECT_TRUE(viewport.Panel("info")->IsVisible());

	// Without a remembered panel there is no active one after it hides itself.
	CPanelMakingViewport alone;
	alone.Start(nullptr, nullptr);
	alone.ShowPanel("info", true);
	alone.Panel("info")->ShowPanel(false);
	alone.OnThink();
	EXPECT_EQ(alone.GetActivePanel(), nullptr);
}

TEST_F(ViewportTest, TheThinkUpdatesVisiblePanelsThatAskForItAndSetsTheScriptAutoReload)
{
	CPanelMakingViewport viewport;
	viewport.Start(nullptr, nullptr);
	// Three panels cover the cases: "specgui" asks for updates and is shown, "specmenu" asks but
	// stays hidden, and "nav_progress" is shown but does not ask. Only the first may be updated.
	viewport.Panel("specgui")->m_bNeedsUpdate = true;
	viewport.Panel("specmenu")->m_bNeedsUpdate = true;
	viewport.ShowPanel("specgui", true);
	viewport.ShowPanel("nav_progress", true);
	// Showing a panel through the viewport updates it too, so those entries are dropped before the
	// think is measured.
	viewport.m_Log.clear();
	viewport.OnThink();
	EXPECT_EQ(viewport.m_Log, Log_t{"specgui update"}) << "visible and asking, not hidden or not asking";

	WriteGameFile("scripts/HudAnimations.txt", "event First { }\n");
	viewport.ReloadScheme(nullptr);
	hud_autoreloadscript.SetValue("1");
	// The think hands the variable's value to the animation controller. The controller keeps that
	// setting after the variable goes back to 0, until the next think, which is why "Second" is
	// still found below.
	viewport.OnThink();
	hud_autoreloadscript.SetValue("0");
	// An auto-reloading controller reads the script again when a sequence starts.
	WriteGameFile("scripts/HudAnimations.txt", "event Second { }\n");
	EXPECT_TRUE(viewport.GetAnimationController()->StartAnimationSequence("Second"));
	// This think passes on the 0, so the controller no longer reads the file at a sequence start
	// and does not know "Third".
	viewport.OnThink();
	WriteGameFile("scripts/HudAnimations.txt", "event Third { }\n");
	EXPECT_FALSE(viewport.GetAnimationController()->StartAnimationSequence("Third"));
}

// A viewport panel that wants updates while shown and, when updated, has the viewport delete every panel, itself too.
class CRegistryEmptyingPanel final : public qgui::Panel, public IViewPortPanel
{
public:
	// The panel is made without a parent, as the viewport places it on registration. The counter
	// belongs to the test, so it can still be read after the panel is deleted.
	CRegistryEmptyingPanel(CBaseViewport *pViewport, int *pUpdates)
		: qgui::Panel(nullptr, "emptying"), m_pViewport(pViewport), m_pUpdates(pUpdates)
	{
	}

	using qgui::Panel::SetParent;
	const char *GetName() override { return "emptying"; }
	void SetData(KeyValues *) override {}
	void Reset() override {}
	void Update() override
	{
		// Counted first, because the next call deletes this object; no member may be touched after
		// it.
		++*m_pUpdates;
		// This panel is gone afterwards.
		m_pViewport->RemoveAllPanels();
	}
	// Without this the think would pass the panel over and Update() would not run.
	bool NeedsUpdate() override { return true; }
	bool HasInputElements() override { return false; }
	void ShowPanel(bool bShow) override { SetVisible(bShow); }
	// Both bases declare this function and IsVisible(), so each override sends the interface's
	// call on to the qgui panel.
	HPanel GetPanelHandle() override { return qgui::Panel::GetPanelHandle(); }
	bool IsVisible() override { return qgui::Panel::IsVisible(); }
	// This override would hide the other SetParent() overloads of qgui::Panel; the
	// using-declaration above keeps them callable.
	void SetParent(HPanel parent) override { SetParentHandle(parent); }

private:
	CBaseViewport *m_pViewport;
	int *m_pUpdates;
};

TEST_F(ViewportTest, AThinkWhosePanelUpdateEmptiesTheRegistryStopsThere)
{
	CBaseViewport viewport;
	viewport.Start(nullptr, nullptr);
	int nUpdates = 0;
	Log_t log;
	// Registered before "after", so the think reaches it first and the registry is emptied while a
	// panel that also wants an update is still to come.
	auto *pEmptying = new CRegistryEmptyingPanel(&viewport, &nUpdates);
	auto *pAfter = new CLoggingViewportPanel("after", false, &log);
	pAfter->m_bNeedsUpdate = true;
	ASSERT_TRUE(viewport.AddNewPanel(pEmptying));
	ASSERT_TRUE(viewport.AddNewPanel(pAfter));
	// Shown by themselves: the viewport's own showing would update them at once.
	pEmptying->ShowPanel(true);
	pAfter->ShowPanel(true);
	// Drops what showing "after" logged, so any entry found later comes from the think.
	log.clear();
	viewport.OnThink();
	// Both panels are deleted by now, so the test looks only at its own counter and log and not at
	// the pointers.
	EXPECT_EQ(nUpdates, 1);
	EXPECT_EQ(viewport.GetPanelCount(), 0);
	EXPECT_TRUE(log.empty()) << "the panel after it went with the registry";
	// A further think must cope with an empty registry.
	viewport.OnThink();
}

TEST_F(ViewportTest, WithoutTheAnimationScriptAReloadStillStopsWhatRunsAndForgetsTheOldEvents)
{
	const std::filesystem::path script = m_Files.GameDir() / "scripts/HudAnimations.txt";
	WriteGameFile("scripts/HudAnimations.txt", "event First { }\n");
	CPanelMakingViewport viewport;
	viewport.Start(nullptr, nullptr);
	qgui::AnimationController *pController = viewport.GetAnimationController();
	qgui::Panel *pPanel = viewport.Panel("specgui");
	// Sets the controller's clock to 1 second before the fade begins, so its progress can be
	// worked out from the later time.
	pController->UpdateAnimations(1.0f);
	// Fades alpha to 0 over 10 seconds with no delay. At time 6 a running fade would be half done,
	// 5 of 10 seconds, with alpha near 127; the 255 checked below shows that the reload stopped
	// it.
	pController->RunAnimationCommand(pPanel, "alpha", 0.0f, 0.0f, 10.0f, qgui::INTERPOLATOR_LINEAR);
	// With the file gone the reload has nothing to read, yet it must still cancel the fade and
	// drop the event "First".
	std::filesystem::remove(script);
	{
		testsupport::CSpewCapture spew;
		viewport.ReloadScheme(nullptr);
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "Couldn't find script file scripts/HudAnimations.txt\n"), 1);
	}
	pController->UpdateAnimations(6.0f);
	EXPECT_EQ(pPanel->GetAlpha(), 255) << "the fade was cancelled";
	EXPECT_FALSE(pController->StartAnimationSequence("First")) << "the old script's events are gone";

	// The script is read again once it appears when told to reload.
	WriteGameFile("scripts/HudAnimations.txt", "event Second { }\n");
	hud_autoreloadscript.SetValue("1");
	viewport.OnThink();
	hud_autoreloadscript.SetValue("0");
	EXPECT_TRUE(pController->StartAnimationSequence("Second"));
	// The variable is 0 again, so this think switches the controller's auto-reload off.
	viewport.OnThink();
}

TEST_F(ViewportTest, ANewMapHidesEveryPanelAndTheListenerGoesWithTheViewport)
{
	// Declared outside the block, so it outlives the viewport and can record the listener's
	// removal.
	CRecordingGameEvents events;
	{
		CPanelMakingViewport viewport;
		viewport.Start(nullptr, &events);
		EXPECT_EQ(viewport.GetGameEventManager(), &events);
		EXPECT_EQ(events.m_Log, Log_t{"add client"});
		viewport.ShowPanel("info", true);
		viewport.ShowPanel("specgui", true);
		// The listener has to tell events apart by name: this one reaches it as well but must
		// leave both panels showing.
		events.FireEventClientSide(new KeyValues("game_start"));
		EXPECT_TRUE(viewport.Panel("info")->IsVisible()) << "other events change nothing";
		// Both an input panel and one without input are showing, so the new map must hide more
		// than the active panel.
		events.FireEventClientSide(new KeyValues("game_newmap"));
		EXPECT_FALSE(viewport.Panel("info")->IsVisible());
		EXPECT_FALSE(viewport.Panel("specgui")->IsVisible());
	}
	EXPECT_EQ(events.m_Log, (Log_t{"add client", "remove"}));
	EXPECT_TRUE(events.m_Listeners.empty());
	// An event after the viewport has gone reaches no one.
	events.FireEventClientSide(new KeyValues("game_newmap"));
}

TEST_F(ViewportTest, TheBackgroundAndThePanelsFollowTheViewportToItsParent)
{
	CPanelMakingViewport viewport;
	viewport.Start(nullptr, nullptr);
	EXPECT_FALSE(viewport.HasParentPanel());
	viewport.SetParentHandle(Root());
	EXPECT_TRUE(viewport.HasParentPanel());
	EXPECT_EQ(viewport.GetBackGroundParent(), Root());
	// The panels hang directly under the viewport's parent, beside the viewport, and no longer
	// under the viewport itself.
	for (int i = 0; i < viewport.GetPanelCount(); ++i)
		EXPECT_EQ(GuiPanels().GetParent(viewport.GetRegisteredPanel(i)->GetPanelHandle()), Root());
	// Handle 0 stands for no parent; the background's parent follows back to 0 as well.
	viewport.SetParentHandle(0);
	EXPECT_FALSE(viewport.HasParentPanel());
	EXPECT_EQ(viewport.GetBackGroundParent(), 0u);
}

TEST_F(ViewportTest, AfterAScreenSizeChangeEveryPanelIsNewAndNoneIsActive)
{
	CPanelMakingViewport viewport;
	viewport.Start(nullptr, nullptr);
	viewport.ShowPanel("info", true);
	// The handle is kept as a value because the rebuild deletes the panel. A pointer would prove
	// nothing, since the new panel could be given the same address.
	const HPanel oldInfo = viewport.FindPanelByName("info")->GetPanelHandle();
	// Emptied so that the list shows only the requests made by the rebuild; the same five names in
	// the same order are expected again.
	viewport.m_Requested.clear();
	viewport.OnScreenSizeChanged(640, 480);
	EXPECT_EQ(viewport.m_Requested, (Log_t{"scores", "info", "specgui", "specmenu", "nav_progress"}));
	EXPECT_EQ(viewport.GetActivePanel(), nullptr);
	EXPECT_EQ(viewport.GetPanelCount(), 5);
	EXPECT_NE(viewport.FindPanelByName("info")->GetPanelHandle(), oldInfo);
	ASSERT_NE(viewport.GetBackGroundPanel(), nullptr);
	EXPECT_FALSE(viewport.GetBackGroundPanel()->IsVisible());
	RunFrame();
}

TEST_F(ViewportTest, TheBackgroundCoversTheScreenInTheSchemesViewportColour)
{
	// The frame's own think would turn it to the frame's unfocused colour, at once or in a fade.
	for (const char *pszFocusFade : {"", "\"Frame.FocusTransitionEffectTime\"\t\"0.25\"\n"})
	{
		SCOPED_TRACE(pszFocusFade);
		std::string scheme = qguitest::ControlsSchemeText();
		const std::size_t nColors = scheme.find("Colors");
		ASSERT_NE(nColors, std::string::npos);
		// The entry goes right behind the section's opening brace: find() locates the section's
		// name, then the next brace, and 1 is added to step past it.
		scheme.insert(scheme.find('{', nColors) + 1, "\n\t\t\"ViewportBG\"\t\"10 20 30 40\"\n");
		// Searched only after the first insertion, which moves everything behind it; a position
		// taken earlier would be out of date.
		const std::size_t nSettings = scheme.find("BaseSettings");
		ASSERT_NE(nSettings, std::string::npos);
		scheme.insert(scheme.find('{', nSettings) + 1, std::string("\n") + pszFocusFade);
		WriteGameFile("resource/ClientScheme.res", scheme);
		// The schemes are reloaded before the viewport is made, so the background takes its colour
		// from the text just written.
		m_Schemes.ReloadSchemes();
		CPanelMakingViewport viewport;
		viewport.Start(nullptr, nullptr);
		CBaseViewport::CBackGroundPanel *pBackGround = viewport.GetBackGroundPanel();
		// Applies the scheme and the layout at once, so the bounds and the colour can be read
		// without running a frame.
		pBackGround->InvalidateLayout(true, true);
		int x = -1, y = -1, wide = 0, tall = 0;
		pBackGround->GetBounds(x, y, wide, tall);
		EXPECT_EQ(x, 0);
		EXPECT_EQ(y, 0);
		EXPECT_EQ(wide, m_Surface.m_nWide);
		EXPECT_EQ(tall, m_Surface.m_nTall);
		EXPECT_EQ(pBackGround->GetBgColor(), Color(10, 20, 30, 40));
		EXPECT_EQ(viewport.GetBackGroundScheme(), m_Schemes.GetScheme("ClientScheme"));

		// Parented and shown, so that the frames below include the background's own think, the
		// step that could change its colour.
		viewport.SetParentHandle(Root());
		viewport.ShowBackGround(true);
		float flTime = 0.0f;
		// Ten frames of 0.05 seconds make 0.5 seconds, twice the 0.25-second fade, so an unwanted
		// fade would be caught both under way and finished. The colour is checked after the
		// animation step and again after the frame.
		for (int nFrame = 0; nFrame < 10; ++nFrame)
		{
			flTime += 0.05f;
			qgui::GetAnimationController()->UpdateAnimations(flTime);
			EXPECT_EQ(pBackGround->GetBgColor(), Color(10, 20, 30, 40)) << "animated, frame " << nFrame;
			RunFrame();
			EXPECT_EQ(pBackGround->GetBgColor(), Color(10, 20, 30, 40)) << "after the think, frame " << nFrame;
		}
		viewport.SetParentHandle(0);
	}
	// The loop used the shared controller, so it is deleted here and its clock and animations do
	// not reach later tests.
	qgui::DeleteSharedAnimationController();
}

TEST_F(ViewportTest, TwoLinesOfA480LineScreen)
{
	CBaseViewport viewport;
	// The result is twice the height over 480, rounded down: 1079 gives 2158 / 480, which is 4,
	// and 100 gives 200 / 480, which is 0.
	const struct
	{
		int m_nTall;
		int m_nLines;
	} rows[] = {{480, 2}, {720, 3}, {1079, 4}, {100, 0}};
	for (const auto &row : rows)
	{
		m_Engine.m_nScreenHeight = row.m_nTall;
		// The viewport works from the stored screen size, so a new engine height counts only after
		// this call.
		UpdateScreenSize();
		EXPECT_EQ(viewport.GetTwoLineHeight(), row.m_nLines) << row.m_nTall;
	}
	// The stored size outlives this test, so the usual height is put back.
	m_Engine.m_nScreenHeight = 480;
	UpdateScreenSize();
}

TEST_F(ViewportTest, ShowpanelAndHidepanelTakeExactlyOneName)
{
	CPanelMakingViewport viewport;
	viewport.Start(nullptr, nullptr);
	const struct
	{
		std::vector<std::string> m_Words;
		bool m_bShown;
	} rows[] = {
		{{"showpanel", "specgui"}, true},
		{{"showpanel"}, false},
		{{"showpanel", "specgui", "extra"}, false},
		{{"showpanel", "SPECGUI"}, false},
	};
	for (const auto &row : rows)
	{
		// Hides what the previous row may have shown, so a refused command cannot pass as a
		// successful one or the reverse. The upper-case row is refused because panel names are
		// matched with their case.
		viewport.ShowPanel("all", false);
		RunViewportCommand(m_Engine, row.m_Words);
		EXPECT_EQ(viewport.Panel("specgui")->IsVisible(), row.m_bShown) << row.m_Words.size();
	}
	RunViewportCommand(m_Engine, {"showpanel", "all"});
	// The extra word makes the command do nothing, so "specgui" must still be visible from
	// "showpanel all".
	RunViewportCommand(m_Engine, {"hidepanel", "specgui", "extra"});
	EXPECT_TRUE(viewport.Panel("specgui")->IsVisible());
	RunViewportCommand(m_Engine, {"hidepanel", "specgui"});
	EXPECT_FALSE(viewport.Panel("specgui")->IsVisible());
	RunViewportCommand(m_Engine, {"hidepanel", "all"});
	// "specmenu" was shown by "showpanel all" and is not named by the earlier commands, so only
	// "hidepanel all" can have hidden it.
	EXPECT_FALSE(viewport.Panel("specmenu")->IsVisible());
}

TEST_F(ViewportTest, ShowinfoGivesTheInfoPanelItsDataAndShowsIt)
{
	CPanelMakingViewport viewport;
	viewport.Start(nullptr, nullptr);
	CLoggingViewportPanel *pInfo = viewport.Panel("info");
	RunViewportCommand(m_Engine, {"showinfo", "2", "Title", "Message"});
	EXPECT_TRUE(pInfo->IsVisible());
	EXPECT_EQ(pInfo->m_Data,
			  (std::map<std::string, std::string>{{"type", "2"}, {"title", "Title"}, {"msg", "Message"}}));
	// The first argument is read as a number, so "x" arrives as "0". The optional fourth argument
	// is passed on as "cmd".
	RunViewportCommand(m_Engine, {"showinfo", "x", "T", "M", "jointeam"});
	EXPECT_EQ(pInfo->m_Data,
			  (std::map<std::string, std::string>{{"type", "0"}, {"title", "T"}, {"msg", "M"}, {"cmd", "jointeam"}}));
	// A sixth word is no command.
	RunViewportCommand(m_Engine, {"showinfo", "1", "T", "M", "a", "b"});
	// The previous call had set "cmd", so its absence also shows that old data does not linger in
	// the panel.
	EXPECT_EQ(pInfo->m_Data.count("cmd"), 0u);
	// Emptied first, so that any data handed over by the short command would be noticed.
	pInfo->m_Data.clear();
	RunViewportCommand(m_Engine, {"showinfo", "1", "T"});
	EXPECT_TRUE(pInfo->m_Data.empty()) << "fewer than three arguments do nothing";
}

// A viewport that makes none of the standard panels.
class CEmptyViewport final : public CBaseViewport
{
public:
	// Start() then registers no "info" panel, which leads the command to its message instead of a
	// panel.
	void CreateDefaultPanels() override {}
};

TEST_F(ViewportTest, WithoutAnInfoPanelOrAViewportShowinfoSaysSoOrNothing)
{
	CEmptyViewport viewport;
	viewport.Start(nullptr, nullptr);
	{
		testsupport::CSpewCapture spew;
		RunViewportCommand(m_Engine, {"showinfo", "1", "Title", "Message"});
		EXPECT_EQ(spew.Text(), "Couldn't find info panel.\n");
	}
	IViewPort *pSaved = g_pViewport;
	// The commands reach the viewport through this global. With no viewport they must return
	// silently, unlike the case of a missing panel, which prints a message.
	g_pViewport = nullptr;
	testsupport::CSpewCapture spew;
	RunViewportCommand(m_Engine, {"showinfo", "1", "Title", "Message"});
	RunViewportCommand(m_Engine, {"showpanel", "info"});
	EXPECT_EQ(spew.Text(), "");
	// Put back while the viewport still exists, so that its destruction finds the global as it
	// left it.
	g_pViewport = pSaved;
}
} // namespace viewporttest
