// The host's UI system ("QGUI_iqgui006"): handles, persistent numbers, deferred
// deletion, posted messages, tick signals, binding and the frame's passes.
#include "uiservicesfixture.h"

#include "engine/gui/uisystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uisystemtest
{
using guitest::CRecordingPanel;
using guitest::CUiServicesTest;

TEST_F(CUiServicesTest, HandlesAreNeverHandedOutTwice)
{
	// The first handle is freed before the second is asked for, which is when a reused number
	// would show. The second must still be greater than the first, so code that kept a stale
	// handle cannot reach a newer panel by it. Handle 0 is never given out because it stands for
	// no panel.
	const HPanel first = GuiUiSystem().AllocPanel();
	GuiUiSystem().FreePanel(first);
	const HPanel second = GuiUiSystem().AllocPanel();
	EXPECT_NE(first, 0u);
	EXPECT_GT(second, first);
	GuiUiSystem().FreePanel(second);
}

TEST_F(CUiServicesTest, PersistentHandleReadsZeroOnceThePanelIsGone)
{
	CRecordingPanel *pPanel = new CRecordingPanel("gone", Root());
	// The handle is copied out here because the panel object cannot be asked for it once it is
	// deleted below.
	const HPanel panel = pPanel->GetPanelHandle();
	const HPersistentPanel persistent = GuiUiSystem().PanelToPersistent(panel);
	ASSERT_NE(persistent, NO_PERSISTENT_PANEL);
	EXPECT_EQ(GuiUiSystem().PersistentToPanel(persistent), panel);
	delete pPanel;
	// Both directions are checked after the delete. The persistent number no longer leads to a
	// panel, and the old handle no longer yields a number. The two empty values also map onto each
	// other.
	EXPECT_EQ(GuiUiSystem().PersistentToPanel(persistent), 0u);
	EXPECT_EQ(GuiUiSystem().PanelToPersistent(panel), NO_PERSISTENT_PANEL);
	EXPECT_EQ(GuiUiSystem().PanelToPersistent(0), NO_PERSISTENT_PANEL);
	EXPECT_EQ(GuiUiSystem().PersistentToPanel(NO_PERSISTENT_PANEL), 0u);
}

TEST_F(CUiServicesTest, DeletionMarkedTwiceDuringDispatchDeletesOnceAtTheNextFrame)
{
	CRecordingPanel *pPanel = new CRecordingPanel("marked", Root());
	const HPanel panel = pPanel->GetPanelHandle();
	int nDeletions = 0;
	bool bDeletedInDispatch = false;
	bool bInDispatch = false;
	// The hook writes to locals by reference, so the panel has to be deleted before the test body
	// returns; the first frame below sees to that.
	pPanel->m_fnOnDelete = [&] {
		++nDeletions;
		bDeletedInDispatch = bDeletedInDispatch || bInDispatch;
	};
	// The panel marks itself while its own message handler is still running. Deleting it there
	// would destroy the object under the running call, so a mark may only be noted until the next
	// frame.
	pPanel->m_fnOnMessage = [&](KeyValues &) {
		GuiUiSystem().MarkPanelForDeletion(panel);
		GuiUiSystem().MarkPanelForDeletion(panel);
	};
	KeyValues *pMessage = new KeyValues("Command", "command", "close");
	bInDispatch = true;
	GuiPanels().SendMessage(panel, pMessage, 0);
	bInDispatch = false;
	// SendMessage leaves the message with the caller, who destroys it. PostMessage, used in the
	// tests below, takes it over instead.
	pMessage->Destroy();
	EXPECT_EQ(nDeletions, 0);
	EXPECT_NE(GuiPanels().Client(panel), nullptr);

	RunGuiFrame(0.1);
	EXPECT_EQ(nDeletions, 1);
	EXPECT_FALSE(bDeletedInDispatch);
	EXPECT_EQ(GuiPanels().Client(panel), nullptr);
	// A further frame shows that the second mark was not kept back for later; the count stays at
	// 1.
	RunGuiFrame(0.1);
	EXPECT_EQ(nDeletions, 1);
}

TEST_F(CUiServicesTest, MessagePostedWithHalfASecondArrivesAfterHalfASecondOfFramesOnce)
{
	CRecordingPanel *pPanel = new CRecordingPanel("waiting", Root());
	// The delay is in seconds. Four frames of 0.1 bring the clock to 0.4, so nothing may arrive
	// yet, and the fifth reaches 0.5 and delivers.
	GuiUiSystem().PostMessage(pPanel->GetPanelHandle(), new KeyValues("Later", "code", 7), Root(), 0.5f);
	for (int nFrame = 1; nFrame <= 4; ++nFrame)
	{
		RunGuiFrame(0.1);
		EXPECT_TRUE(pPanel->MessagesNamed("Later").empty()) << "after frame " << nFrame;
	}
	RunGuiFrame(0.1);
	// The recorded text holds the message name in lower case followed by its keys and values. The
	// sender given to PostMessage has to come through as well.
	ASSERT_EQ(pPanel->MessagesNamed("Later"), std::vector<std::string>{"later code=7"});
	EXPECT_EQ(pPanel->m_Received.back().m_hFrom, Root());
	// Another half second of frames would bring a second copy if the message were queued again or
	// left in the queue after delivery.
	for (int nFrame = 0; nFrame < 5; ++nFrame)
		RunGuiFrame(0.1);
	EXPECT_EQ(pPanel->MessagesNamed("Later").size(), 1u);
}

TEST_F(CUiServicesTest, MessageWithoutDelayArrivesAtTheNextFrameAndOneForAFreedPanelIsDropped)
{
	CRecordingPanel *pStaying = new CRecordingPanel("staying", Root());
	CRecordingPanel *pLeaving = new CRecordingPanel("leaving", Root());
	GuiUiSystem().PostMessage(pStaying->GetPanelHandle(), new KeyValues("Now"), 0, 0.0f);
	GuiUiSystem().PostMessage(pLeaving->GetPanelHandle(), new KeyValues("Now"), 0, 0.0f);
	const HPanel leaving = pLeaving->GetPanelHandle();
	// This panel goes while its message is still queued, so the frame has to look the handle up
	// again at delivery rather than rely on the check made when posting.
	delete pLeaving;
	// Ownership passes with the call: a message to a panel that is gone is deleted at once.
	GuiUiSystem().PostMessage(leaving, new KeyValues("Late"), 0, 0.0f);
	// Even with no delay, PostMessage does not call the panel itself; delivery waits for a frame.
	EXPECT_TRUE(pStaying->MessagesNamed("Now").empty());
	GuiUiSystem().RunFrame();
	EXPECT_EQ(pStaying->MessagesNamed("Now").size(), 1u);
}

TEST_F(CUiServicesTest, TickSignalsFollowTheirIntervalUntilRemoved)
{
	CRecordingPanel *pEveryFrame = new CRecordingPanel("every", Root());
	CRecordingPanel *pEvery100Ms = new CRecordingPanel("slow", Root());
	GuiUiSystem().AddTickSignal(pEveryFrame->GetPanelHandle(), 0);
	GuiUiSystem().AddTickSignal(pEvery100Ms->GetPanelHandle(), 100);
	// Four frames of 50 ms make 0.2 seconds. Interval 0 ticks on every frame, giving 4, while the
	// 100 ms signal is due at 0.1 and 0.2, giving 2.
	for (int nFrame = 0; nFrame < 4; ++nFrame)
		RunGuiFrame(0.05);
	EXPECT_EQ(pEveryFrame->MessagesNamed("Tick").size(), 4u);
	EXPECT_EQ(pEvery100Ms->MessagesNamed("Tick").size(), 2u);
	GuiUiSystem().RemoveTickSignal(pEveryFrame->GetPanelHandle());
	RunGuiFrame(0.05);
	EXPECT_EQ(pEveryFrame->MessagesNamed("Tick").size(), 4u);
}

TEST_F(CUiServicesTest, TickSignalKeepsItsBeatAndSkipsTicksMissedByALongFrame)
{
	CRecordingPanel *pPanel = new CRecordingPanel("beat", Root());
	GuiUiSystem().AddTickSignal(pPanel->GetPanelHandle(), 100);
	struct FrameRun
	{
		int m_nFrames;
		double m_flFrame;
		// This is the total since the start of the test, not the count for one row. The rows run
		// on from each other on one clock, so their order matters.
		size_t m_nTicksAfter;
	};
	// Due at 0.1, 0.2, ...: frames of 30 ms reach them at 0.12 and 0.21; one long
	// frame to 1.21 sends a single tick, and the next one is due at 1.3.
	const FrameRun runs[] = {{4, 0.03, 1}, {3, 0.03, 2}, {1, 1.0, 3}, {1, 0.09, 4}};
	// The second and fourth rows tell a kept beat from one restarted at each tick. Counted from
	// the tick at 0.12, the next would be due at 0.22 and missed at 0.21. Counted from 1.21, it
	// would be due at 1.31 and missed at 1.30.
	for (const FrameRun &run : runs)
	{
		for (int nFrame = 0; nFrame < run.m_nFrames; ++nFrame)
			RunGuiFrame(run.m_flFrame);
		EXPECT_EQ(pPanel->MessagesNamed("Tick").size(), run.m_nTicksAfter)
			<< run.m_nFrames << " frames of " << run.m_flFrame;
	}
}

TEST_F(CUiServicesTest, PanelMarkedWhileTheMarkedOnesAreDeletedGoesAtTheNextFrame)
{
	CRecordingPanel *pFirst = new CRecordingPanel("first", Root());
	CRecordingPanel *pSecond = new CRecordingPanel("second", Root());
	CRecordingPanel *pFreed = new CRecordingPanel("freed", Root());
	const HPanel second = pSecond->GetPanelHandle();
	// Deleting the first panel adds a mark while the frame is working through the marks, so that
	// pass must cope with its list growing. The handle is captured by value and stays usable
	// whenever the hook runs.
	pFirst->m_fnOnDelete = [second] { GuiUiSystem().MarkPanelForDeletion(second); };
	GuiUiSystem().MarkPanelForDeletion(pFreed->GetPanelHandle());
	GuiUiSystem().MarkPanelForDeletion(pFirst->GetPanelHandle());
	// A marked panel freed before the frame is passed over.
	delete pFreed;
	RunGuiFrame(0.1);
	// The mark made during the pass is left for the next one, so the second panel outlives this
	// frame.
	EXPECT_NE(GuiPanels().Client(second), nullptr);
	RunGuiFrame(0.1);
	EXPECT_EQ(GuiPanels().Client(second), nullptr);
}

TEST_F(CUiServicesTest, NothingRunsBeforeStartOrAfterShutdown)
{
	CRecordingPanel *pPanel = new CRecordingPanel("idle", Root());
	// The fixture has already started the system, so it is stopped here to get the idle state.
	GuiUiSystem().Shutdown();
	EXPECT_FALSE(GuiUiSystem().IsRunning());
	// A message can be posted while the system is stopped. It is kept, not dropped, and arrives
	// with the first frame after Start.
	GuiUiSystem().PostMessage(pPanel->GetPanelHandle(), new KeyValues("Waiting"), 0, 0.0f);
	RunGuiFrame(0.1);
	EXPECT_EQ(pPanel->m_nThinks, 0);
	EXPECT_TRUE(pPanel->MessagesNamed("Waiting").empty());
	GuiUiSystem().Start();
	EXPECT_TRUE(GuiUiSystem().IsRunning());
	RunGuiFrame(0.1);
	// The frame that passed while stopped is not made up for: there is one think, not two.
	EXPECT_EQ(pPanel->m_nThinks, 1);
	EXPECT_EQ(pPanel->MessagesNamed("Waiting").size(), 1u);
}

TEST_F(CUiServicesTest, InitNeedsThePanelServiceAndTheSurfaceAndTakesTheFirstAnswer)
{
	guitest::CRecordingGuiSurface later;
	// The fixture's factory answers before the host's own; a null entry is skipped.
	const InterfaceFactory firstFactory = m_Factory.Install();
	// The fixture's factory and the host's own are both in the list, so the bound surface shows
	// that the earlier answer wins. The null entry comes first to prove that the search goes on
	// past it.
	const InterfaceFactory factories[] = {nullptr, firstFactory, GetOwnFactory()};
	ASSERT_TRUE(GuiUiSystem().Init(factories, 3));
	EXPECT_EQ(GuiBoundSurface(), &m_Surface);

	testsupport::CFakeFactory surfaceOnly;
	surfaceOnly.Provide(QGUI_SURFACE_INTERFACE_VERSION, static_cast<IQGuiSurface *>(&later));
	const InterfaceFactory onlySurface = surfaceOnly.Install();
	// A surface alone is not enough, because the panel service is required too. An empty list
	// fails for the same reason.
	EXPECT_FALSE(GuiUiSystem().Init(&onlySurface, 1));
	EXPECT_FALSE(GuiUiSystem().Init(nullptr, 0));
}

TEST_F(CUiServicesTest, FailedInitUnbindsEverythingAndTheUiDoesNotRunWithoutIt)
{
	CRecordingPanel *pPanel = new CRecordingPanel("ticking", Root());
	GuiUiSystem().Shutdown();
	guitest::CRecordingGuiSurface other;
	testsupport::CFakeFactory surfaceOnly;
	surfaceOnly.Provide(QGUI_SURFACE_INTERFACE_VERSION, static_cast<IQGuiSurface *>(&other));
	const InterfaceFactory onlySurface = surfaceOnly.Install();
	ASSERT_FALSE(GuiUiSystem().Init(&onlySurface, 1));
	// The factory did offer a surface, yet none is bound. A failed Init leaves no half binding,
	// and the fixture's surface from the earlier Init is gone as well.
	EXPECT_EQ(GuiBoundSurface(), nullptr);
	// With interval 0 this signal would tick on any frame that ran, so the empty list below shows
	// that none did.
	GuiUiSystem().AddTickSignal(pPanel->GetPanelHandle(), 0);
	GuiUiSystem().Start();
	EXPECT_FALSE(GuiUiSystem().IsRunning());
	RunGuiFrame(0.1);
	EXPECT_TRUE(pPanel->MessagesNamed("Tick").empty());
	EXPECT_EQ(pPanel->m_nThinks, 0);
}

TEST_F(CUiServicesTest, FrameThinksAppliesSchemesAndPaintsTheVisibleTreeParentsFirst)
{
	CRecordingPanel *pFirst = new CRecordingPanel("first", Root(), 10, 10, 100, 100);
	CRecordingPanel *pInner = new CRecordingPanel("inner", pFirst->GetPanelHandle(), 5, 5, 20, 20);
	CRecordingPanel *pHidden = new CRecordingPanel("hidden", Root(), 200, 10, 50, 50);
	CRecordingPanel *pUnderHidden = new CRecordingPanel("underhidden", pHidden->GetPanelHandle(), 0, 0, 10, 10);
	// Parent 0 puts this panel outside the root's tree, so the frame does not reach it.
	CRecordingPanel *pOutside = new CRecordingPanel("outside", 0, 0, 0, 10, 10);
	GuiPanels().SetVisible(pHidden->GetPanelHandle(), false);
	RunGuiFrame(0.1);
	// Hiding a panel stops only its painting. The hidden panel and its child still think and get
	// their scheme, once each.
	for (CRecordingPanel *pPanel : {m_pRoot, pFirst, pInner, pHidden, pUnderHidden})
	{
		EXPECT_EQ(pPanel->m_nThinks, 1) << pPanel->GetName();
		EXPECT_EQ(pPanel->m_nSchemeApplications, 1) << pPanel->GetName();
	}
	EXPECT_EQ(pOutside->m_nThinks, 0);
	// The order is checked too: a child painted before its parent would be covered by it. The
	// child of the hidden panel was not hidden itself, but is left out along with its parent.
	const std::vector<HPanel> painted = {Root(), pFirst->GetPanelHandle(), pInner->GetPanelHandle()};
	EXPECT_EQ(m_Surface.m_Painted, painted);
}

TEST_F(CUiServicesTest, ScreenSizeChangeResizesTheRootAndTellsItsChildren)
{
	CRecordingPanel *pChild = new CRecordingPanel("child", Root(), 0, 0, 640, 480);
	CRecordingPanel *pGrandchild = new CRecordingPanel("grandchild", pChild->GetPanelHandle(), 0, 0, 640, 480);
	// This frame runs at the unchanged size of 640 by 480 and must send nothing.
	RunGuiFrame(0.1);
	EXPECT_TRUE(pChild->MessagesNamed("OnScreenSizeChanged").empty());
	m_Surface.m_nWide = 800;
	m_Surface.m_nTall = 600;
	RunGuiFrame(0.1);
	int nWide = 0, nTall = 0;
	GuiPanels().GetSize(Root(), nWide, nTall);
	EXPECT_EQ(nWide, 800);
	EXPECT_EQ(nTall, 600);
	// The message carries the old size; the new one can be read from the panels, which have been
	// resized by then.
	EXPECT_EQ(pChild->MessagesNamed("OnScreenSizeChanged"),
			  std::vector<std::string>{"onscreensizechanged oldwide=640 oldtall=480"});
	// A host panel covering the old screen grows to the new one and tells its own children.
	GuiPanels().GetSize(pChild->GetPanelHandle(), nWide, nTall);
	EXPECT_EQ(nWide, 800);
	EXPECT_EQ(nTall, 600);
	EXPECT_TRUE(m_pRoot->MessagesNamed("OnScreenSizeChanged").empty());
	// One more frame lets the news pass from the child to the grandchild, and shows that an
	// unchanged size is not announced again.
	RunGuiFrame(0.1);
	EXPECT_EQ(pGrandchild->MessagesNamed("OnScreenSizeChanged").size(), 1u);
	EXPECT_EQ(pChild->MessagesNamed("OnScreenSizeChanged").size(), 1u);
}

TEST_F(CUiServicesTest, ShutdownDeletesMarkedPanelsAndWaitingMessages)
{
	CRecordingPanel *pMarked = new CRecordingPanel("marked", Root());
	CRecordingPanel *pWaiting = new CRecordingPanel("waiting", Root());
	int nDeletions = 0;
	pMarked->m_fnOnDelete = [&] { ++nDeletions; };
	GuiUiSystem().MarkPanelForDeletion(pMarked->GetPanelHandle());
	GuiUiSystem().PostMessage(pWaiting->GetPanelHandle(), new KeyValues("Never"), 0, 5.0f);
	// No frame runs between the mark and this call, so Shutdown itself has to delete the marked
	// panel.
	GuiUiSystem().Shutdown();
	EXPECT_EQ(nDeletions, 1);
	GuiUiSystem().Start();
	// Ten seconds is well past the five second delay, so the message would arrive now if it had
	// outlived Shutdown.
	RunGuiFrame(10.0);
	EXPECT_TRUE(pWaiting->MessagesNamed("Never").empty());
}
} // namespace uisystemtest
