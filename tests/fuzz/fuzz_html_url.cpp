// The web page panel over arbitrary URLs, link targets and custom protocol
// names: handlers registered under any names (some for panels deleted
// later), URLs opened through OpenURL (with the offline registry value and
// the offline page variable the input picks) and started by the window with
// any target, new-window-only and context-menu settings, document sizes,
// clicks, keys and frames. Nothing may crash, hang, read out of bounds or
// leak; every "CustomURL" a handler receives must name a protocol registered
// for it and carry the rest of a URL that was started. Each run starts from
// the same game files and a clock at a time the input picks.
#include "fuzzguibinding.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/hostpanel.h"
#include "engine/gui/inputservice.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguihtmlwindow.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguiinputinternal.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisystem.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/html.h"
#include "qgui2/controls/iimage.h"
#include "support/forwardingguisystem.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <strings.h>

namespace
{
SpewRetval_t QuietHtmlSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

constexpr const char *FUZZ_HTML_OFFLINE_KEY = "HKEY_CURRENT_USER\\Software\\Zelvo\\Kesmar\\Offline";
constexpr const char *FUZZ_HTML_CACHED_PAGE = "Kesmar/cached/offline_english.html";
// Where a run writes pages of its own, emptied before each run.
constexpr const char *FUZZ_HTML_PAGE_DIR = "fuzzpages";

// A page picture that draws nothing.
class CFuzzHtmlBitmap final : public qgui::IImage
{
public:
	void Paint() override {}
	void SetPos(int, int) override {}
	void GetContentSize(int &wide, int &tall) override { wide = tall = 0; }
	void GetSize(int &wide, int &tall) override { wide = tall = 0; }
	void SetSize(int, int) override {}
	void SetColor(Color) override {}
};

// A window that, like a browser's, asks its panel before going to a URL (with
// the target the input set) and tells it the page finished when it may. The
// URLs it starts go into the run's set.
class CFuzzHtmlWindow final : public IQGuiHtmlWindow
{
public:
	CFuzzHtmlWindow(IQGuiHtmlEvents *pEvents, std::set<std::string> &started) : m_pEvents(pEvents), m_Started(started)
	{
	}

	void OpenURL(const char *pszURL) override
	{
		// A copy exactly as long as the URL, so that a read past its end is caught.
		const std::size_t nSize = std::strlen(pszURL) + 1;
		std::unique_ptr<char[]> pCopy(new char[nSize]);
		std::memcpy(pCopy.get(), pszURL, nSize);
		m_Started.insert(pCopy.get());
		if (m_pEvents->OnStartURL(pCopy.get(), m_bTarget ? m_strTarget.c_str() : nullptr, true))
			m_pEvents->OnFinishURL(pCopy.get());
	}
	bool PassThroughA() override { return false; }
	bool PassThroughB() override { return true; }
	void SetView(int, int, int wide, int tall) override
	{
		m_nViewWide = wide;
		m_nViewTall = tall;
	}
	void GetDocumentSize(int &wide, int &tall) override
	{
		wide = m_nDocumentWide;
		tall = m_nDocumentTall;
	}
	void OnMouse(int, int, int, int) override {}
	void OnKeyCode(int) override {}
	bool PassThroughC() override { return false; }
	bool PassThroughD() override { return true; }
	qgui::IImage *GetBitmap() override { return m_bBitmap ? &m_Bitmap : nullptr; }

	IQGuiHtmlEvents *m_pEvents;
	std::set<std::string> &m_Started;
	bool m_bTarget = false;
	std::string m_strTarget;
	int m_nDocumentWide = 0;
	int m_nDocumentTall = 0;
	int m_nViewWide = 0;
	int m_nViewTall = 0;
	bool m_bBitmap = true;

private:
	CFuzzHtmlBitmap m_Bitmap;
};

// The fuzz surface, making web page windows unless the input says not to.
class CFuzzHtmlSurface final : public fuzzguibinding::CFuzzFontSurface
{
public:
	HPanel GetRootPanel() override { return m_hRoot; }
	HPanel GetEmbeddedPanel() override { return m_hRoot; }
	bool ShouldPaintChild(HPanel) override { return true; }
	IQGuiHtmlWindow *CreateHtmlWindow(IQGuiHtmlEvents *pEvents, HPanel) override
	{
		if (!m_bMakeWindows || m_pWindow)
			return nullptr;
		m_pWindow = std::make_unique<CFuzzHtmlWindow>(pEvents, m_StartedURLs);
		return m_pWindow.get();
	}
	void DeleteHtmlWindow(IQGuiHtmlWindow *pWindow) override
	{
		if (pWindow && pWindow == m_pWindow.get())
			m_pWindow.reset();
	}

