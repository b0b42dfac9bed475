// The message box driven through the host's input: its size around the text
// and the OK button, where it centres, OK closing and deleting it and then
// sending its command, the modal hold, the OK button that stops closing, the
// shutdown request, the resource factory and the build group's failed save.
#include "qgui2/controls/messagebox.h"

#include "menufixtures.h"

#include "interfaces/iqguipanel.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/buildgroup.h"
#include "qgui2/controls/button.h"
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/frame.h"
#include "qgui2/controls/framebutton.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/safepanelref.h"
#include "qstdlib/strtools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <typeinfo>
#include <memory>
#include <string>
#include <vector>

namespace messageboxtest
{
// The first direct child of exactly that type (not of a class derived from it), or null.
template <typename T> T *FindChildOfType(qgui::Panel &parent)
{
	for (int i = 0; i < parent.GetChildCount(); ++i)
	{
		// The exact type is compared because a dynamic_cast would also accept derived classes, and
		// the first such child need not be the OK button or the message label. Once the types are
		// equal the static_cast is sound.
		qgui::Panel *pChild = parent.GetChild(i);
		if (pChild && typeid(*pChild) == typeid(T))
			return static_cast<T *>(pChild);
	}
	return nullptr;
}

std::wstring LabelText(qgui::Label &label)
{
	wchar_t wszText[256];
	// The size is passed in bytes, not in characters, which is why sizeof of the whole array is
	// right here.
	label.GetText(wszText, sizeof(wszText));
	return wszText;
}

// The frame's close button (the title-bar button showing "r"), or null.
qgui::FrameButton *CloseButton(qgui::Frame &frame)
{
	for (int i = 0; i < frame.GetChildCount(); ++i)
	{
		// A null child or one of another type gives null, which the checks below skip. The text
		// buffer is made anew on each turn, so no text carries over from the button before.
		auto *pButton = dynamic_cast<qgui::FrameButton *>(frame.GetChild(i));
		char szText[8] = {};
		if (pButton)
			pButton->GetText(szText, sizeof(szText));
		if (pButton && std::string(szText) == "r")
			return pButton;
	}
	return nullptr;
}

// What a box was like when it sent an action signal.
struct SignalMoment_t
{
	// Copied out of the message, since the KeyValues may be gone by the time a test reads the
	// name.
	std::string m_strName;
	bool m_bVisible;
	bool m_bMarked;
};

// A message box noting, outside itself, each action signal it sends.
class CSignalWatchingBox final : public qgui::MessageBox
{
public:
	CSignalWatchingBox(const char *pszText, std::vector<SignalMoment_t> *pMoments)
		: qgui::MessageBox("Notice", pszText), m_pMoments(pMoments)
	{
	}
	void PostActionSignal(KeyValues *pMessage) override
	{
		// The state is noted before the base class sends the message, so it shows the box as it
		// was at that moment, and the message is still there to be read. A null message is passed
		// on without a note.
		if (pMessage)
			m_pMoments->push_back({pMessage->GetName(), IsVisible(), IsMarkedForDeletion()});
		qgui::MessageBox::PostActionSignal(pMessage);
	}

private:
	// Not owned. The vector belongs to the test and must outlive the box, which deletes itself on
	// OK while its notes are still to be read.
	std::vector<SignalMoment_t> *m_pMoments;
};

class CMessageBoxTest : public qguitest::CSettledInputTest
{
protected:
	qgui::Button &OkButton(qgui::MessageBox &box)
	{
		qgui::Button *pButton = FindChildOfType<qgui::Button>(box);
		EXPECT_NE(pButton, nullptr);
		return *pButton;
	}
	qgui::Label &MessageLabel(qgui::MessageBox &box)
	{
		qgui::Label *pLabel = FindChildOfType<qgui::Label>(box);
		EXPECT_NE(pLabel, nullptr);
		return *pLabel;
	}
	// Presses and releases the left button over the middle of the OK button.
	void ClickOk(qgui::MessageBox &box)
	{
		qgui::Button &button = OkButton(box);
		// The middle is first worked out in the button's own coordinates and then converted in
		// place: a button of 300 by 60 gives (150, 30) before LocalToScreen adds its position. The
		// click therefore lands wherever the box was centred.
		int x = button.GetWide() / 2, y = button.GetTall() / 2;
		button.LocalToScreen(x, y);
		MoveTo(x, y);
		Click();
	}
	// A box shown (modal or not) with its scheme applied and laid out; the
	// fixture's scheme has no transition time, so a close finishes at once.
	qgui::MessageBox *ShowBox(const char *pszText, bool bModal = false, qgui::Panel *pFrameOver = nullptr)
	{
		return ShowMadeBox(new qgui::MessageBox("Notice", pszText), bModal, pFrameOver);
	}
	// The same for a box made by the caller.
	qgui::MessageBox *ShowMadeBox(qgui::MessageBox *pBox, bool bModal = false, qgui::Panel *pFrameOver = nullptr)
	{
		// The target is registered before the box is shown, so signals sent from the showing
		// onwards reach it too.
		pBox->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		if (bModal)
			pBox->DoModal(pFrameOver);
		else
			pBox->ShowWindow(pFrameOver);
		Settle();
		return pBox;
	}
};

TEST_F(CMessageBoxTest, TheBoxIsWideEnoughForTheTextAndTwiceTheButton)
{
	struct WidthCase_t
	{
		const char *m_pszText;
		bool m_bTextDecides;
	};
	const WidthCase_t cases[] = {
		{"Hi", false},
		{"A message long enough that its own width decides how wide the box becomes.", true},
	};
	for (const WidthCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszText);
		qgui::SafePanelRef box(ShowBox(c.m_pszText));
		auto *pBox = static_cast<qgui::MessageBox *>(box.Get());
		const int buttonWide = OkButton(*pBox).GetWide();
		const int labelWide = MessageLabel(*pBox).GetWide();
		int contentWide, contentTall;
		MessageLabel(*pBox).GetContentSize(contentWide, contentTall);
		EXPECT_EQ(labelWide, contentWide) << "the label is sized to its text";
		EXPECT_GE(labelWide, qguitest::CControlsSurface::CHAR_WIDE * static_cast<int>(std::strlen(c.m_pszText)));
		EXPECT_GE(pBox->GetWide(), 100 + 2 * buttonWide);
		EXPECT_GE(pBox->GetWide(), 100 + labelWide);
		// The two checks above are lower limits that hold in both cases; this one says which limit
		// sets the width. With a button 40 wide, a label of 60 gives 100 + 80 = 180 and a label of
		// 500 gives 100 + 500 = 600.
		EXPECT_EQ(pBox->GetWide(), c.m_bTextDecides ? 100 + labelWide : 100 + 2 * buttonWide);

		// The text sits 15 below the client area's top; the button 15 above its bottom.
		int x, y, wide, tall;
		pBox->GetClientArea(x, y, wide, tall);
		int labelX, labelY, buttonX, buttonY;
		MessageLabel(*pBox).GetPos(labelX, labelY);
		OkButton(*pBox).GetPos(buttonX, buttonY);
		EXPECT_EQ(labelY, y + 15);
		EXPECT_EQ(buttonY, y + tall - OkButton(*pBox).GetTall() - 15);
		// The two halves are rounded down separately, and the order matters for odd widths. With x
		// + wide = 294 and a label of 101 this takes 147 - 50 = 97 off the left, where halving the
		// difference, 193, would give 96.
		EXPECT_EQ(labelX, x + (x + wide) / 2 - labelWide / 2);
		EXPECT_EQ(buttonX, x + (x + wide) / 2 - buttonWide / 2);
		delete pBox;
	}
}

