// qgui::Panel: the program's half of a window and the base of every control,
// HUD element and viewport panel. The UI services own the tree (parent,
// children, position, size, visibility, enables, popups, clipping) behind the
// panel handle; the panel keeps its colours, border, background style, name,
// scheme, dirty flags, build group, action-signal targets and animation
// variables, and takes input as messages that it filters and passes to its
// On operations, whose default sends the event on to the parent.
#pragma once

#include "interfaces/iclientpanel.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/qguihandles.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <cstdint>

class IQGuiBorder;
class IQGuiScheme;
class KeyValues;

namespace qgui
{
class BuildGroup;
class Tooltip;

// Flag bits of a panel.
enum PanelFlags_t : std::uint8_t
{
	PANEL_FLAG_BUILDMODE_EDITABLE = 1 << 0,
	PANEL_FLAG_BUILDMODE_DELETABLE = 1 << 1,
	PANEL_FLAG_RIGHT_ALIGNED = 1 << 2,
	PANEL_FLAG_CENTER_ALIGNED_X = 1 << 3,
	PANEL_FLAG_BOTTOM_ALIGNED = 1 << 4,
	PANEL_FLAG_CENTER_ALIGNED_Y = 1 << 5,
};

// Which parent edges a panel follows when an EditablePanel parent resizes.
enum PinCorner_t
{
	PIN_TOPLEFT = 0,
	PIN_TOPRIGHT = 1,
	PIN_BOTTOMLEFT = 2,
	PIN_BOTTOMRIGHT = 3,
};

// Which way a panel grows with an EditablePanel parent.
enum AutoResize_t
{
	AUTORESIZE_NO = 0,
	AUTORESIZE_RIGHT = 1,
	AUTORESIZE_DOWN = 2,
	AUTORESIZE_DOWNANDRIGHT = 3,
};

class Panel : public IClientPanel
{
public:
	// The default size of a new panel, at 0, 0.
	static constexpr int DEFAULT_WIDE = 64;
	static constexpr int DEFAULT_TALL = 24;

	Panel();
	explicit Panel(Panel *pParent);
	Panel(Panel *pParent, const char *pszName);
	Panel(Panel *pParent, const char *pszName, HScheme scheme);
	Panel(const Panel &) = delete;
	Panel &operator=(const Panel &) = delete;

	// The services' face, in this order (slots 0 to 26).
	HPanel GetPanelHandle() override;
	void Think() override;
	void ApplySchemeSettingsIfNeeded() override;
	void PaintTree(bool bRepaint, bool bAllowForce) override;
	void Repaint() override;
	HPanel FindPanelAt(int x, int y, bool bIncludePopups) override;
	void GetInset(int &left, int &top, int &right, int &bottom) override;
	void GetClipRect(int &x0, int &y0, int &x1, int &y1) override;
	void OnChildAdded(HPanel child) override;
	void OnSizeChanged(int newWide, int newTall) override;
	void OnFocusChanged(HPanel lost) override;
	bool RequestInfo(KeyValues *pOutputData) override;
	void RequestFocus(int direction = 0) override;
	bool RequestFocusPrev(HPanel existing = 0) override;
	bool RequestFocusNext(HPanel existing = 0) override;
	void OnMessage(KeyValues *pParams, HPanel from) override;
	HPanel GetCurrentKeyFocus() override;
	int GetTabPosition() override;
	const char *GetName() override;
	const char *GetClassName() override;
	HScheme GetScheme() override;
	bool IsProportional() override;
	bool IsAutoDeleteSet() override;
	void DeletePanel() override;
	void *QueryInterface(int id) override;
	Panel *GetPanel() override;
	const char *GetModuleName() override;