	HPanel m_hRoot = 0;
	bool m_bMakeWindows = true;
	std::unique_ptr<CFuzzHtmlWindow> m_pWindow;
	// Every URL started in this run, by a window or by the input itself.
	std::set<std::string> m_StartedURLs;
};

// The host's system service with the store client's offline value and the
// clock's start the input picks.
class CFuzzHtmlSystem final : public testsupport::CForwardingGuiSystem
{
public:
	long GetTimeMillis() override { return GuiMachine().GetTimeMillis() - m_nClockBase + m_nClockStart; }
	bool GetRegistryInteger(const char *pszKey, int &value) override
	{
		if (!m_bOfflineKey || std::strcmp(pszKey, FUZZ_HTML_OFFLINE_KEY) != 0)
			return false;
		value = m_nOffline;
		return true;
	}

	bool m_bOfflineKey = false;
	int m_nOffline = 0;
	// The host's clock when the run began, and what this clock reads then.
	long m_nClockBase = 0;
	long m_nClockStart = 0;
};

// A handler's panel: every "CustomURL" must name one of its protocols (as
// kept, at most 31 characters) and carry the rest of a started URL.
class CFuzzURLRecorder final : public qgui::Panel
{
public:
	explicit CFuzzURLRecorder(CFuzzHtmlSurface &surface) : qgui::Panel(nullptr, "FuzzURLRecorder"), m_Surface(surface)
	{
	}

	void OnMessage(KeyValues *pParams, HPanel from) override
	{
		if (!std::strcmp(pParams->GetName(), "CustomURL"))
		{
			const std::string protocol = pParams->GetString("protocol");
			const std::string rest = pParams->GetString("url");
			if (!m_Protocols.count(protocol) || !WasStarted(protocol + "://" + rest))
				__builtin_trap();
		}
		qgui::Panel::OnMessage(pParams, from);
	}

	std::set<std::string> m_Protocols;

private:
	bool WasStarted(const std::string &url) const
	{
		for (const std::string &started : m_Surface.m_StartedURLs)
		{
			if (started.size() == url.size() && !strncasecmp(started.c_str(), url.c_str(), url.size()))
				return true;
		}
		return false;
	}

	CFuzzHtmlSurface &m_Surface;
};

// The panel everything stands below: the one panel of the input context.
class CFuzzHtmlRoot final : public CHostPanel
{
public:
	CFuzzHtmlRoot() : CHostPanel("fuzzroot", "FuzzHtmlRoot") { GuiPanels().SetSize(GetPanelHandle(), 640, 480); }
	void DeletePanel() override { delete this; }
};

const char *const FUZZ_HTML_SCHEME = R"("Scheme"
{
	"Colors"	{ "White" "255 255 255 255" "Black" "0 0 0 255" "Grey" "80 80 80 255" }
	"BaseSettings"
	{
		"Panel.FgColor" "White" "Panel.BgColor" "Black" "Button.TextColor" "White" "Button.BgColor" "Grey"
	}
	"Fonts"
	{
		"Default"	{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "500" } }
		"Marlett"	{ "1" { "name" "DejaVu Sans" "tall" "14" "weight" "500" } }
	}
	"Borders"	{ "ButtonBorder" { "inset" "1 1 1 1" } "BrowserBorder" { "inset" "1 1 1 1" } }
}
)";

struct FuzzHtmlWorld_t
{
	const CFuzzGame *m_pGame = nullptr;
	CFuzzHtmlSurface *m_pSurface = nullptr;
	CFuzzHtmlSystem *m_pSystem = nullptr;
	CFuzzHtmlRoot *m_pRoot = nullptr;
};
FuzzHtmlWorld_t *g_pFuzzHtmlWorld = nullptr;

