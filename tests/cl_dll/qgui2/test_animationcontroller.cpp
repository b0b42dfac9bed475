// The animation controller: scripts read from the game directory, animations
// of the panels below the controller's parent advanced by the times given,
// events started, restarted and stopped, and the direct animation commands.
#include "controlsfixture.h"

#include "cl_dll/viewport/baseviewport.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace animationcontrollertest
{
// A panel that keeps every SetInfo it is given as "name=text".
class CInfoRecordingPanel : public qgui::Panel
{
public:
	CInfoRecordingPanel(qgui::Panel *pParent, const char *pszName) : qgui::Panel(pParent, pszName) {}

	// Returns true for every input and never calls the base class, so a command aimed at this
	// panel leaves a record but changes none of the panel's own state.
	bool SetInfo(KeyValues *pInputData) override
	{
		const std::string name = pInputData->GetName();
		// The input's own name is also the key its value is stored under. An input named "font"
		// holding "font" = "Title" is kept as "font=Title".
		m_Received.push_back(name + "=" + pInputData->GetString(name.c_str()));
		return true;
	}

	std::vector<std::string> m_Received;
};

// A panel whose animation variable "glow", when written, replaces the running
// "xpos" animation of another panel through the controller.
class CListChangingPanel : public qgui::Panel
{
public:
	CListChangingPanel(qgui::Panel *pParent, const char *pszName) : qgui::Panel(pParent, pszName) {}

	// Runs inside the controller's UpdateAnimations when "glow" is written, so the command started
	// here changes the controller's list of animations during the very pass that is walking it.
	bool SetInfo(KeyValues *pInputData) override
	{
		// The comparison is case-sensitive. Any other variable goes to the base class, so the
		// panel still animates normally in every other respect.
		if (std::string(pInputData->GetName()) != "glow")
			return qgui::Panel::SetInfo(pInputData);
		++m_nGlowWrites;
		// Both pointers have to be set by the test first; until then a write of "glow" is only
		// counted. With no delay and no duration, the new animation is due in the same update that
		// caused it.
		if (m_pController && m_pOther)
			m_pController->RunAnimationCommand(m_pOther, "xpos", 7.0f, 0.0f, 0.0f, qgui::INTERPOLATOR_LINEAR);
		return true;
	}

	// Neither pointer is owned. The test must keep both targets alive for as long as "glow" can
	// still be written.
	qgui::AnimationController *m_pController = nullptr;
	qgui::Panel *m_pOther = nullptr;
	int m_nGlowWrites = 0;
};

// Far more lines than a pass that goes back over what it has already seen
// could get through: such a pass would take minutes and the test time out.
constexpr int CROWD_LINES = 100000;

// A parent below the root with the children "Child" (64 by 24 at 0, 0),
// "Anchor" (bounds 100, 50, 60, 40), "Recorder" and, below an inner panel,
// "DeepRecorder"; the controller is the parent's child.
class CAnimationControllerTest : public qguitest::CControlsTest
{
protected:
	// The base fixture comes first because Root() is needed for the parent. Each panel is made
	// after the one it hangs below, and the controller comes last since its constructor takes the
	// finished parent, whose children its scripts name.
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		m_pParent = std::make_unique<qgui::Panel>(nullptr, "AnimParent");
		m_pParent->SetParentHandle(Root());
		m_pParent->SetBounds(0, 0, 640, 480);
		m_pChild = std::make_unique<qgui::Panel>(m_pParent.get(), "Child");
		m_pChild->SetBounds(0, 0, 64, 24);
		m_pAnchor = std::make_unique<qgui::Panel>(m_pParent.get(), "Anchor");
		m_pAnchor->SetBounds(100, 50, 60, 40);
		m_pRecorder = std::make_unique<CInfoRecordingPanel>(m_pParent.get(), "Recorder");
		m_pInner = std::make_unique<qgui::Panel>(m_pParent.get(), "Inner");
		m_pDeepRecorder = std::make_unique<CInfoRecordingPanel>(m_pInner.get(), "DeepRecorder");
		m_pController = std::make_unique<qgui::AnimationController>(m_pParent.get());
	}
	// Destroys in the reverse of SetUp, so no child outlives its parent, and does it before the
	// base fixture is torn down. Left to the member destructors, the panels would go only after
	// TearDown had ended. A test may already have reset one of these pointers; resetting an empty
	// one does nothing.
	void TearDown() override
	{
		m_pController.reset();
		m_pDeepRecorder.reset();
		m_pInner.reset();
		m_pRecorder.reset();
		m_pAnchor.reset();
		m_pChild.reset();
		m_pParent.reset();
		qguitest::CControlsTest::TearDown();
	}

	// Each call overwrites the same file, and a successful load replaces the events of the one
	// before, so a test can load script after script into one controller. The result is the
	// controller's own: false after a parse error, even though events read before the error stay
	// usable.
	bool Load(const std::string &text)
	{
		WriteGameFile("scripts/anim_test.txt", text);
		return m_pController->LoadScriptFile("scripts/anim_test.txt");
	}
	int ChildX() { return qguitest::PanelXPos(*m_pChild); }
	int ChildY() { return qguitest::PanelYPos(*m_pChild); }

	std::unique_ptr<qgui::Panel> m_pParent;
	std::unique_ptr<qgui::Panel> m_pChild;
	std::unique_ptr<qgui::Panel> m_pAnchor;
	std::unique_ptr<CInfoRecordingPanel> m_pRecorder;
	std::unique_ptr<qgui::Panel> m_pInner;
	std::unique_ptr<CInfoRecordingPanel> m_pDeepRecorder;
	std::unique_ptr<qgui::AnimationController> m_pController;
};

