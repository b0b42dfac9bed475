// CUiSystem: the host's "QGUI_iqgui006". Panel handles count up from 1 and are
// never handed out twice, so a panel's persistent number is its handle; posted
// messages, tick signals and deletions wait in queues the frame works through.
#include "engine/gui/uisystem.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/inputservice.h"
#include "engine/gui/machine.h"
#include "engine/gui/panels.h"
#include "interfaces/iclientpanel.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace uisystem
{
// Frame times closer than this to a due time count as reaching it.
constexpr double UI_CLOCK_EPSILON = 1e-6;

class CUiSystem final : public IQGui
{
public:
	bool Init(const InterfaceFactory *pFactories, int nFactoryCount) override;
	void Start() override;
	void Shutdown() override;
	bool IsRunning() override { return m_bRunning; }
	void RunFrame() override;

	HPanel AllocPanel() override;
	void FreePanel(HPanel panel) override;
	HPersistentPanel PanelToPersistent(HPanel panel) override;
	HPanel PersistentToPanel(HPersistentPanel persistent) override;
	void MarkPanelForDeletion(HPanel panel) override;
	void PostMessage(HPanel target, KeyValues *pMessage, HPanel from, float flDelay) override;
	void AddTickSignal(HPanel panel, int nIntervalMs) override;
	void RemoveTickSignal(HPanel panel) override;
	OSTRUM0_PRINTF(2, 3) void DebugPrintf(const char *pszFormat, ...) override;

	void AdvanceClock(double flElapsed)
	{
		if (std::isfinite(flElapsed) && flElapsed > 0.0)
			m_flClock += flElapsed;
	}
	IQGuiSurface *Surface() const { return m_pSurface; }
	IQGuiSchemeManager *Schemes() const { return m_pSchemes; }

private:
	struct PostedMessage
	{
		HPanel m_hTarget;
		HPanel m_hFrom;
		KeyValues *m_pMessage;
		double m_flDue;
	};
	struct TickSignal
	{
		double m_flInterval;
		double m_flNextDue;
	};

	// One pass over the panels marked so far; panels marked during it wait for
	// the next pass. True when the pass freed a panel.
	bool DeleteMarkedPanels();
	void DeliverDueMessages();
	void SendTicks();
	void FollowScreenSize(HPanel root);
	// The root's tree, parents first.
	std::vector<HPanel> TreeOf(HPanel root) const;

	IQGuiPanel *m_pPanels = nullptr;
	IQGuiSurface *m_pSurface = nullptr;
	IQGuiSchemeManager *m_pSchemes = nullptr;
	bool m_bRunning = false;
	HPanel m_hNextPanel = 1;
	double m_flClock = 0.0;
	// In the order they were marked; a handle freed since stays in the list
	// but has left the set, which holds the panels still to delete.
	std::vector<HPanel> m_MarkedPanels;
	std::unordered_set<HPanel> m_MarkedSet;
	// Counts every FreePanel that removed a panel.
	unsigned long long m_nPanelsFreed = 0;
	// In the order they were posted.
	std::vector<PostedMessage> m_PostedMessages;
	// How many of the posted messages wait for each target.
	std::unordered_map<HPanel, int> m_PostedCounts;
	std::map<HPanel, TickSignal> m_TickSignals;
	bool m_bScreenSizeKnown = false;
	int m_nScreenWide = 0;
	int m_nScreenTall = 0;
};

CUiSystem g_UiSystem;

void *FindInFactories(const InterfaceFactory *pFactories, int nFactoryCount, const char *pszName)
{
	for (int i = 0; pFactories && i < nFactoryCount; ++i)
	{
		if (!pFactories[i])
			continue;
		if (void *pInterface = pFactories[i](pszName, nullptr))
			return pInterface;
	}
	return nullptr;
}

// A message the frame makes and deletes itself.
struct FrameMessage
{
	explicit FrameMessage(KeyValues *pMessage) : m_pMessage(pMessage) {}
	~FrameMessage() { m_pMessage->Destroy(); }
	FrameMessage(const FrameMessage &) = delete;
	FrameMessage &operator=(const FrameMessage &) = delete;
	KeyValues *m_pMessage;
};
} // namespace uisystem

PUBLISH_INTERFACE_OBJECT(CUiSystem, IQGui, QGUI_INTERFACE_VERSION, uisystem::g_UiSystem);

using uisystem::g_UiSystem;

IQGui &GuiUiSystem()
{
	return g_UiSystem;
}

void RunGuiFrame(double flElapsed)
{
	g_UiSystem.AdvanceClock(flElapsed);
	// The system service's millisecond clock runs on the same frames.
	AdvanceGuiClock(flElapsed);
	g_UiSystem.RunFrame();
}

IQGuiSurface *GuiBoundSurface()
{
	return g_UiSystem.Surface();
}

IQGuiSchemeManager *GuiBoundSchemes()
{
	return g_UiSystem.Schemes();
}

