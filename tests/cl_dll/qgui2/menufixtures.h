// Fixtures of the menu tests and of the controls that open a menu: a root that
// hands the key focus on as the engine's root panels do, a panel recording
// what the controls tell it, and input that waits for the messages it causes.
#pragma once

#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/menu.h"
#include "qstdlib/strtools.h"

#include <memory>

namespace qguitest
{
// The root hands the key focus to whichever panel asks; the target records
// the messages the controls under test send it.
class CFocusingRootTest : public CControlsTest
{
protected:
	void SetUp() override
	{
		CControlsTest::SetUp();
		m_pRoot->m_fnOnMessage = [](KeyValues &message) {
			if (Q_stricmp(message.GetName(), "OnRequestFocus") == 0)
				SetKeyFocus(static_cast<HPanel>(message.GetInt("subFocus")));
		};
		m_pTarget = new guitest::CRecordingPanel("target", Root(), 0, 0, 0, 0);
	}

	guitest::CRecordingPanel *m_pTarget = nullptr;
};

// Each input is followed by frames enough for a posted message and the
// messages its handling posts to arrive.
class CSettledInputTest : public CFocusingRootTest
{
protected:
	void Settle()
	{
		for (int i = 0; i < 3; ++i)
			RunFrame();
	}
	void MoveTo(int x, int y)
	{
		GuiInput().InternalCursorMoved(x, y);
		Settle();
	}
	void Click()
	{
		GuiInput().InternalMousePressed(MOUSE_LEFT);
		Settle();
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		Settle();
	}
	void TypeCode(KeyCode_t code)
	{
		GuiInput().InternalKeyCodeTyped(code);
		Settle();
	}
};

// A screen-sized holder for the menu under test, which the fixture deletes.
class CMenuHolderTest : public CFocusingRootTest
{
protected:
	void SetUp() override
	{
		CFocusingRootTest::SetUp();
		m_pHolder = new guitest::CRecordingPanel("holder", Root(), 0, 0, 640, 480);
	}
	void TearDown() override
	{
		m_pMenu.reset();
		CFocusingRootTest::TearDown();
	}

	guitest::CRecordingPanel *m_pHolder = nullptr;
	std::unique_ptr<qgui::Menu> m_pMenu;
};
} // namespace qguitest