TEST_F(CMessageBoxTest, TheOkButtonIsPaddedButNeverShrunk)
{
	qgui::SafePanelRef box(ShowBox("Hi"));
	auto *pBox = static_cast<qgui::MessageBox *>(box.Get());
	qgui::Button &button = OkButton(*pBox);
	int contentWide, contentTall;
	button.GetContentSize(contentWide, contentTall);
	EXPECT_EQ(button.GetWide(), contentWide + 10);
	EXPECT_EQ(button.GetTall(), contentTall + 10);

	// A size larger than the padded text needs. The next layout must keep it, and the box must
	// grow to match: 2 * 300 + 100 = 700.
	button.SetSize(300, 60);
	pBox->InvalidateLayout();
	Settle();
	EXPECT_EQ(button.GetWide(), 300);
	EXPECT_EQ(button.GetTall(), 60);
	EXPECT_EQ(pBox->GetWide(), 700) << "twice the larger button and 100";

	pBox->SetOKButtonText("A much longer OK text than any before it");
	Settle();
	button.GetContentSize(contentWide, contentTall);
	// This equality holds only because the new text is at least 290 wide. With a shorter one the
	// button would stay at 300, as it is never shrunk.
	EXPECT_EQ(button.GetWide(), contentWide + 10) << "a longer text widens the button again";
	delete pBox;
}