// Every case puts a sound event ahead of the broken text. A failed load must report exactly one
// matching warning and still leave "Good" in place, with its length of 0.5 + 2 = 2.5 seconds.
TEST_F(CAnimationControllerTest, ScriptErrorsWarnAndKeepTheEventsReadBefore)
{
	struct Case
	{
		const char *m_pszBroken;
		const char *m_pszWarning;
	};
	const Case cases[] = {
		{"animate Child xpos 10 linear 0 1", "Couldn't parse script file: expected 'event', found 'animate'\n"},
		{"event", "Couldn't parse script file: expected <event name>, found nothing\n"},
		{"event Broken animate", "Couldn't parse script sequence 'Broken': expected '{', found 'animate'\n"},
		{"event Broken { jump Child 1 }",
		 "Couldn't parse script sequence 'Broken': expected <anim command>, found 'jump'\n"},
		{"event Broken { animate Child xpos 10 linear 0 1",
		 "Couldn't parse script sequence 'Broken': expected <anim command>, found ''\n"},
	};
	for (const Case &c : cases)
	{
		// A new capture for each case keeps the warnings of earlier cases out of the count.
		testsupport::CSpewCapture spew;
		const std::string text = std::string("event Good { animate Child xpos 10 linear 0.5 2 }\n") + c.m_pszBroken;
		EXPECT_FALSE(Load(text)) << c.m_pszBroken;
		EXPECT_EQ(testsupport::CountOf(spew.Text(), c.m_pszWarning), 1) << c.m_pszBroken << "\n" << spew.Text();
		EXPECT_FLOAT_EQ(m_pController->GetAnimationSequenceLength("Good"), 2.5f) << c.m_pszBroken;
		EXPECT_TRUE(m_pController->StartAnimationSequence("Good")) << c.m_pszBroken;
	}
}

// The two outcomes differ: a file that can't be found gives false and a warning, while a file with
// no events loads successfully and clears what was there.
TEST_F(CAnimationControllerTest, AMissingFileWarnsAndAnEmptyFileHoldsNoEvents)
{
	{
		testsupport::CSpewCapture spew;
		EXPECT_FALSE(m_pController->LoadScriptFile("scripts/no_such_file.txt"));
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "Couldn't find script file scripts/no_such_file.txt\n"), 1);
	}
	// "Once" has to be loaded and startable first; otherwise its absence after the comment-only
	// file would prove nothing.
	ASSERT_TRUE(Load("event Once { animate Child xpos 10 linear 0 1 }"));
	EXPECT_TRUE(m_pController->StartAnimationSequence("Once"));
	EXPECT_TRUE(Load("  // nothing but a comment\n"));
	EXPECT_FALSE(m_pController->StartAnimationSequence("Once"));
	EXPECT_FALSE(m_pController->StartAnimationSequence("NeverNamed"));
}

// The pulse swings between end and start like a cosine: 100 at 0, halfway (50) after a quarter
// second, the start value 0 at the half, and 100 again after the full second.
TEST_F(CAnimationControllerTest, APulseOfOneHertzStartsAtTheEndValuePassesTheStartAndEndsAtTheEnd)
{
	ASSERT_TRUE(Load("event Beat { animate Child xpos 100 Pulse 1 0 1 }"));
	ASSERT_TRUE(m_pController->StartAnimationSequence("Beat"));
	const struct
	{
		float m_flTime;
		int m_nX;
	} steps[] = {{0.0f, 100}, {0.25f, 50}, {0.5f, 0}, {1.0f, 100}};
	for (const auto &step : steps)
	{
		m_pController->UpdateAnimations(step.m_flTime);
		EXPECT_EQ(ChildX(), step.m_nX) << "at " << step.m_flTime;
	}
	// Finished: the panel keeps what the last frame set.
	m_pChild->SetPos(7, 0);
	// Position 7 was set by hand after the animation's end at 1. An animation still in the list
	// would write over it here.
	m_pController->UpdateAnimations(1.5f);
	EXPECT_EQ(ChildX(), 7);
}