namespace uisystem
{
bool CUiSystem::Init(const InterfaceFactory *pFactories, int nFactoryCount)
{
	m_pPanels = static_cast<IQGuiPanel *>(FindInFactories(pFactories, nFactoryCount, QGUI_PANEL_INTERFACE_VERSION));
	m_pSurface =
		static_cast<IQGuiSurface *>(FindInFactories(pFactories, nFactoryCount, QGUI_SURFACE_INTERFACE_VERSION));
	// Only the host's own panels draw text in the scheme's font; the UI runs without it.
	m_pSchemes =
		static_cast<IQGuiSchemeManager *>(FindInFactories(pFactories, nFactoryCount, QGUI_SCHEME_INTERFACE_VERSION));
	if (!m_pPanels || !m_pSurface)
	{
		Warning("ui: the UI system found no %s\n",
				!m_pPanels ? QGUI_PANEL_INTERFACE_VERSION : QGUI_SURFACE_INTERFACE_VERSION);
		// Nothing half bound stays behind: the UI runs with all of them or not at all.
		m_pPanels = nullptr;
		m_pSurface = nullptr;
		m_pSchemes = nullptr;
		return false;
	}
	return true;
}

void CUiSystem::Start()
{
	if (!m_pPanels || !m_pSurface)
	{
		Warning("ui: the UI system cannot start without the panel service and the surface\n");
		return;
	}
	m_bRunning = true;
	m_bScreenSizeKnown = false;
}

void CUiSystem::Shutdown()
{
	// Deleting a panel may mark more; passes go on while they free panels.
	while (!m_MarkedSet.empty() && DeleteMarkedPanels())
		continue;
	m_MarkedPanels.clear();
	m_MarkedSet.clear();
	for (const PostedMessage &posted : m_PostedMessages)
		posted.m_pMessage->Destroy();
	m_PostedMessages.clear();
	m_PostedCounts.clear();
	m_TickSignals.clear();
	m_bRunning = false;
}

HPanel CUiSystem::AllocPanel()
{
	// Persistent numbers are the handles themselves and must stay positive.
	if (m_hNextPanel > static_cast<HPanel>(INT_MAX))
		Error("ui: the UI system has handed out every panel handle\n");
	const HPanel panel = m_hNextPanel++;
	GuiPanelTree().AddPanel(panel);
	return panel;
}

void CUiSystem::FreePanel(HPanel panel)
{
	if (!GuiPanelTree().HasPanel(panel))
		return;
	GuiPanelTree().RemovePanel(panel);
	++m_nPanelsFreed;
	m_MarkedSet.erase(panel);
	m_TickSignals.erase(panel);
	const auto waiting = m_PostedCounts.find(panel);
	if (waiting == m_PostedCounts.end())
		return;
	m_PostedCounts.erase(waiting);
	std::erase_if(m_PostedMessages, [panel](const PostedMessage &posted) {
		if (posted.m_hTarget != panel)
			return false;
		posted.m_pMessage->Destroy();
		return true;
	});
}

HPersistentPanel CUiSystem::PanelToPersistent(HPanel panel)
{
	return GuiPanelTree().HasPanel(panel) ? static_cast<HPersistentPanel>(panel) : NO_PERSISTENT_PANEL;
}

HPanel CUiSystem::PersistentToPanel(HPersistentPanel persistent)
{
	const HPanel panel = persistent > 0 ? static_cast<HPanel>(persistent) : 0;
	return GuiPanelTree().HasPanel(panel) ? panel : 0;
}

void CUiSystem::MarkPanelForDeletion(HPanel panel)
{
	if (GuiPanelTree().HasPanel(panel) && m_MarkedSet.insert(panel).second)
		m_MarkedPanels.push_back(panel);
}

void CUiSystem::PostMessage(HPanel target, KeyValues *pMessage, HPanel from, float flDelay)
{
	if (!pMessage)
		return;
	if (!GuiPanelTree().HasPanel(target))
	{
		pMessage->Destroy();
		return;
	}
	const double flWait = flDelay > 0.0f ? static_cast<double>(flDelay) : 0.0;
	m_PostedMessages.push_back({target, from, pMessage, m_flClock + flWait});
	++m_PostedCounts[target];
}

void CUiSystem::AddTickSignal(HPanel panel, int nIntervalMs)
{
	if (!GuiPanelTree().HasPanel(panel))
		return;
	const double flInterval = std::max(nIntervalMs, 0) / 1000.0;
	m_TickSignals[panel] = {flInterval, m_flClock + flInterval};
}

void CUiSystem::RemoveTickSignal(HPanel panel)
{
	m_TickSignals.erase(panel);
}

void CUiSystem::DebugPrintf(const char *pszFormat, ...)
{
	char text[1024];
	va_list args;
	va_start(args, pszFormat);
	std::vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	DevMsg("%s", text);
}

bool CUiSystem::DeleteMarkedPanels()
{
	const unsigned long long nFreedBefore = m_nPanelsFreed;
	std::vector<HPanel> pass;
	pass.swap(m_MarkedPanels);
	for (HPanel panel : pass)
	{
		// Freed since it was marked, or deleted earlier in this pass.
		if (m_MarkedSet.erase(panel) == 0)
			continue;
		if (qgui::IClientPanel *pClient = GuiPanelTree().Client(panel))
			pClient->DeletePanel();
	}
	return m_nPanelsFreed != nFreedBefore;
}

void CUiSystem::DeliverDueMessages()
{
	// Messages posted while these are delivered wait for the next frame.
	std::vector<PostedMessage> due;
	std::erase_if(m_PostedMessages, [this, &due](const PostedMessage &posted) {
		if (posted.m_flDue > m_flClock + UI_CLOCK_EPSILON)
			return false;
		due.push_back(posted);
		const auto waiting = m_PostedCounts.find(posted.m_hTarget);
		if (waiting != m_PostedCounts.end() && --waiting->second == 0)
			m_PostedCounts.erase(waiting);
		return true;
	});
	for (const PostedMessage &posted : due)
	{
		// An earlier message's handler may have freed the target.
		if (qgui::IClientPanel *pClient = GuiPanelTree().Client(posted.m_hTarget))
			pClient->OnMessage(posted.m_pMessage, posted.m_hFrom);
		posted.m_pMessage->Destroy();
	}
}

void CUiSystem::SendTicks()
{
	if (!m_pPanels)
		return;
	std::vector<HPanel> due;
	for (auto &[panel, signal] : m_TickSignals)
	{
		if (signal.m_flNextDue > m_flClock + UI_CLOCK_EPSILON)
			continue;
		due.push_back(panel);
		// The next due time stays on the signal's own beat: ticks missed by a
		// long frame are skipped, not sent in a burst.
		if (signal.m_flInterval > 0.0)
		{
			const double flMissed =
				std::floor((m_flClock + UI_CLOCK_EPSILON - signal.m_flNextDue) / signal.m_flInterval);
			signal.m_flNextDue += (flMissed + 1.0) * signal.m_flInterval;
		}
		else
			signal.m_flNextDue = m_flClock;
	}
	for (HPanel panel : due)
	{
		if (!m_TickSignals.contains(panel))
			continue;
		FrameMessage tick(new KeyValues("Tick"));
		m_pPanels->SendMessage(panel, tick.m_pMessage, 0);
	}
}

void CUiSystem::FollowScreenSize(HPanel root)
{
	int nWide = 0, nTall = 0;
	m_pSurface->GetScreenSize(nWide, nTall);
	const bool bChanged = m_bScreenSizeKnown && (nWide != m_nScreenWide || nTall != m_nScreenTall);
	const int nOldWide = m_nScreenWide, nOldTall = m_nScreenTall;
	m_bScreenSizeKnown = true;
	m_nScreenWide = nWide;
	m_nScreenTall = nTall;
	// The root covers the screen.
	m_pPanels->SetPos(root, 0, 0);
	m_pPanels->SetSize(root, nWide, nTall);
	if (!bChanged)
		return;
	std::vector<HPanel> children;
	for (int i = 0; i < m_pPanels->GetChildCount(root); ++i)
		children.push_back(m_pPanels->GetChild(root, i));
	for (HPanel child : children)
	{
		FrameMessage changed(new KeyValues("OnScreenSizeChanged", "oldwide", nOldWide, "oldtall", nOldTall));
		m_pPanels->SendMessage(child, changed.m_pMessage, 0);
	}
}

std::vector<HPanel> CUiSystem::TreeOf(HPanel root) const
{
	std::vector<HPanel> tree;
	std::vector<HPanel> waiting{root};
	while (!waiting.empty())
	{
		const HPanel panel = waiting.back();
		waiting.pop_back();
		tree.push_back(panel);
		for (int i = m_pPanels->GetChildCount(panel) - 1; i >= 0; --i)
			waiting.push_back(m_pPanels->GetChild(panel, i));
	}
	return tree;
}

void CUiSystem::RunFrame()
{
	if (!m_bRunning || !m_pSurface || !m_pPanels)
		return;
	DeleteMarkedPanels();
	DeliverDueMessages();
	SendTicks();
	// Panels shown, hidden or gone since the last frame may want the cursor or give it back.
	m_pSurface->UpdateMouseVisibility();
	RunInputFrame();
	const HPanel root = m_pSurface->GetRootPanel();
	if (!GuiPanelTree().HasPanel(root))
		return;
	FollowScreenSize(root);
	// A panel's think or scheme may free panels further on in the list.
	const std::vector<HPanel> tree = TreeOf(root);
	for (HPanel panel : tree)
	{
		if (qgui::IClientPanel *pClient = GuiPanelTree().Client(panel))
			pClient->Think();
	}
	for (HPanel panel : tree)
	{
		if (qgui::IClientPanel *pClient = GuiPanelTree().Client(panel))
			pClient->ApplySchemeSettingsIfNeeded();
	}
	m_pPanels->PaintTree(root, true, true);
}
} // namespace uisystem
