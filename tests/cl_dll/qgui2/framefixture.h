// Fixtures of the frame tests: frames on the fixture's screen that record the
// commands reaching them, settled input, a scheme with extra base settings,
// and time that moves the UI's clock and the shared animation controller
// together.
#pragma once

#include "menufixtures.h"

#include "engine/gui/inputservice.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqguipanel.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/frame.h"
#include "qgui2/controls/framebutton.h"
#include "qgui2/controls/framesystembutton.h"

#include <memory>
#include <string>
#include <vector>

namespace qguitest
{
// A frame that keeps the commands that reach it, in order.
class CRecordingFrame : public qgui::Frame
{
public:
	using qgui::Frame::Frame;
	void OnCommand(const char *pszCommand) override
	{
		m_Commands.push_back(pszCommand ? pszCommand : "");
		qgui::Frame::OnCommand(pszCommand);
	}

	std::vector<std::string> m_Commands;
};

class CFrameTest : public CSettledInputTest
{
protected:
	void SetUp() override
	{
		CSettledInputTest::SetUp();
		// The shared controller starts from nothing at time 0.
		qgui::GetAnimationController()->CancelAllAnimations();
		qgui::GetAnimationController()->UpdateAnimations(0.0f);
	}
	void TearDown() override
	{
		// Its panel goes while the services it was made through are bound.
		qgui::DeleteSharedAnimationController();
		SetKeyFocus(0);
		CSettledInputTest::TearDown();
	}

	// Rewrites the fixture's scheme with more base settings (lines of
	// "key" "value"), for the frames made after it.
	void UseSchemeSettings(const std::string &lines)
	{
		std::string text = ControlsSchemeText();
		const std::string anchor = "\"BaseSettings\"\n\t{\n";
		const std::size_t at = text.find(anchor);
		if (at != std::string::npos)
			text.insert(at + anchor.size(), lines + "\n");
		WriteGameFile("resource/ClientScheme.res", text);
		m_Schemes.ReloadSchemes();
	}

	// A frame without a parent (a popup over the root) at those bounds, shown
	// with Activate unless told not to, and settled.
	std::unique_ptr<CRecordingFrame> MakeFrame(int x = 100, int y = 100, int wide = 300, int tall = 200,
											   bool bActivate = true)
	{
		auto pFrame = std::make_unique<CRecordingFrame>(nullptr, "frame");
		Place(*pFrame, x, y, wide, tall, bActivate);
		return pFrame;
	}
	void Place(qgui::Frame &frame, int x, int y, int wide, int tall, bool bActivate)
	{
		frame.SetBounds(x, y, wide, tall);
		if (bActivate)
			frame.Activate();
		Settle();
	}

	// The title-bar button of the frame showing that glyph text ("0" minimise,
	// "1" maximise, "o" tray, "r" close).
	qgui::FrameButton *TitleButton(qgui::Frame &frame, const char *pszText)
	{
		for (int i = 0; i < frame.GetChildCount(); ++i)
		{
			auto *pButton = dynamic_cast<qgui::FrameButton *>(frame.GetChild(i));
			char szText[8] = {};
			if (pButton)
				pButton->GetText(szText, sizeof(szText));
			if (pButton && std::string(szText) == pszText)
				return pButton;
		}
		return nullptr;
	}
	qgui::FrameSystemButton *SystemButton(qgui::Frame &frame)
	{
		for (int i = 0; i < frame.GetChildCount(); ++i)
		{
			if (auto *pButton = dynamic_cast<qgui::FrameSystemButton *>(frame.GetChild(i)))
				return pButton;
		}
		return nullptr;
	}

	// The UI's frames for that long, the shared animation controller moving on
	// with them.
	void Advance(double flSeconds, double flStep = 0.05)
	{
		for (double flDone = 0.0; flDone + 1e-9 < flSeconds; flDone += flStep)
		{
			m_flAnimationTime += flStep;
			qgui::GetAnimationController()->UpdateAnimations(static_cast<float>(m_flAnimationTime));
			RunGuiFrame(flStep);
		}
	}

	bool HasFocusInside(qgui::Frame &frame)
	{
		const HPanel focus = GuiInput().GetFocus();
		return focus == frame.GetPanelHandle() || GuiPanels().HasParent(focus, frame.GetPanelHandle());
	}

	double m_flAnimationTime = 0.0;
};
} // namespace qguitest