TEST_F(CAnimationControllerTest, InterpolatorsShapeTheWayAndAnUnknownWordIsLinear)
{
	struct Case
	{
		const char *m_pszInterpolator;
		int m_nMidX;
	};
	const Case cases[] = {
		{"Linear", 50}, {"Accel", 25},		{"Deaccel", 70},	 {"Spline", 50},
		{"Pulse 1", 0}, {"Flicker 1", 100}, {"Flicker 0", 0}, {"Bouncy", 50},
	};
	for (const Case &c : cases)
	{
		// All cases share one controller and one panel, so running animations and the position are
		// cleared before the clock goes back from 6 to 0.
		m_pController->CancelAllAnimations();
		m_pChild->SetPos(0, 0);
		const std::string script =
			std::string("event Move { animate Child xpos 100 ") + c.m_pszInterpolator + " 2 4 }";
		ASSERT_TRUE(Load(script)) << script;
		// The times follow the interpolator word (and its parameter).
		EXPECT_FLOAT_EQ(m_pController->GetAnimationSequenceLength("Move"), 6.0f) << script;
		// An event's delays count from the time of the last update, so the clock must be at 0
		// before the event starts.
		m_pController->UpdateAnimations(0.0f);
		ASSERT_TRUE(m_pController->StartAnimationSequence("Move"));
		// Still within the delay of 2, so the panel has not moved.
		m_pController->UpdateAnimations(1.0f);
		EXPECT_EQ(ChildX(), 0) << script;
		m_pController->UpdateAnimations(2.0f);
		m_pController->UpdateAnimations(4.0f);
		EXPECT_EQ(ChildX(), c.m_nMidX) << script;
		m_pController->UpdateAnimations(6.0f);
		EXPECT_EQ(ChildX(), 100) << script;
	}
}