TEST_F(CMessageBoxTest, OkClosesAndDeletesTheBoxAndThenSendsItsCommand)
{
	struct CommandCase_t
	{
		const char *m_pszHow;
		std::function<void(qgui::MessageBox &)> m_fnSet;
		// "name command value" of each action signal the target received.
		std::vector<std::string> m_Expected;
	};
	// A command given as text arrives as a message named "Command" that carries the text but no
	// value, hence the 0. The message given whole has no "command" key, so its empty text leaves
	// two spaces in "SecondChoice  7".
	const CommandCase_t cases[] = {
		{"no command", [](qgui::MessageBox &) {}, {}},
		{"a command text", [](qgui::MessageBox &box) { box.SetCommand("Proceed"); }, {"Command Proceed 0"}},
		{"a message replacing another",
		 [](qgui::MessageBox &box) {
			 box.SetCommand(new KeyValues("FirstChoice"));
			 box.SetCommand(new KeyValues("SecondChoice", "value", 7));
		 },
		 {"SecondChoice  7"}},
	};
	for (const CommandCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszHow);
		// Declared before the box is made and outside it, so the notes can still be read when the
		// box is gone.
		std::vector<SignalMoment_t> moments;
		// The reference reads null once the panel is deleted. That lets the test ask whether the
		// box is gone without touching pBox, which dangles by then.
		qgui::SafePanelRef box(ShowMadeBox(new CSignalWatchingBox("Done?", &moments)));
		auto *pBox = static_cast<qgui::MessageBox *>(box.Get());
		c.m_fnSet(*pBox);
		std::vector<std::string> received;
		m_pTarget->m_fnOnMessage = [&](KeyValues &message) {
			// Only signals that name this box count; whatever else reaches the target is ignored.
			// The pointer is compared and never followed, because the message may arrive after the
			// box was deleted.
			if (message.GetPointer("panel") != static_cast<qgui::Panel *>(pBox))
				return;
			received.push_back(std::string(message.GetName()) + " " + message.GetString("command") + " " +
							   std::to_string(message.GetInt("value")));
		};
		ClickOk(*pBox);
		Settle();
		// The handler captures locals of this loop turn by reference, so it has to be taken off
		// before they go out of scope.
		m_pTarget->m_fnOnMessage = nullptr;

		EXPECT_EQ(box.Get(), nullptr) << "the box deleted itself";
		EXPECT_EQ(received, c.m_Expected);
		// The command goes out after the close: the box hidden and marked for deletion.
		ASSERT_EQ(moments.size(), c.m_Expected.size());
		// The sizes matched above, so with no command set there is nothing to loop over: the box
		// did not even try to send a signal.
		for (const SignalMoment_t &moment : moments)
		{
			SCOPED_TRACE(moment.m_strName);
			EXPECT_FALSE(moment.m_bVisible);
			EXPECT_TRUE(moment.m_bMarked);
		}
	}
}

TEST_F(CMessageBoxTest, ACommandNeverSentGoesWithTheBox)
{
	// Both messages are freed (the leak checker finds any left), and none is sent.
	int nReceived = 0;
	qgui::MessageBox *pBox = ShowBox("Never mind");
	m_pTarget->m_fnOnMessage = [&](KeyValues &message) {
		if (message.GetPointer("panel") == static_cast<qgui::Panel *>(pBox))
			++nReceived;
	};
	// The first command is given as text and the second as a message, so the replacement crosses
	// from one overload to the other. The delete below then meets a command that is still waiting.
	pBox->SetCommand("FirstChoice");
	pBox->SetCommand(new KeyValues("SecondChoice", "value", 2));
	delete pBox;
	// Frames are run before the count is read, so that a message posted by mistake would have had
	// time to arrive.
	Settle();
	m_pTarget->m_fnOnMessage = nullptr;
	EXPECT_EQ(nReceived, 0);
}