// The binding's services, with the system service the target's own.
void *FuzzHtmlFactory(const char *pszName, int *pReturnCode)
{
	if (!std::strcmp(pszName, QGUI_SYSTEM_INTERFACE_VERSION))
	{
		if (pReturnCode)
			*pReturnCode = 0;
		return static_cast<IQGuiSystem *>(g_pFuzzHtmlWorld->m_pSystem);
	}
	return fuzzguibinding::FuzzGuiFactory(pszName, pReturnCode);
}

// The library bound once per process over a game directory with a scheme.
const FuzzHtmlWorld_t &HtmlWorld()
{
	static const CFuzzGame s_Game("fuzz_html_url");
	static CFuzzHtmlSurface s_Surface;
	static CFuzzHtmlSystem s_System;
	static fuzzguibinding::FuzzGuiServices_t s_Services(s_Surface);
	static FuzzHtmlWorld_t s_World;
	static const bool s_bBound = [] {
		s_World.m_pGame = &s_Game;
		s_World.m_pSurface = &s_Surface;
		s_World.m_pSystem = &s_System;
		g_pFuzzHtmlWorld = &s_World;
		std::filesystem::create_directories(s_Game.GameDir() / "resource");
		std::filesystem::create_directories(s_Game.GameDir() / "Kesmar/cached");
		std::ofstream(s_Game.GameDir() / "resource/ClientScheme.res", std::ios::binary) << FUZZ_HTML_SCHEME;
		SetGuiFileSystem(s_Game.FileSystem());
		s_Services.m_pFileSystem = s_Game.FileSystem();
		fuzzguibinding::g_pFuzzGuiServices = &s_Services;
		const InterfaceFactory factory = FuzzHtmlFactory;
		if (!qgui::BindInterfaces("CLIENT", &factory, 1))
			abort();
		s_World.m_pRoot = new CFuzzHtmlRoot();
		s_Surface.m_hRoot = s_World.m_pRoot->GetPanelHandle();
		fuzzguibinding::StartFuzzGuiOnRoot(s_Surface.m_hRoot);
		return true;
	}();
	(void)s_bBound;
	return s_World;
}

// A URL-like text: often a registered protocol and "://" (or a part of it)
// before arbitrary bytes, so that the matching is reached.
std::string ConsumeURLText(FuzzedDataProvider &provider, const std::vector<std::string> &protocols)
{
	std::string url;
	if (!protocols.empty() && provider.ConsumeBool())
	{
		std::string protocol = protocols[provider.ConsumeIntegralInRange<size_t>(0, protocols.size() - 1)];
		for (char &ch : protocol)
		{
			if (provider.ConsumeBool())
				ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
		}
		url = protocol + std::string("://").substr(0, provider.ConsumeIntegralInRange<size_t>(0, 3));
	}
	return url + provider.ConsumeRandomLengthString(600);
}

// A short page name of the run's own folder, of letters, digits, '_' and '-'.
std::string ConsumePageName(FuzzedDataProvider &provider)
{
	std::string name = provider.ConsumeRandomLengthString(12);
	for (char &ch : name)
	{
		if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-')
			ch = '_';
	}
	return std::string(FUZZ_HTML_PAGE_DIR) + "/" + name + ".html";
}

