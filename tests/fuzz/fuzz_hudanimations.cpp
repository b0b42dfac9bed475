// Animation scripts: any bytes written as a script file and loaded by an
// animation controller must parse (or stop with a warning) and then play
// without crashing, hanging, reading out of bounds or leaking: every event the
// text names is started, the controller is advanced through 100 frames and
// what remains is run to completion. The animated panels are children of the
// controller's parent under the names a script would use.
#include "fuzzgame.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/schemes.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguiinputinternal.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/text/tokenizer.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/panel.h"
#include "support/boundguiservices.h"
#include "support/nullguisurface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
SpewRetval_t QuietAnimationSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// A 640 by 480 screen, the proportional base.
class CAnimationFuzzSurface final : public testsupport::CNullGuiSurface
{
public:
	void GetScreenSize(int &wide, int &tall) override
	{
		wide = 640;
		tall = 480;
	}
};

// The names following "event" in the text, as the controller's tokens read them.
std::vector<std::string> EventNamesOf(const std::string &text)
{
	std::vector<std::string> names;
	char szToken[1024];
	bool bAfterEvent = false;
	for (const char *pszPos = ReadScriptToken(text.c_str(), szToken, sizeof(szToken)); pszPos;
		 pszPos = ReadScriptToken(pszPos, szToken, sizeof(szToken)))
	{
		if (bAfterEvent)
			names.emplace_back(szToken);
		bAfterEvent = strcasecmp(szToken, "event") == 0;
	}
	return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietAnimationSpew);
	static const CFuzzGame s_Game("fuzz_hudanimations");
	s_Game.Write("hudanimations.txt", pData, size);
	const std::string text(reinterpret_cast<const char *>(pData), size);

	CAnimationFuzzSurface surface;
	CSchemeManager schemes(&surface, &GuiPanels());
	testsupport::CBoundGuiServices bound({
		{QGUI_SURFACE_INTERFACE_VERSION, static_cast<IQGuiSurface *>(&surface)},
		{QGUI_SCHEME_INTERFACE_VERSION, static_cast<IQGuiSchemeManager *>(&schemes)},
		{QGUI_SYSTEM_INTERFACE_VERSION, static_cast<IQGuiSystem *>(&GuiMachine())},
		{QGUI_INPUT_INTERFACE_VERSION, static_cast<IQGuiInput *>(&GuiInput())},
		{QGUI_LOCALIZE_INTERFACE_VERSION, static_cast<IQGuiLocalize *>(&GuiLocalize())},
		{QFILESYSTEM_INTERFACE_VERSION, static_cast<IQFileSystem *>(s_Game.FileSystem())},
	});
	{
		qgui::Panel parent(nullptr, "HudParent");
		parent.SetBounds(0, 0, 640, 480);
		qgui::Panel first(&parent, "Panel1");
		first.SetBounds(10, 20, 100, 40);
		qgui::Panel second(&parent, "Panel2");
		second.SetBounds(300, 200, 50, 50);
		qgui::Panel inner(&parent, "Inner");
		qgui::Panel deep(&inner, "Deep");
		auto pGone = std::make_unique<qgui::Panel>(&parent, "Gone");
		qgui::AnimationController controller(&parent);
		// Odd sizes read the file again before every start.
		controller.SetAutoReloadScript(size % 2 == 1);
		controller.LoadScriptFile("scripts/hudanimations.txt", true);

		const std::vector<std::string> events = EventNamesOf(text);
		float flTime = 0.0f;
		for (const std::string &name : events)
		{
			controller.StartAnimationSequence(name.c_str());
			controller.GetAnimationSequenceLength(name.c_str());
		}
		controller.RunAnimationCommand(&first, "xpos", 200.0f, 0.0f, 1.0f, qgui::INTERPOLATOR_SPLINE);
		for (int nFrame = 0; nFrame < 100; ++nFrame)
		{
			flTime += 0.05f;
			controller.UpdateAnimations(flTime);
			if (nFrame == 20)
				pGone.reset();
			if (nFrame == 50 && !events.empty())
				controller.StartAnimationSequence(events[size % events.size()].c_str());
		}
		controller.RunAllAnimationsToCompletion();
		controller.ReloadScriptFile();
		controller.CancelAllAnimations();
	}
	return 0;
}