TEST_F(CMessageBoxTest, WhenTheCloseDeletesTheBoxAtOnceNothingIsSent)
{
	// With the UI system stopped a panel marked for deletion goes on the spot,
	// inside the frame's close.
	qgui::SafePanelRef box(ShowBox("Now"));
	auto *pBox = static_cast<qgui::MessageBox *>(box.Get());
	// There is a command to send, so the zero at the end means that it was held back, not that
	// there was none.
	pBox->SetCommand("Proceed");
	int nReceived = 0;
	m_pTarget->m_fnOnMessage = [&](KeyValues &message) {
		if (message.GetPointer("panel") == static_cast<qgui::Panel *>(pBox))
			++nReceived;
	};
	// The box was shown and settled while the system still ran; it is stopped only for the close
	// itself. It must be started again before Settle, which runs frames.
	GuiUiSystem().Shutdown();
	// The box is destroyed during this very call, so its close has to notice that and touch no
	// member afterwards. From here on pBox is good only as an address to compare.
	pBox->OnClose();
	EXPECT_EQ(box.Get(), nullptr) << "deleted inside the close";
	GuiUiSystem().Start();
	Settle();
	m_pTarget->m_fnOnMessage = nullptr;
	EXPECT_EQ(nReceived, 0);
}

TEST_F(CMessageBoxTest, DoModalHoldsTheInputUntilTheBoxCloses)
{
	struct ModalCase_t
	{
		bool m_bModal;
	};
	for (const ModalCase_t c : {ModalCase_t{true}, ModalCase_t{false}})
	{
		SCOPED_TRACE(c.m_bModal ? "DoModal" : "ShowWindow");
		qgui::SafePanelRef box(ShowBox("Wait", c.m_bModal));
		ASSERT_TRUE(box.Get());
		EXPECT_TRUE(box->IsVisible());
		// Zero means that no panel holds the input. This is the only check whose expected value
		// differs between the two ways of showing; the focus is the same for both.
		EXPECT_EQ(GuiInput().GetAppModalSurface(), c.m_bModal ? box->GetPanelHandle() : 0);
		EXPECT_EQ(GuiInput().GetFocus(), box->GetPanelHandle());
		// The focus has two levels: the input gives it to the box, and the box keeps a current
		// child of its own, which is the OK button.
		EXPECT_EQ(box->GetCurrentKeyFocus(), OkButton(*static_cast<qgui::MessageBox *>(box.Get())).GetPanelHandle())
			<< "the OK button takes the box's focus";
		ClickOk(*static_cast<qgui::MessageBox *>(box.Get()));
		Settle();
		EXPECT_EQ(box.Get(), nullptr);
		EXPECT_EQ(GuiInput().GetAppModalSurface(), 0u) << "the close released the hold";
	}
}

TEST_F(CMessageBoxTest, WithoutItsOkButtonTheBoxTakesTheFocus)
{
	auto *pBox = new qgui::MessageBox("Notice", "Nothing to press");
	// Set before the box is shown, so the choice of what takes the focus already finds the button
	// hidden.
	pBox->SetOKButtonVisible(false);
	pBox->ShowWindow();
	Settle();
	// A hidden button is still a child of the box, so the search by type finds it as before.
	EXPECT_FALSE(OkButton(*pBox).IsVisible());
	EXPECT_EQ(GuiInput().GetFocus(), pBox->GetPanelHandle());
	delete pBox;
}