	// Slots 27 on.
	virtual PanelMessageMap *GetMessageMap();
	virtual PanelAnimationMap *GetAnimMap();
	virtual ~Panel();
	virtual void SetVisible(bool bState);
	virtual bool IsVisible();
	virtual void PostMessage(Panel *pTarget, KeyValues *pMessage, float flDelay = 0.0f);
	virtual void PostMessageToHandle(HPanel target, KeyValues *pMessage, float flDelay = 0.0f);
	virtual Panel *GetParent();
	virtual HPanel GetParentHandle();
	virtual void SetParentHandle(HPanel newParent);
	virtual void SetParent(Panel *pNewParent);
	virtual bool HasParent(HPanel potentialParent);
	virtual void SetAutoDelete(bool bState);
	virtual void AddActionSignalTargetHandle(HPanel target);
	virtual void AddActionSignalTarget(Panel *pTarget);
	virtual void RemoveActionSignalTarget(Panel *pTarget);
	virtual void PostActionSignal(KeyValues *pMessage);
	virtual bool RequestInfoFromChild(const char *pszChildName, KeyValues *pOutputData);
	virtual void PostMessageToChild(const char *pszChildName, KeyValues *pMessage);
	virtual bool SetInfo(KeyValues *pInputData);
	virtual void SetEnabled(bool bState);
	virtual bool IsEnabled();
	virtual bool IsPopup();
	virtual void MoveToFront();
	virtual void SetBgColor(Color color);
	virtual void SetFgColor(Color color);
	virtual Color GetBgColor();
	virtual Color GetFgColor();
	virtual void SetCursor(int cursor);
	virtual int GetCursor();
	virtual bool HasFocus();
	// True when the input focus is this panel itself or any panel below it.
	bool HasFocusWithin();
	virtual void InvalidateLayout(bool bLayoutNow = false, bool bReloadScheme = false);
	virtual void SetTabPosition(int position);
	virtual void SetBorder(IQGuiBorder *pBorder);
	virtual IQGuiBorder *GetBorder();
	virtual void SetPaintBorderEnabled(bool bState);
	virtual void SetPaintBackgroundEnabled(bool bState);
	virtual void SetPaintEnabled(bool bState);
	virtual void SetPostChildPaintEnabled(bool bState);
	virtual void SetPaintBackgroundType(int type);
	virtual void GetPaintSize(int &wide, int &tall);
	virtual void SetBuildGroup(BuildGroup *pBuildGroup);
	// Whether the panel routes its build-mode input to that group.
	bool IsInBuildGroup(const BuildGroup *pBuildGroup) const { return m_pBuildGroup == pBuildGroup; }
	virtual bool IsBuildModeActive();
	virtual bool IsCursorNone();
	virtual bool IsCursorOver();
	virtual void MarkForDeletion();
	virtual bool IsLayoutInvalid();
	virtual Panel *HasHotkey(wchar_t key);
	virtual bool IsOpaque();
	virtual void SetScheme(HScheme scheme);
	virtual void SetSchemeByName(const char *pszTag);
	virtual Color GetSchemeColorDefault(const char *pszKey, Color defaultColor, IQGuiScheme *pScheme);
	virtual Color GetSchemeColor(const char *pszKey, IQGuiScheme *pScheme);
	virtual void ApplySchemeSettings(IQGuiScheme *pScheme);
	virtual void ApplySettings(KeyValues *pInResourceData);
	virtual void GetSettings(KeyValues *pOutResourceData);
	virtual const char *GetDescription();
	virtual void ApplyUserConfigSettings(KeyValues *pUserConfig);
	virtual void GetUserConfigSettings(KeyValues *pUserConfig);
	virtual bool HasUserConfigSettings();
	virtual void OnCommand(const char *pszCommand);
	virtual void OnMouseCaptureLost();
	virtual void OnSetFocus();
	virtual void OnKillFocus();
	virtual void OnDelete();
	virtual void OnThink();
	virtual void OnTick();
	virtual void OnCursorMoved(int x, int y);
	virtual void OnCursorEntered();
	virtual void OnCursorExited();
	virtual void OnMousePressed(MouseCode_t code);
	virtual void OnMouseDoublePressed(MouseCode_t code);
	virtual void OnMouseReleased(MouseCode_t code);
	virtual void OnMouseWheeled(int delta);
	virtual void OnKeyCodePressed(KeyCode_t code);
	virtual void OnKeyCodeTyped(KeyCode_t code);
	virtual void OnKeyTyped(wchar_t unichar);
	virtual void OnKeyCodeReleased(KeyCode_t code);
	virtual void OnKeyFocusTicked();
	virtual void OnMouseFocusTicked();
	virtual void PaintBackground();
	virtual void Paint();
	virtual void PaintBorder();
	virtual void PaintBuildOverlay();
	virtual void PostChildPaint();
	virtual void PerformLayout();
	virtual PanelStaticMessageTable *GetPanelMap();
	virtual void SetProportional(bool bState);
	virtual void SetMouseInputEnabled(bool bState);
	virtual void SetKeyBoardInputEnabled(bool bState);
	virtual bool IsMouseInputEnabled();
	virtual bool IsKeyBoardInputEnabled();
	virtual void DrawTexturedBox(int x, int y, int wide, int tall, Color color, float flNormalizedAlpha);
	virtual void DrawBox(int x, int y, int wide, int tall, Color color, float flNormalizedAlpha);
	virtual void OnRequestFocus(HPanel subFocus, HPanel defaultPanel);
	virtual void OnScreenSizeChanged(int oldWide, int oldTall);
	// Input filters: the platform's input messages arrive here.
	virtual void HandleCursorMoved(int x, int y);
	virtual void HandleCursorEntered();
	virtual void HandleCursorExited();
	virtual void HandleMousePressed(MouseCode_t code);
	virtual void HandleMouseDoublePressed(MouseCode_t code);
	virtual void HandleMouseReleased(MouseCode_t code);
	virtual void HandleMouseWheeled(int delta);
	virtual void HandleKeyCodePressed(KeyCode_t code);
	virtual void HandleKeyCodeTyped(KeyCode_t code);
	virtual void HandleKeyTyped(wchar_t unichar);
	virtual void HandleKeyCodeReleased(KeyCode_t code);
	virtual void HandleKeyFocusTicked();
	virtual void HandleMouseFocusTicked();
	virtual void HandleInvalidate();
	// Derived classes append their own virtual operations after these.