// Restarting Walk at time 2 drops its own animation and its waiting "runevent", but not the
// animation Fall started. The new run of Walk begins at x 20 and takes another 10 seconds, so at
// time 5 x is 20 + 80 * 3 / 10 = 44, while Fall is halfway at 50.
TEST_F(CAnimationControllerTest, RestartingAnEventWithdrawsOnlyWhatItStartedItself)
{
	ASSERT_TRUE(Load(R"(
		event Walk
		{
			animate Child xpos 100 Linear 0 10
			runevent Grow 4
		}
		event Fall { animate Child ypos 100 Linear 0 10 }
		event Grow { animate Child wide 200 Linear 0 0 }
	)"));
	m_pController->UpdateAnimations(0.0f);
	ASSERT_TRUE(m_pController->StartAnimationSequence("Walk"));
	ASSERT_TRUE(m_pController->StartAnimationSequence("Fall"));
	m_pController->UpdateAnimations(2.0f);
	EXPECT_EQ(ChildX(), 20);
	ASSERT_TRUE(m_pController->StartAnimationSequence("Walk"));

	m_pController->UpdateAnimations(5.0f);
	// Walk's "runevent" waits for 2 + 4 now, Fall went on.
	EXPECT_EQ(m_pChild->GetWide(), 64);
	EXPECT_EQ(ChildY(), 50);
	EXPECT_EQ(ChildX(), 44);
	// The restarted "runevent" falls due at 6, and Grow's animation, with no delay or duration,
	// takes effect within the same update. Had the first one survived, the width would already
	// have been 200 at time 5.
	m_pController->UpdateAnimations(6.0f);
	EXPECT_EQ(m_pChild->GetWide(), 200);
	m_pController->UpdateAnimations(10.0f);
	EXPECT_EQ(ChildY(), 100);
}

// A script that starts itself with no delay must not keep an update from returning. Starting the
// event only queues its commands; the update then delivers the text twice in all.
TEST_F(CAnimationControllerTest, AnEventThatRunsItselfWithoutDelayRunsOncePerUpdate)
{
	ASSERT_TRUE(Load(R"(
		event Loop
		{
			SetString Recorder text "tick" 0
			runevent Loop 0
		}
	)"));
	ASSERT_TRUE(m_pController->StartAnimationSequence("Loop"));
	m_pController->UpdateAnimations(0.0f);
	// The first start's text, then the one run of this update.
	EXPECT_EQ(m_pRecorder->m_Received, (std::vector<std::string>{"text=tick", "text=tick"}));
	// Moving the clock on adds no further text, so the count stays at two.
	m_pController->UpdateAnimations(1.0f);
	EXPECT_EQ(m_pRecorder->m_Received.size(), 2u);
}

// Commands run by their due time, not strictly in file order: the texture, delayed by 1, arrives
// after the "near" text written below it. The text for DeepRecorder reaches no panel, yet the
// commands after it still run.
TEST_F(CAnimationControllerTest, SetCommandsFindTheirPanels)
{
	ASSERT_TRUE(Load(R"(
		event Set
		{
			SetFont DeepRecorder font "Title" 0
			SetString DeepRecorder text "deep" 0
			SetTexture Recorder image "ui/one" 1
			SetString Recorder text "near" 0
		}
	)"));
	ASSERT_TRUE(m_pController->StartAnimationSequence("Set"));
	m_pController->UpdateAnimations(0.5f);
	// Fonts are set anywhere below the parent, texts and textures on its children only.
	EXPECT_EQ(m_pDeepRecorder->m_Received, std::vector<std::string>{"font=Title"});
	EXPECT_EQ(m_pRecorder->m_Received, std::vector<std::string>{"text=near"});
	m_pController->UpdateAnimations(1.0f);
	EXPECT_EQ(m_pRecorder->m_Received, (std::vector<std::string>{"text=near", "image=ui/one"}));
}

// The number after the bracket is an offset from the chosen edge: "se" on ypos gives 50 + 40 + 5 =
// 95, "nw" on xpos 100 + 10 = 110. An unknown alignment word counts from the top left, and an
// absent panel or an unclosed bracket leaves the plain number.
TEST_F(CAnimationControllerTest, PositionsAlignToAnotherPanelsBounds)
{
	struct Case
	{
		const char *m_pszVariable;
		const char *m_pszValue;
		int m_nX;
		int m_nY;
	};
	// Anchor: x 100, y 50, 60 wide, 40 tall; the middle references are
	// (100 + 60) / 2 = 80 and (50 + 40) / 2 = 45.
	const Case cases[] = {
		{"xpos", "(c:Anchor)10", 90, 0},
		{"xpos", "(nw:Anchor)10", 110, 0},
		{"xpos", "(SouthEast:Anchor)10", 170, 0},
		{"ypos", "(se:Anchor)5", 0, 95},
		{"ypos", "(n:Anchor)5", 0, 55},
		{"ypos", "(w:Anchor)5", 0, 50},
		{"ypos", "(unknown:Anchor)5", 0, 55},
		{"xpos", "(c:NoSuchPanel)10", 10, 0},
		{"xpos", "(10", 10, 0},
		{"position", "30 40", 30, 40},
	};
	for (const Case &c : cases)
	{
		// Back to 0, 0 for each case, so the coordinate that the script does not name must still
		// read 0 afterwards.
		m_pChild->SetPos(0, 0);
		const std::string script =
			std::string("event Align { animate Child ") + c.m_pszVariable + " \"" + c.m_pszValue + "\" Linear 0 0 }";
		ASSERT_TRUE(Load(script)) << script;
		ASSERT_TRUE(m_pController->StartAnimationSequence("Align"));
		m_pController->UpdateAnimations(0.0f);
		EXPECT_EQ(ChildX(), c.m_nX) << script;
		EXPECT_EQ(ChildY(), c.m_nY) << script;
	}

	// A position's x may align; its y is the second token read out of the value.
	ASSERT_TRUE(Load("event Align { animate Child position \"(c:Anchor)10 20\" Linear 0 0 }"));
	ASSERT_TRUE(m_pController->StartAnimationSequence("Align"));
	m_pController->UpdateAnimations(0.0f);
	EXPECT_EQ(ChildX(), 90);
}

// The number is doubled first and then counted from the edge: "r30" is 640 - 60 = 580 and "c-10"
// is 320 - 20 = 300. "R30" gives 900, which shows that the edge is the surface's, as the parent is
// only 480 tall. The letters work in either case.
TEST_F(CAnimationControllerTest, AProportionalControllerScalesScriptCoordinatesBeforeTheyCountFromAnEdge)
{
	// Twice the proportional base's height: base units count double.
	m_Surface.m_nTall = 960;
	struct Case
	{
		const char *m_pszVariable;
		const char *m_pszValue;
		int m_nValue;
	};
	const Case cases[] = {
		{"xpos", "r30", 640 - 60}, {"xpos", "c-10", 320 - 20}, {"xpos", "30", 60},
		{"ypos", "R30", 960 - 60}, {"wide", "30", 60},		   {"tall", "5", 10},
	};
	for (const Case &c : cases)
	{
		// Resets all four bounds, because the cases animate different ones and an earlier result
		// would otherwise carry over.
		m_pChild->SetBounds(0, 0, 64, 24);
		const std::string script =
			std::string("event Scaled { animate Child ") + c.m_pszVariable + " " + c.m_pszValue + " Linear 0 0 }";
		ASSERT_TRUE(Load(script)) << script;
		ASSERT_TRUE(m_pController->StartAnimationSequence("Scaled"));
		m_pController->UpdateAnimations(0.0f);
		int x = 0, y = 0, wide = 0, tall = 0;
		m_pChild->GetBounds(x, y, wide, tall);
		const std::string variable = c.m_pszVariable;
		const int nValue = variable == "xpos" ? x : variable == "ypos" ? y : variable == "wide" ? wide : tall;
		EXPECT_EQ(nValue, c.m_nValue) << script;
	}
}

// A stop ignores animations started by its own event: Slide's stop at time 1 leaves Slide moving,
// and x is 20 at time 2. Halt's stop is for another event's animation and does end it.
TEST_F(CAnimationControllerTest, AStopAnimationFromAnEventLeavesWhatThatEventItselfStarted)
{
	ASSERT_TRUE(Load(R"(
		event Slide
		{
			animate Child xpos 100 Linear 0 10
			stopanimation Child xpos 1
		}
		event Halt { stopanimation Child xpos 1 }
	)"));
	m_pController->UpdateAnimations(0.0f);
	ASSERT_TRUE(m_pController->StartAnimationSequence("Slide"));
	m_pController->UpdateAnimations(1.0f);
	m_pController->UpdateAnimations(2.0f);
	EXPECT_EQ(ChildX(), 20);

	ASSERT_TRUE(m_pController->StartAnimationSequence("Halt"));
	m_pController->UpdateAnimations(2.5f);
	EXPECT_EQ(ChildX(), 25);
	// Halt started at 2, so its stop falls due at 3. x stays at 25 instead of reaching 30, so due
	// commands are carried out before the animations are advanced.
	m_pController->UpdateAnimations(3.0f);
	m_pController->UpdateAnimations(4.0f);
	EXPECT_EQ(ChildX(), 25);
}

TEST_F(CAnimationControllerTest, ColoursAnimateFromFourNumbersOrASchemeColourName)
{
	ASSERT_TRUE(Load(R"(
		event Tint
		{
			animate Child fgcolor "10 20 30 40" Linear 0 0
			animate Child bgcolor "Orange" Linear 0 2
		}
	)"));
	// A known starting colour is needed for the halfway check: half of (255, 155, 0, 255) is cut
	// down, not rounded, to (127, 77, 0, 127).
	m_pChild->SetBgColor(Color(0, 0, 0, 0));
	m_pController->UpdateAnimations(0.0f);
	ASSERT_TRUE(m_pController->StartAnimationSequence("Tint"));
	m_pController->UpdateAnimations(0.0f);
	EXPECT_EQ(m_pChild->GetFgColor(), Color(10, 20, 30, 40));
	m_pController->UpdateAnimations(1.0f);
	EXPECT_EQ(m_pChild->GetBgColor(), Color(127, 77, 0, 127));
	m_pController->UpdateAnimations(2.0f);
	EXPECT_EQ(m_pChild->GetBgColor(), Color(255, 155, 0, 255));
}

// Alpha is reached through the panel's variables and not through its bounds or colours. Halfway
// from 255 to 0 is 127.5, which is stored as 127.
TEST_F(CAnimationControllerTest, OtherVariablesGoThroughThePanelsAnimationVariables)
{
	ASSERT_TRUE(Load("event Fade { animate Child alpha 0 Linear 0 2 }"));
	m_pController->UpdateAnimations(0.0f);
	ASSERT_TRUE(m_pController->StartAnimationSequence("Fade"));
	m_pController->UpdateAnimations(0.0f);
	m_pController->UpdateAnimations(1.0f);
	EXPECT_EQ(m_pChild->GetAlpha(), 127);
	m_pController->UpdateAnimations(2.0f);
	EXPECT_EQ(m_pChild->GetAlpha(), 0);
}

// The second command, given before any update, takes the place of the first and runs from 11 to
// 13. At 10.5 the first would have put x at 200, so 0 shows that it is gone.
TEST_F(CAnimationControllerTest, RunAnimationCommandReplacesTheRunningAnimationOfThatVariable)
{
	m_pController->UpdateAnimations(10.0f);
	m_pController->RunAnimationCommand(m_pChild.get(), "xpos", 400.0f, 0.0f, 1.0f, qgui::INTERPOLATOR_LINEAR);
	m_pController->RunAnimationCommand(m_pChild.get(), "xpos", 100.0f, 1.0f, 2.0f, qgui::INTERPOLATOR_LINEAR);
	m_pController->UpdateAnimations(10.5f);
	EXPECT_EQ(ChildX(), 0);
	m_pController->UpdateAnimations(11.0f);
	m_pController->UpdateAnimations(12.0f);
	EXPECT_EQ(ChildX(), 50);
	m_pController->UpdateAnimations(13.0f);
	EXPECT_EQ(ChildX(), 100);

	m_pController->RunAnimationCommand(m_pChild.get(), "bgcolor", Color(200, 100, 50, 255), 0.0f, 0.0f,
									   qgui::INTERPOLATOR_LINEAR);
	m_pController->UpdateAnimations(13.0f);
	EXPECT_EQ(m_pChild->GetBgColor(), Color(200, 100, 50, 255));
}

// Follows one shared controller through its life: repeated calls return the same object, the
// owner's updates drive it, and deletion drops its animations with it.
TEST_F(CAnimationControllerTest, TheSharedControllerFollowsItsOwnersUpdatesUntilItsOwnerDeletesIt)
{
	// A controller left by earlier code would bring its own time and animations, so the test
	// begins without one.
	qgui::DeleteSharedAnimationController();
	qgui::AnimationController *pShared = qgui::GetAnimationController();
	EXPECT_EQ(qgui::GetAnimationController(), pShared);
	// This reference turns false once the panel is deleted, whereas the raw pointer would dangle
	// and could not be tested.
	const qgui::SafePanelRef shared(pShared);
	qgui::UpdateSharedAnimationController(10.0f);
	pShared->RunAnimationCommand(m_pChild.get(), "xpos", 100.0f, 0.0f, 1.0f, qgui::INTERPOLATOR_LINEAR);
	qgui::UpdateSharedAnimationController(10.5f);
	EXPECT_EQ(ChildX(), 50);
	qgui::UpdateSharedAnimationController(11.0f);
	EXPECT_EQ(ChildX(), 100);
	// Deleted with an animation running: the panel goes, and so does the animation.
	pShared->RunAnimationCommand(m_pChild.get(), "xpos", 0.0f, 0.0f, 1.0f, qgui::INTERPOLATOR_LINEAR);
	qgui::DeleteSharedAnimationController();
	EXPECT_FALSE(shared);
	// No controller exists at this point, so the update must cope with that and move nothing. The
	// deleted animation would have brought x to 0 by now.
	qgui::UpdateSharedAnimationController(12.0f);
	EXPECT_EQ(ChildX(), 100);
	// The next user gets a new controller, with nothing running.
	qgui::GetAnimationController()->UpdateAnimations(12.0f);
	EXPECT_EQ(ChildX(), 100);
	qgui::DeleteSharedAnimationController();
}

// The owner's time is remembered even while no controller exists. The one created here starts at
// 100, so its animation runs from 100 to 101; had it started at 0, the update at 100.5 would have
// finished it.
TEST_F(CAnimationControllerTest, ASharedControllerMadeLateStartsAtItsOwnersLastTime)
{
	qgui::DeleteSharedAnimationController();
	qgui::UpdateSharedAnimationController(100.0f);
	qgui::GetAnimationController()->RunAnimationCommand(m_pChild.get(), "xpos", 100.0f, 0.0f, 1.0f,
														qgui::INTERPOLATOR_LINEAR);
	qgui::UpdateSharedAnimationController(100.5f);
	EXPECT_EQ(ChildX(), 50) << "halfway, not finished at once";
	qgui::UpdateSharedAnimationController(101.0f);
	EXPECT_EQ(ChildX(), 100);
	qgui::DeleteSharedAnimationController();
}

// Two rules in one: an animation whose panel has gone must be skipped without touching the panel,
// and completion must also finish one still in its delay. The width animation is not due until 5,
// yet it reaches 300 from time 2.
TEST_F(CAnimationControllerTest, AnAnimationEndsWhenItsPanelIsDeletedAndCompletionFinishesTheRest)
{
	m_pController->RunAnimationCommand(m_pChild.get(), "wide", 300.0f, 5.0f, 5.0f, qgui::INTERPOLATOR_LINEAR);
	m_pController->RunAnimationCommand(m_pAnchor.get(), "xpos", 0.0f, 0.0f, 10.0f, qgui::INTERPOLATOR_LINEAR);
	m_pController->UpdateAnimations(1.0f);
	m_pAnchor.reset();
	m_pController->UpdateAnimations(2.0f);
	m_pController->RunAllAnimationsToCompletion();
	EXPECT_EQ(m_pChild->GetWide(), 300);
}

// The length is the largest delay plus duration among the "animate" lines: 0.5 + 4 = 4.5 beats 1 +
// 2 = 3. A "runevent" adds nothing, whatever its delay, and the name is matched without regard to
// case. An unknown event also gives 0, so 0 does not tell the two apart.
TEST_F(CAnimationControllerTest, TheSequenceLengthIsTheLatestEndOfTheFirstEventOfThatName)
{
	ASSERT_TRUE(Load(R"(
		event Long
		{
			animate Child ypos 10 Accel 0.5 4
			animate Child xpos 10 Linear 1 2
			runevent Other 9
		}
		event Long { animate Child xpos 10 Linear 0 20 }
		event Quiet { runevent Long 3 }
	)"));
	EXPECT_FLOAT_EQ(m_pController->GetAnimationSequenceLength("long"), 4.5f);
	EXPECT_FLOAT_EQ(m_pController->GetAnimationSequenceLength("Quiet"), 0.0f);
	EXPECT_FLOAT_EQ(m_pController->GetAnimationSequenceLength("Missing"), 0.0f);
}

// The waiting lines come first in the file, so every command that is due lies behind 100000 that
// are not. The first update, at the starting time, delivers only the "now" texts.
TEST_F(CAnimationControllerTest, ManyWaitingCommandsRunInFileOrderInOnePass)
{
	std::string text = "event Crowd {\n";
	for (int i = 0; i < CROWD_LINES; ++i)
		text += "SetString Recorder text late 5\n";
	for (int i = 0; i < CROWD_LINES; ++i)
		text += "SetString Recorder text now 0\n";
	text += "}\n";
	ASSERT_TRUE(Load(text));
	m_pController->UpdateAnimations(1.0f);
	ASSERT_TRUE(m_pController->StartAnimationSequence("Crowd"));
	m_pController->UpdateAnimations(1.0f);
	ASSERT_EQ(m_pRecorder->m_Received.size(), static_cast<std::size_t>(CROWD_LINES));
	EXPECT_EQ(m_pRecorder->m_Received.back(), "text=now");
	// Completion delivers the texts due at 6 without the clock getting there. They follow the
	// earlier ones, so the first "late" sits at index CROWD_LINES.
	m_pController->RunAllAnimationsToCompletion();
	ASSERT_EQ(m_pRecorder->m_Received.size(), static_cast<std::size_t>(2 * CROWD_LINES));
	EXPECT_EQ(m_pRecorder->m_Received[CROWD_LINES], "text=late");
	EXPECT_EQ(m_pRecorder->m_Received.back(), "text=late");
	// Time 10 is past every due time. An unchanged count proves that each command was removed once
	// it had run.
	m_pController->UpdateAnimations(10.0f);
	EXPECT_EQ(m_pRecorder->m_Received.size(), static_cast<std::size_t>(2 * CROWD_LINES));
}

// The animations write x as 1, 2, 3 and so on up to 100000, all in one update, and the last in
// file order decides the result. Position 3, set by hand afterwards, survives only if none of them
// remains.
TEST_F(CAnimationControllerTest, ManyAnimationsFinishingTogetherLetTheLastWriteAndAreAllGone)
{
	std::string text = "event Crowd {\n";
	for (int i = 1; i <= CROWD_LINES; ++i)
		text += "animate Child xpos " + std::to_string(i) + " Linear 0 0\n";
	text += "}\n";
	ASSERT_TRUE(Load(text));
	m_pController->UpdateAnimations(1.0f);
	ASSERT_TRUE(m_pController->StartAnimationSequence("Crowd"));
	m_pController->UpdateAnimations(1.0f);
	EXPECT_EQ(ChildX(), CROWD_LINES);
	m_pChild->SetPos(3, 0);
	m_pController->UpdateAnimations(2.0f);
	EXPECT_EQ(ChildX(), 3);
}

TEST_F(CAnimationControllerTest, AnAnimationThatChangesTheListStillLetsTheOthersRun)
{
	// A local panel is destroyed when the test body ends, before TearDown deletes its parent and
	// the controller it points to.
	CListChangingPanel changer(m_pParent.get(), "Changer");
	changer.m_pController = m_pController.get();
	changer.m_pOther = m_pChild.get();
	m_pController->UpdateAnimations(1.0f);
	// Writing "glow" removes the first (an earlier one) and appends another.
	m_pController->RunAnimationCommand(m_pChild.get(), "xpos", 300.0f, 0.0f, 10.0f, qgui::INTERPOLATOR_LINEAR);
	// The list now holds xpos, glow and, after the next line, ypos. Writing "glow" removes the
	// entry before it and shifts ypos down one place, so a pass that simply stepped its index
	// would miss ypos.
	m_pController->RunAnimationCommand(&changer, "glow", 1.0f, 0.0f, 0.0f, qgui::INTERPOLATOR_LINEAR);
	m_pController->RunAnimationCommand(m_pChild.get(), "ypos", 40.0f, 0.0f, 0.0f, qgui::INTERPOLATOR_LINEAR);
	m_pController->UpdateAnimations(1.0f);
	EXPECT_EQ(changer.m_nGlowWrites, 1);
	EXPECT_EQ(ChildY(), 40);
	EXPECT_EQ(ChildX(), 7);
	// The replaced animation would have ended at 11 with x at 300. x is still 7 at time 20, so it
	// left nothing behind.
	m_pController->UpdateAnimations(20.0f);
	EXPECT_EQ(changer.m_nGlowWrites, 1);
	EXPECT_EQ(ChildX(), 7);
}

// The two names differ only in case and the files hold different events, so the event that starts
// tells which file was read. Reloading uses the last name loaded, exactly as given; a lowercased
// name would bring back "Lower".
TEST_F(CAnimationControllerTest, TheReloadedScriptFileKeepsTheCaseOfItsName)
{
	WriteGameFile("scripts/Cased.txt", "event Upper { animate Child xpos 10 Linear 0 0 }");
	WriteGameFile("scripts/cased.txt", "event Lower { animate Child xpos 20 Linear 0 0 }");
	ASSERT_TRUE(m_pController->LoadScriptFile("scripts/cased.txt"));
	ASSERT_TRUE(m_pController->LoadScriptFile("scripts/Cased.txt"));
	ASSERT_TRUE(m_pController->ReloadScriptFile());
	EXPECT_TRUE(m_pController->StartAnimationSequence("Upper"));
	EXPECT_FALSE(m_pController->StartAnimationSequence("Lower"));
}

// Being proportional is what makes script coordinates scale with the screen's height.
TEST_F(CAnimationControllerTest, TheControllerIsAnInvisibleProportionalPanelOfItsOwnClass)
{
	EXPECT_FALSE(m_pController->IsVisible());
	EXPECT_TRUE(m_pController->IsProportional());
	EXPECT_STREQ(m_pController->GetClassName(), "AnimationController");
	EXPECT_EQ(m_pController->GetParent(), m_pParent.get());
}

// The viewport's controller: its child, with the HUD's animation script when the game has one.
class CViewportAnimationsTest : public qguitest::CControlsTest
{
};

TEST_F(CViewportAnimationsTest, TheViewportsControllerPlaysTheHudAnimationsOfItsChildren)
{
	// The script is written before the viewport is constructed, so it is there when the viewport's
	// controller looks for it.
	WriteGameFile("scripts/HudAnimations.txt", "event LevelInit { animate HudChild xpos 30 Linear 0 2 }");
	CBaseViewport viewport;
	// Declared after the viewport, its parent, and so destroyed before it.
	qgui::Panel child(&viewport, "HudChild");
	qgui::AnimationController *pController = viewport.GetAnimationController();
	ASSERT_NE(pController, nullptr);
	EXPECT_EQ(pController->GetParent(), &viewport);
	EXPECT_FLOAT_EQ(pController->GetAnimationSequenceLength("LevelInit"), 2.0f);
	pController->UpdateAnimations(0.0f);
	ASSERT_TRUE(pController->StartAnimationSequence("LevelInit"));
	// Halfway through the 2 seconds from 0 to 30, so x is 15.
	pController->UpdateAnimations(1.0f);
	int x = 0, y = 0;
	child.GetPos(x, y);
	EXPECT_EQ(x, 15);
}

// A colour name is turned into a colour when the script is read, not when the event runs. A
// changed scheme therefore shows only after the script has been read again, which the viewport's
// ReloadScheme brings about.
TEST_F(CViewportAnimationsTest, ReloadingTheSchemeReadsTheScriptsColourNamesAgain)
{
	WriteGameFile("scripts/HudAnimations.txt", "event Tint { animate HudChild bgcolor Orange Linear 0 0 }");
	CBaseViewport viewport;
	qgui::Panel child(&viewport, "HudChild");
	qgui::AnimationController *pController = viewport.GetAnimationController();
	ASSERT_TRUE(pController->StartAnimationSequence("Tint"));
	pController->UpdateAnimations(0.0f);
	EXPECT_EQ(child.GetBgColor(), Color(255, 155, 0, 255));

	std::string scheme = qguitest::ControlsSchemeText();
	const std::string orange = "\"Orange\"\t\"255 155 0 255\"";
	const std::size_t nAt = scheme.find(orange);
	// Without this check, a change in the fixture's scheme text would make replace throw for a
	// position that doesn't exist, instead of failing with a clear message.
	ASSERT_NE(nAt, std::string::npos);
	scheme.replace(nAt, orange.size(), "\"Orange\"\t\"9 8 7 6\"");
	// The order matters: the new file first, then the schemes that are read from it, and last the
	// viewport, whose script looks up "Orange" in the reloaded scheme.
	WriteGameFile("resource/ClientScheme.res", scheme);
	m_Schemes.ReloadSchemes();
	viewport.ReloadScheme(nullptr);
	ASSERT_TRUE(pController->StartAnimationSequence("Tint"));
	pController->UpdateAnimations(1.0f);
	EXPECT_EQ(child.GetBgColor(), Color(9, 8, 7, 6));
}

// A missing HUD script is an ordinary case for the viewport, unlike a direct LoadScriptFile of an
// absent file, which warns. The controller exists all the same and simply refuses to start events.
TEST_F(CViewportAnimationsTest, WithoutAHudScriptTheViewportsControllerHasNoEventsAndSaysNothing)
{
	// Capturing begins before the viewport is built, so that a warning from its constructor would
	// be counted too.
	testsupport::CSpewCapture spew;
	CBaseViewport viewport;
	ASSERT_NE(viewport.GetAnimationController(), nullptr);
	EXPECT_FALSE(viewport.GetAnimationController()->StartAnimationSequence("LevelInit"));
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Couldn't find script file"), 0);
}
} // namespace animationcontrollertest