TEST_F(CMessageBoxTest, AfterSetCloseButtonStateOkNoLongerCloses)
{
	for (bool bCloseButton : {false, true})
	{
		SCOPED_TRACE(bCloseButton ? "close button shown" : "close button hidden");
		qgui::SafePanelRef box(ShowBox("Stay", true));
		auto *pBox = static_cast<qgui::MessageBox *>(box.Get());
		ASSERT_NE(CloseButton(*pBox), nullptr);
		EXPECT_FALSE(CloseButton(*pBox)->IsVisible()) << "hidden until asked for";
		// The argument decides only whether the title-bar button shows. Making the call at all is
		// what stops OK from closing the box, so both values are expected to behave alike below.
		pBox->SetCloseButtonState(bCloseButton);
		Settle();
		EXPECT_EQ(CloseButton(*pBox)->IsVisible(), bCloseButton);
		ClickOk(*pBox);
		Settle();
		ASSERT_EQ(box.Get(), pBox) << "the box is still there";
		EXPECT_TRUE(pBox->IsVisible());
		// OK must leave the modal hold in place as well: a box that stayed on the screen but let
		// go of the input would fail here.
		EXPECT_EQ(GuiInput().GetAppModalSurface(), pBox->GetPanelHandle());
		// This also clears the box and its hold away before the next turn, which shows another
		// modal box.
		pBox->OnClose();
		Settle();
		EXPECT_EQ(box.Get(), nullptr) << "closing it otherwise still works";
	}
}

TEST_F(CMessageBoxTest, TheBoxCentresOverItsFrameOrElseOnTheScreen)
{
	struct CentreCase_t
	{
		const char *m_pszHow;
		bool m_bOverFrame;
		bool m_bFrameGoesFirst;
	};
	const CentreCase_t cases[] = {
		{"on the screen", false, false},
		{"over a frame", true, false},
		{"over a frame deleted before the box laid out", true, true},
	};
	for (const CentreCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszHow);
		auto *pOver = new qgui::Frame(nullptr, "over");
		pOver->SetBounds(40, 60, 300, 200);
		auto *pBox = new qgui::MessageBox("Notice", "Centred");
		pBox->ShowWindow(c.m_bOverFrame ? pOver : nullptr);
		if (c.m_bFrameGoesFirst)
		{
			// The frame goes after ShowWindow was given it and before any frame has laid the box
			// out. The box must find that it is gone and fall back to the screen's middle.
			delete pOver;
			// Set to null so that the delete at the end of the turn does nothing in this case.
			pOver = nullptr;
		}
		Settle();
		int x, y, wide, tall;
		pBox->GetBounds(x, y, wide, tall);
		// The size the box took from its text, before the layout widened it.
		const int schemeWide = MessageLabel(*pBox).GetWide() + 100;
		// The layout may widen the box for its button but leaves the height alone. So the height
		// is compared directly, while the position below is worked out from this earlier width and
		// not from the final one.
		const int schemeTall = MessageLabel(*pBox).GetTall() + 100;
		EXPECT_EQ(tall, schemeTall);
		if (c.m_bOverFrame && !c.m_bFrameGoesFirst)
		{
			// With a label 100 wide the earlier width is 200, which puts the box at 40 + (300 -
			// 200) / 2 = 90.
			EXPECT_EQ(x, 40 + (300 - schemeWide) / 2);
			EXPECT_EQ(y, 60 + (200 - schemeTall) / 2);
		}
		else
		{
			// The same label on the 640-wide screen gives (640 - 200) / 2 = 220.
			EXPECT_EQ(x, (640 - schemeWide) / 2);
			EXPECT_EQ(y, (480 - schemeTall) / 2);
		}
		delete pBox;
		delete pOver;
	}
}

TEST_F(CMessageBoxTest, OverAChildPanelTheBoxCentresOnItsScreenPosition)
{
	auto *pHolder = new qgui::EditablePanel(nullptr, "holder");
	pHolder->SetParentHandle(Root());
	pHolder->SetBounds(40, 60, 400, 300);
	auto *pOver = new qgui::Panel(pHolder, "over");
	pOver->SetBounds(20, 30, 300, 200);
	// The case needs a panel whose position counts from its parent. A popup would be placed on the
	// screen itself, and the two ways of reading its position could not be told apart.
	ASSERT_FALSE(pOver->IsPopup());
	auto *pBox = new qgui::MessageBox("Notice", "Centred");
	pBox->ShowWindow(pOver);
	Settle();
	int x, y;
	pBox->GetPos(x, y);
	const int schemeWide = MessageLabel(*pBox).GetWide() + 100;
	const int schemeTall = MessageLabel(*pBox).GetTall() + 100;
	// The child's corner is at (60, 90) on the screen. With a label 100 wide the box starts at 60
	// + (300 - 200) / 2 = 110; leaving out the holder's 40 would give 70.
	EXPECT_EQ(x, 40 + 20 + (300 - schemeWide) / 2) << "the child's place on the screen, not within its holder";
	EXPECT_EQ(y, 60 + 30 + (200 - schemeTall) / 2);
	delete pBox;
	// The child panel is not deleted separately, because it goes with the holder that is its
	// parent.
	delete pHolder;
}