	// On the own handle through the panel service.
	void SetPos(int x, int y);
	void GetPos(int &x, int &y);
	void SetSize(int wide, int tall);
	void GetSize(int &wide, int &tall);
	void SetBounds(int x, int y, int wide, int tall);
	void GetBounds(int &x, int &y, int &wide, int &tall);
	void SetWide(int wide);
	int GetWide();
	void SetTall(int tall);
	int GetTall();
	void SetMinimumSize(int wide, int tall);
	void GetMinimumSize(int &wide, int &tall);
	void SetZPos(int z);
	int GetZPos();
	void LocalToScreen(int &x, int &y);
	void ScreenToLocal(int &x, int &y);
	void ParentLocalToScreen(int &x, int &y);
	bool IsWithin(int x, int y);
	int GetChildCount();
	// Null for a child of another module.
	Panel *GetChild(int index);
	Panel *FindChildByName(const char *pszName, bool bRecurseDown = false);
	Panel *FindSiblingByName(const char *pszName);
	void SetName(const char *pszName);
	void SetAlpha(int alpha);
	int GetAlpha();
	bool IsRightAligned();
	bool IsBottomAligned();
	void SetBuildModeEditable(bool bState);
	bool IsBuildModeEditable();
	void SetBuildModeDeletable(bool bState);
	bool IsBuildModeDeletable();
	void SetPinCorner(int corner);
	int GetPinCorner();
	void SetAutoResize(int autoResize);
	int GetAutoResize();
	// Made on the first call, with this panel as owner.
	Tooltip *GetTooltip();
	void MakePopup(bool bShowTaskbarIcon = true, bool bDisabled = false);
	void MakeReady();
	void PerformLayoutStep();
	// Delivered to the parent at once; the message is deleted in every case.
	void SendMessageToParent(KeyValues *pMessage);
	bool IsMarkedForDeletion() const { return m_bMarkedForDeletion; }
	bool IsPaintBackgroundEnabled() const { return m_bPaintBackground; }
	bool IsPaintBorderEnabled() const { return m_bPaintBorder; }
	int GetPaintBackgroundType() const { return m_nPaintBackgroundType; }
	// The background corner texture i (1..4); NO_TEXTURE_ID for none.
	HTextureId GetBackgroundTexture(int index) const;
	std::uint8_t GetFlags() const { return m_nFlags; }

	// Animation variables (RequestInfo, SetInfo, ApplySettings, defaults).
	PanelAnimationMapEntry *FindPanelAnimationEntry(const char *pszScriptName, PanelAnimationMap *pMap);
	bool GetPanelAnimationData(KeyValues *pOutputData);
	bool SetPanelAnimationData(KeyValues *pInputData);
	void ApplyPanelAnimationResource(KeyValues *pResourceData);
	void ApplyPanelAnimationDefaults();

private:
	void ConstructPanel();
	void UpdateCursor();
	void PaintBuildOverlays();

	HPanel m_hPanel = 0;
	int m_nCursor = 2;
	bool m_bMarkedForDeletion = false;
	IQGuiBorder *m_pBorder = nullptr;
	bool m_bNeedsRepaint = false;
	BuildGroup *m_pBuildGroup = nullptr;
	Color m_FgColor;
	Color m_BgColor;
	bool m_bPaintBorder = true;
	bool m_bPaintBackground = true;
	bool m_bPaintEnabled = true;
	bool m_bPostChildPaint = false;
	char *m_pszName = nullptr;
	bool m_bLayoutDirty = true;
	bool m_bSchemeDirty = true;
	bool m_bAnimationDefaultsPending = true;
	bool m_bAutoDelete = true;
	int m_nTabPosition = 0;
	HPersistentPanel *m_pActionSignalTargets = nullptr;
	int m_nActionSignalTargets = 0;
	int m_nActionSignalCapacity = 0;
	float m_flAlpha = 255.0f;
	int m_nPinCorner = PIN_TOPLEFT;
	int m_nAutoResize = AUTORESIZE_NO;
	HScheme m_hScheme = 0;
	std::uint8_t m_nFlags = 0;
	bool m_bProportional = false;
	bool m_bInLayout = false;
	Tooltip *m_pTooltip = nullptr;
	int m_nPaintBackgroundType = 0;
	HTextureId m_nBgTextureId1 = NO_TEXTURE_ID;
	HTextureId m_nBgTextureId2 = NO_TEXTURE_ID;
	HTextureId m_nBgTextureId3 = NO_TEXTURE_ID;
	HTextureId m_nBgTextureId4 = NO_TEXTURE_ID;
};
} // namespace qgui