enum FuzzHtmlOp_t
{
	HTML_OP_OPEN,
	HTML_OP_START,
	HTML_OP_HANDLER,
	HTML_OP_DROP_TARGET,
	HTML_OP_TARGET,
	HTML_OP_FLAGS,
	HTML_OP_OFFLINE,
	HTML_OP_DOCUMENT,
	HTML_OP_INPUT,
	HTML_OP_EVENTS,
	HTML_OP_FRAME,
	HTML_OP_COUNT
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietHtmlSpew);
	const FuzzHtmlWorld_t &world = HtmlWorld();
	CFuzzHtmlSurface &surface = *world.m_pSurface;
	FuzzedDataProvider provider(pData, size);

	// Nothing of the last run stays: its pages, its URLs, its clock.
	const std::filesystem::path pageDir = world.m_pGame->GameDir() / FUZZ_HTML_PAGE_DIR;
	std::filesystem::remove_all(pageDir);
	std::filesystem::create_directories(pageDir);
	std::filesystem::remove(world.m_pGame->GameDir() / FUZZ_HTML_CACHED_PAGE);
	surface.m_StartedURLs.clear();
	surface.m_bMakeWindows = provider.ConsumeIntegralInRange<int>(0, 7) != 0;
	world.m_pSystem->m_bOfflineKey = false;
	world.m_pSystem->m_nClockBase = GuiMachine().GetTimeMillis();
	// From the start, from just short of the range of an int, or from anywhere in some 35 years.
	const long nClockStarts[] = {0, 2147483647L - 100, provider.ConsumeIntegralInRange<long>(0, 1L << 40)};
	world.m_pSystem->m_nClockStart = nClockStarts[provider.ConsumeIntegralInRange<int>(0, 2)];
	unsetenv("HTML_OFFLINE_DIR");
	qgui::HTML *pHtml = new qgui::HTML(nullptr, "FuzzHtml", provider.ConsumeBool());
	pHtml->SetParentHandle(world.m_pRoot->GetPanelHandle());
	const int wide = provider.ConsumeIntegralInRange<int>(0, 600);
	pHtml->SetBounds(20, 20, wide, provider.ConsumeIntegralInRange<int>(0, 440));
	std::vector<std::unique_ptr<CFuzzURLRecorder>> recorders;
	recorders.push_back(std::make_unique<CFuzzURLRecorder>(surface));
	std::vector<std::string> protocols;

	for (int nStep = 0; nStep < 200 && provider.remaining_bytes() > 0; ++nStep)
	{
		switch (provider.ConsumeIntegralInRange<int>(0, HTML_OP_COUNT - 1))
		{
		case HTML_OP_OPEN:
			pHtml->OpenURL(ConsumeURLText(provider, protocols).c_str(), provider.ConsumeBool());
			break;
		case HTML_OP_START:
		{
			const std::string url = ConsumeURLText(provider, protocols);
			// As long as the text and no longer, so that a read past its end is caught.
			std::unique_ptr<char[]> pURL(new char[url.size() + 1]);
			std::memcpy(pURL.get(), url.c_str(), url.size() + 1);
			surface.m_StartedURLs.insert(pURL.get());
			const std::string target = provider.ConsumeRandomLengthString(16);
			pHtml->OnStartURL(pURL.get(), provider.ConsumeBool() ? target.c_str() : nullptr, provider.ConsumeBool());
			break;
		}
		case HTML_OP_HANDLER:
		{
			const std::string name = provider.ConsumeRandomLengthString(48);
			CFuzzURLRecorder *pTarget = nullptr;
			if (!recorders.empty() && provider.ConsumeIntegralInRange<int>(0, 7) != 0)
				pTarget = recorders[provider.ConsumeIntegralInRange<size_t>(0, recorders.size() - 1)].get();
			else
				recorders.push_back(std::make_unique<CFuzzURLRecorder>(surface));
			if (!pTarget)
				pTarget = recorders.back().get();
			const std::string kept = name.substr(0, 31).c_str();
			pTarget->m_Protocols.insert(kept);
			protocols.push_back(kept);
			pHtml->AddCustomURLHandler(name.c_str(), pTarget);
			break;
		}
		case HTML_OP_DROP_TARGET:
			if (!recorders.empty())
				recorders.erase(recorders.begin() +
								static_cast<long>(provider.ConsumeIntegralInRange<size_t>(0, recorders.size() - 1)));
			break;
		case HTML_OP_TARGET:
			if (surface.m_pWindow)
			{
				surface.m_pWindow->m_bTarget = provider.ConsumeBool();
				surface.m_pWindow->m_strTarget = provider.ConsumeRandomLengthString(16);
			}
			break;
		case HTML_OP_FLAGS:
			pHtml->SetNewWindowTargetsOnly(provider.ConsumeBool());
			pHtml->SetContextMenuEnabled(provider.ConsumeBool());
			pHtml->SetScrollbarsEnabled(provider.ConsumeBool());
			break;
		case HTML_OP_OFFLINE:
		{
			world.m_pSystem->m_bOfflineKey = provider.ConsumeBool();
			world.m_pSystem->m_nOffline = provider.ConsumeIntegralInRange<int>(-1, 2);
			const std::string page = provider.ConsumeRandomLengthString(300);
			if (provider.ConsumeBool())
			{
				// A page that is there, under a name the input picks.
				const std::string own = ConsumePageName(provider);
				std::ofstream(world.m_pGame->GameDir() / own, std::ios::binary) << page;
				setenv("HTML_OFFLINE_DIR", own.c_str(), 1);
			}
			else if (provider.ConsumeBool())
				setenv("HTML_OFFLINE_DIR", page.c_str(), 1);
			else
				unsetenv("HTML_OFFLINE_DIR");
			const std::filesystem::path cached = world.m_pGame->GameDir() / FUZZ_HTML_CACHED_PAGE;
			if (provider.ConsumeBool())
				std::ofstream(cached, std::ios::binary) << "<html></html>";
			else
				std::filesystem::remove(cached);
			break;
		}
		case HTML_OP_DOCUMENT:
			if (surface.m_pWindow)
			{
				surface.m_pWindow->m_nDocumentWide = provider.ConsumeIntegral<int>();
				surface.m_pWindow->m_nDocumentTall = provider.ConsumeIntegral<int>();
				surface.m_pWindow->m_bBitmap = provider.ConsumeBool();
			}
			pHtml->SetSize(provider.ConsumeIntegralInRange<int>(0, 600), provider.ConsumeIntegralInRange<int>(0, 440));
			break;
		case HTML_OP_INPUT:
		{
			GuiInput().InternalCursorMoved(provider.ConsumeIntegralInRange<int>(0, 639),
										   provider.ConsumeIntegralInRange<int>(0, 479));
			const MouseCode_t code = provider.ConsumeBool() ? MOUSE_LEFT : MOUSE_RIGHT;
			if (provider.ConsumeBool())
				GuiInput().InternalMouseDoublePressed(code);
			else
				GuiInput().InternalMousePressed(code);
			GuiInput().InternalMouseReleased(code);
			SetKeyFocus(provider.ConsumeBool() ? pHtml->GetPanelHandle() : 0);
			GuiInput().InternalMouseWheeled(provider.ConsumeIntegralInRange<int>(-3, 3));
			const KeyCode_t keys[] = {KEY_SPACE, KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_DOWN, KEY_A};
			const KeyCode_t key = keys[provider.ConsumeIntegralInRange<size_t>(0, 4)];
			GuiInput().InternalKeyCodePressed(key);
			GuiInput().InternalKeyCodeReleased(key);
			pHtml->WindowCallA();
			pHtml->WindowCallB();
			pHtml->WindowCallC();
			pHtml->WindowCallD();
			break;
		}
		case HTML_OP_EVENTS:
			// What else a window tells its panel, and the periodic refresh.
			pHtml->SetVisible(provider.ConsumeIntegralInRange<int>(0, 3) != 0);
			pHtml->OnLinkEnter();
			pHtml->OnUpdate();
			pHtml->OnLinkLeave();
			pHtml->OnIgnoredNoticeA(provider.ConsumeIntegral<int>(), provider.ConsumeIntegral<int>());
			pHtml->OnIgnoredNoticeB(provider.ConsumeRandomLengthString(40).c_str());
			if (provider.ConsumeBool())
				pHtml->SetRefreshInterval(provider.ConsumeIntegralInRange<int>(0, 100));
			else
				pHtml->StopRefresh();
			break;
		case HTML_OP_FRAME:
			RunGuiFrame(provider.ConsumeIntegral<uint8_t>() * 0.001);
			break;
		default:
			break;
		}
	}
	RunGuiFrame(0.05);
	SetKeyFocus(0);
	delete pHtml;
	recorders.clear();
	unsetenv("HTML_OFFLINE_DIR");
	GuiInput().InternalCursorMoved(630, 470);
	RunGuiFrame(0.05);
	return 0;
}