TEST_F(CMessageBoxTest, AShutdownRequestClosesTheBox)
{
	qgui::SafePanelRef box(ShowBox("Bye", true));
	ASSERT_TRUE(box.Get());
	KeyValues *pRequest = new KeyValues("ShutdownRequest");
	// SendMessage delivers at once and leaves the message with the caller, who destroys it on the
	// next line. A posted message is handed over instead.
	qgui::ipanel()->SendMessage(box->GetPanelHandle(), pRequest, 0);
	pRequest->Destroy();
	ASSERT_TRUE(box.Get()) << "the close is posted, not run inside the request";
	Settle();
	EXPECT_EQ(box.Get(), nullptr);
	EXPECT_EQ(GuiInput().GetAppModalSurface(), 0u);
}

TEST_F(CMessageBoxTest, BothConstructorsSetTheTitleAndTheText)
{
	struct TextCase_t
	{
		const char *m_pszHow;
		std::function<qgui::MessageBox *()> m_fnMake;
	};
	const TextCase_t cases[] = {
		{"narrow", [] { return new qgui::MessageBox("Heading", "Body text"); }},
		{"wide", [] { return new qgui::MessageBox(L"Heading", L"Body text"); }},
	};
	for (const TextCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszHow);
		// Titles recorded for the box of the turn before would otherwise still be in the list when
		// it is read below.
		m_Surface.Forget();
		// The box is neither shown nor settled, so the texts found below must have been set by the
		// constructor alone.
		std::unique_ptr<qgui::MessageBox> pBox(c.m_fnMake());
		EXPECT_STREQ(pBox->GetClassName(), "MessageBox");
		EXPECT_EQ(LabelText(MessageLabel(*pBox)), L"Body text");
		const std::vector<qguitest::SurfaceCall_t> titles = m_Surface.CallsNamed("Title");
		ASSERT_FALSE(titles.empty());
		// The last call counts, as the title may be set more than once while the box is being
		// built. The handle checked next ties it to this box.
		EXPECT_EQ(titles.back().m_Text, L"Heading");
		EXPECT_EQ(titles.back().m_n[0], static_cast<int>(pBox->GetPanelHandle()));
		EXPECT_FALSE(pBox->IsSizeable());
		EXPECT_FALSE(pBox->IsVisible()) << "hidden until shown";
	}
}

TEST_F(CMessageBoxTest, TheResourceFactoryMakesAMessageBox)
{
	qgui::EditablePanel dialog(nullptr, "Dialog");
	// Both spellings must find the factory, so the lookup may not depend on the case of the name.
	for (const char *pszName : {"MessageBox", "messagebox"})
	{
		SCOPED_TRACE(pszName);
		m_Surface.Forget();
		// The new control is not a child of the dialog that made it, so the dialog will not delete
		// it and the test has to own it.
		std::unique_ptr<qgui::Panel> pMade(dialog.CreateControlByName(pszName));
		auto *pBox = dynamic_cast<qgui::MessageBox *>(pMade.get());
		ASSERT_NE(pBox, nullptr);
		EXPECT_EQ(pBox->GetParentHandle(), Root()) << "made without a parent, a popup on the surface's root";
		EXPECT_TRUE(pBox->IsPopup());
		EXPECT_EQ(LabelText(MessageLabel(*pBox)), L"MessageBoxText");
		const std::vector<qguitest::SurfaceCall_t> titles = m_Surface.CallsNamed("Title");
		ASSERT_FALSE(titles.empty());
		EXPECT_EQ(titles.back().m_Text, L"MessageBox");
	}
}

