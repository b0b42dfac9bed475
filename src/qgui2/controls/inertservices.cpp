#include "qgui2/controls/inertservices.h"

#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"

namespace qgui
{
namespace
{
// Tick signals, deletion marks and messages given to it are dropped, not queued, so binding the
// real service later does not replay them.
class CInertUiSystem final : public IQGui
{
public:
	bool Init(const InterfaceFactory *, int) override { return false; }
	void Start() override {}
	void Shutdown() override {}
	bool IsRunning() override { return false; }
	void RunFrame() override {}
	HPanel AllocPanel() override { return 0; }
	void FreePanel(HPanel) override {}
	HPersistentPanel PanelToPersistent(HPanel) override { return NO_PERSISTENT_PANEL; }
	HPanel PersistentToPanel(HPersistentPanel) override { return 0; }
	void MarkPanelForDeletion(HPanel) override {}
	// The service owns a posted message from the call on.
	void PostMessage(HPanel, KeyValues *pMessage, HPanel, float) override;
	void AddTickSignal(HPanel, int) override {}
	void RemoveTickSignal(HPanel) override {}
	void DebugPrintf(const char *, ...) override {}
};

// Nothing set here is remembered: SetSize followed by GetSize gives 0 by 0. The child count of 0
// ends a loop over children before it asks for one.
class CInertPanelTree final : public IQGuiPanel
{
public:
	void Init(HPanel, IClientPanel *) override {}
	void SetPos(HPanel, int, int) override {}
	void GetPos(HPanel, int &x, int &y) override { x = y = 0; }
	void SetSize(HPanel, int, int) override {}
	void GetSize(HPanel, int &wide, int &tall) override { wide = tall = 0; }
	void SetMinimumSize(HPanel, int, int) override {}
	void GetMinimumSize(HPanel, int &wide, int &tall) override { wide = tall = 0; }
	void SetZPos(HPanel, int) override {}
	int GetZPos(HPanel) override { return 0; }
	void GetAbsPos(HPanel, int &x, int &y) override { x = y = 0; }
	void GetClipRect(HPanel, int &x0, int &y0, int &x1, int &y1) override { x0 = y0 = x1 = y1 = 0; }
	void SetInset(HPanel, int, int, int, int) override {}
	void GetInset(HPanel, int &left, int &top, int &right, int &bottom) override { left = top = right = bottom = 0; }
	void SetVisible(HPanel, bool) override {}
	bool IsVisible(HPanel) override { return false; }
	void SetEnabled(HPanel, bool) override {}
	bool IsEnabled(HPanel) override { return false; }
	void SetKeyBoardInputEnabled(HPanel, bool) override {}
	bool IsKeyBoardInputEnabled(HPanel) override { return false; }
	void SetMouseInputEnabled(HPanel, bool) override {}
	bool IsMouseInputEnabled(HPanel) override { return false; }
	bool IsPopup(HPanel) override { return false; }
	void SetPopup(HPanel, bool) override {}
	void SetParent(HPanel, HPanel) override {}
	HPanel GetParent(HPanel) override { return 0; }
	int GetChildCount(HPanel) override { return 0; }
	HPanel GetChild(HPanel, int) override { return 0; }
	void MoveToFront(HPanel) override {}
	void MoveToBack(HPanel) override {}
	bool HasParent(HPanel, HPanel) override { return false; }
	const char *GetName(HPanel) override { return ""; }
	const char *GetClassName(HPanel) override { return ""; }
	HScheme GetScheme(HPanel) override { return 0; }
	bool IsProportional(HPanel) override { return false; }
	bool IsAutoDeleteSet(HPanel) override { return false; }
	void DeletePanel(HPanel) override {}
	void Think(HPanel) override {}
	void PaintTree(HPanel, bool, bool) override {}
	HPanel FindPanelAt(HPanel, int, int, bool) override { return 0; }
	// The KeyValues stays untouched, so the caller must go by the false result.
	bool RequestInfo(HPanel, KeyValues *) override { return false; }
	bool RequestFocusPrev(HPanel, HPanel) override { return false; }
	bool RequestFocusNext(HPanel, HPanel) override { return false; }
	// Unlike PostMessage, this leaves the message alive.
	void SendMessage(HPanel, KeyValues *, HPanel) override {}
	IClientPanel *Client(HPanel) override { return nullptr; }
	Panel *GetPanel(HPanel, const char *) override { return nullptr; }
};
void CInertUiSystem::PostMessage(HPanel, KeyValues *pMessage, HPanel, float)
{
	// The sender has given the message up and will not free it, so dropping it without Destroy
	// would leak it. Null is accepted.
	if (pMessage)
		pMessage->Destroy();
}
} // namespace

IQGui &UiSystem()
{
	static CInertUiSystem s_Inert;
	IQGui *pBound = iqgui();
	return pBound ? *pBound : s_Inert;
}

IQGuiPanel &PanelTree()
{
	// The two accessors fall back separately, so one service may be real while the other is still
	// inert.
	static CInertPanelTree s_Inert;
	IQGuiPanel *pBound = ipanel();
	return pBound ? *pBound : s_Inert;
}
} // namespace qgui