TEST_F(CMessageBoxTest, AResourceFileCanHoldAMessageBox)
{
	WriteGameFile("resource/withbox.res", R"("resource/withbox.res"
{
	"Notice"
	{
		"ControlName"	"MessageBox"
		"fieldName"	"Notice"
		"visible"	"0"
	}
})");
	auto *pDialog = new qgui::EditablePanel(nullptr, "Dialog");
	pDialog->SetParentHandle(Root());
	pDialog->LoadControlSettings("resource/withbox.res");
	Settle();
	// The box is found under the dialog: one loaded from a resource file becomes its child, while
	// one made by name alone, as in the test before, stays on the root.
	auto *pBox = dynamic_cast<qgui::MessageBox *>(pDialog->FindChildByName("Notice"));
	ASSERT_NE(pBox, nullptr);
	EXPECT_FALSE(pBox->IsVisible());
	qgui::SafePanelRef box(pBox);
	delete pDialog;
	EXPECT_EQ(box.Get(), nullptr) << "the box goes with the dialog holding it";
}

class CFailedSaveTest : public CMessageBoxTest
{
protected:
	// The message boxes among the root's children.
	std::vector<qgui::MessageBox *> BoxesOnTheRoot()
	{
		std::vector<qgui::MessageBox *> boxes;
		for (int i = 0; i < GuiPanels().GetChildCount(Root()); ++i)
		{
			// The root's children are known by handle only and are turned into panels of the
			// "CLIENT" module. Where that gives null the dynamic_cast gives null too, and the
			// child is skipped.
			qgui::Panel *pPanel = qgui::ipanel()->GetPanel(GuiPanels().GetChild(Root(), i), "CLIENT");
			if (auto *pBox = dynamic_cast<qgui::MessageBox *>(pPanel))
				boxes.push_back(pBox);
		}
		return boxes;
	}
};

TEST_F(CFailedSaveTest, AFailedSaveShowsTheErrorBoxModally)
{
	struct SaveCase_t
	{
		const char *m_pszHow;
		const char *m_pszResource;
		bool m_bFolderInTheWay;
		bool m_bSaves;
	};
	// The tests may run as the superuser, whom a read-only file does not stop:
	// a folder where the file should be cannot be written by anyone.
	const SaveCase_t cases[] = {
		{"a writable file", "resource/savable.res", false, true},
		{"a folder in the file's place", "resource/blocked.res", true, false},
		{"a folder that does not exist", "no/such/folder/dialog.res", false, false},
	};
	for (const SaveCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszHow);
		// The folder gets the full name of the resource, file name included, so the save finds a
		// directory at the very path it wants to write.
		if (c.m_bFolderInTheWay)
			std::filesystem::create_directories(m_Files.GameDir() / c.m_pszResource);
		m_Surface.Forget();
		qgui::EditablePanel dialog(nullptr, "Dialog");
		dialog.SetParentHandle(Root());
		// The name loaded here is the one the build group saves to afterwards, so it picks the
		// outcome of the case.
		dialog.LoadControlSettings(c.m_pszResource);
		EXPECT_EQ(dialog.GetBuildGroup()->SaveControlSettings(), c.m_bSaves);
		Settle();

		// The error box is looked for on the root because it is not a child of the dialog. The
		// dialog is on the root as well but is no message box, so it does not count.
		const std::vector<qgui::MessageBox *> boxes = BoxesOnTheRoot();
		ASSERT_EQ(boxes.size(), c.m_bSaves ? 0u : 1u);
		if (c.m_bSaves)
			continue;
		qgui::MessageBox *pBox = boxes.front();
		EXPECT_TRUE(pBox->IsVisible());
		EXPECT_EQ(GuiInput().GetAppModalSurface(), pBox->GetPanelHandle());
		EXPECT_EQ(LabelText(MessageLabel(*pBox)), L"Error: Could not save changes.  File is most likely read only.");
		const std::vector<qguitest::SurfaceCall_t> titles = m_Surface.CallsNamed("Title");
		ASSERT_FALSE(titles.empty());
		EXPECT_EQ(titles.back().m_Text, L"BuildMode - Error saving file");

		qgui::SafePanelRef box(pBox);
		// Dismissing the box also readies the next case, which expects exactly one box on the root
		// and no older hold on the input.
		ClickOk(*pBox);
		Settle();
		EXPECT_EQ(box.Get(), nullptr) << "OK dismisses the error";
		EXPECT_EQ(GuiInput().GetAppModalSurface(), 0u);
	}
}
} // namespace messageboxtest
