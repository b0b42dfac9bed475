/*
 * Turns a panel into a container that routes work between its children and three helpers: a build
 * group for resource files, a navigation group for focus and default buttons, and a lazily made
 * KeyValues set of dialog variables. Both constructors set up the build group before the panel is
 * used, and each child added later is tied to it. Named controls are reached by looking up the
 * child and then posting a message or requesting information. The last known size is shared by
 * construction, settings and resizing, because pinned children move by the difference from it.
 */
#include "qgui2/controls/editablepanel.h"

#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisystem.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/animatingimagepanel.h"
#include "qgui2/controls/bitmapimagepanel.h"
#include "qgui2/controls/buildgroup.h"
#include "qgui2/controls/buildmodedialog.h"
#include "qgui2/controls/button.h"
#include "qgui2/controls/checkbutton.h"
#include "qgui2/controls/combobox.h"
#include "qgui2/controls/divider.h"
#include "qgui2/controls/imagepanel.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menuitem.h"
#include "qgui2/controls/messagebox.h"
#include "qgui2/controls/progressbar.h"
#include "qgui2/controls/radiobutton.h"
#include "qgui2/controls/richtext.h"
#include "qgui2/controls/scrollbar.h"
#include "qgui2/controls/textentry.h"
#include "qgui2/controls/togglebutton.h"
#include "qgui2/controls/urllabel.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace qgui
{
namespace editablepanelfactory
{
using ControlMaker_t = Panel *(*)();

// One row of the factory table. The makers are lambdas without captures, which is what lets them
// convert to a plain function pointer and keeps the table constant.
struct ControlClass_t
{
	const char *m_pszClassName;
	ControlMaker_t m_pfnMake;
};

// Every class a resource file may name, in the order they are matched.
const ControlClass_t CONTROL_CLASSES[] = {
	{"Label", [] { return static_cast<Panel *>(new Label(nullptr, nullptr, "Label")); }},
	{"Button",
	 [] { return static_cast<Panel *>(new Button(nullptr, nullptr, "Button", nullptr, nullptr)); }},
	{"CheckButton", [] { return static_cast<Panel *>(new CheckButton(nullptr, nullptr, "CheckButton")); }},
	{"ComboBox", [] { return static_cast<Panel *>(new ComboBox(nullptr, nullptr, 5, true)); }},
	{"Menu", [] { return static_cast<Panel *>(new Menu(nullptr, "Menu")); }},
	{"MenuItem", [] { return static_cast<Panel *>(new MenuItem(nullptr, nullptr, "MenuItem")); }},
	{"MessageBox", [] { return static_cast<Panel *>(new MessageBox("MessageBox", "MessageBoxText")); }},
	{"ProgressBar", [] { return static_cast<Panel *>(new ProgressBar(nullptr, nullptr)); }},
	{"RadioButton", [] { return static_cast<Panel *>(new RadioButton(nullptr, nullptr, "RadioButton")); }},
	{"ScrollBar", [] { return static_cast<Panel *>(new ScrollBar(nullptr, nullptr, false)); }},
	{"TextEntry", [] { return static_cast<Panel *>(new TextEntry(nullptr, nullptr)); }},
	{"RichText", [] { return static_cast<Panel *>(new RichText(nullptr, nullptr)); }},
	{"ToggleButton", [] { return static_cast<Panel *>(new ToggleButton(nullptr, nullptr, "ToggleButton")); }},
	{"ImagePanel", [] { return static_cast<Panel *>(new ImagePanel(nullptr, "ResourceImagePanel")); }},
	{"AnimatingImagePanel", [] { return static_cast<Panel *>(new AnimatingImagePanel(nullptr, nullptr)); }},
	{"Panel", [] { return new Panel(nullptr, nullptr); }},
	{"Divider", [] { return static_cast<Panel *>(new Divider(nullptr, "Divider")); }},
	{"URLLabel", [] { return static_cast<Panel *>(new URLLabel(nullptr, nullptr, "URLLabel", nullptr)); }},
	{"EditablePanel", [] { return static_cast<Panel *>(new EditablePanel(nullptr, nullptr)); }},
	{"BitmapImagePanel",
	 [] { return static_cast<Panel *>(new CBitmapImagePanel(nullptr, "BitmapImagePanel", nullptr)); }},
};

// The size GetControlStringStatic hands to GetControlString for its buffer.
constexpr std::size_t STATIC_TEXT_BUFFER_SIZE = 512;
} // namespace editablepanelfactory

EditablePanel::EditablePanel(Panel *pParent, const char *pszName) : Panel(pParent, pszName), m_NavGroup(this)
{
	ConstructEditablePanel();
}

EditablePanel::EditablePanel(Panel *pParent, const char *pszName, HScheme scheme)
	: Panel(pParent, pszName, scheme), m_NavGroup(this)
{
	ConstructEditablePanel();
}

// Shared by both constructors, so a step added here reaches panels built with or without an
// explicit scheme.
void EditablePanel::ConstructEditablePanel()
{
	// Runs once, when the first EditablePanel is built. The three entries let the default button
	// messages, which arrive by name, reach the handlers further down.
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("EditablePanel", "Panel");
		pMap->m_Entries.push_back(PanelMessage("DefaultButtonSet", &EditablePanel::OnDefaultButtonSet, "button"));
		pMap->m_Entries.push_back(
			PanelMessage("CurrentDefaultButtonSet", &EditablePanel::OnCurrentDefaultButtonSet, "button"));
		pMap->m_Entries.push_back(PanelMessage("FindDefaultButton", &EditablePanel::OnFindDefaultButton));
		RegisterPanelAnimationMap("EditablePanel", "Panel");
		return true;
	}();
	(void)s_bRegistered;

	m_pOwnBuildGroup = new BuildGroup(this, this);
	// Records the starting size, so that the first resize moves children by the real change and
	// not by the whole width and height.
	GetSize(m_nLastWide, m_nLastTall);
	SetBuildGroup(m_pOwnBuildGroup);
}

// The name was made with new[] and needs delete[], while the KeyValues set is released through its
// own Destroy.
EditablePanel::~EditablePanel()
{
	delete[] m_pszUserConfigName;
	m_pszUserConfigName = nullptr;
	delete m_pOwnBuildGroup;
	m_pOwnBuildGroup = nullptr;
	if (m_pDialogVariables)
		m_pDialogVariables->Destroy();
	m_pDialogVariables = nullptr;
}

PanelMessageMap *EditablePanel::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("EditablePanel");
	return s_pMap;
}

PanelAnimationMap *EditablePanel::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("EditablePanel");
	return s_pMap;
}

// Ties a new child to this panel's build group and makes this panel a target of its action
// signals. A handle that yields no Panel for this module is left alone.
void EditablePanel::OnChildAdded(HPanel child)
{
	Panel *pChild = PanelTree().GetPanel(child, GetModuleName());
	if (!pChild)
		return;
	pChild->SetBuildGroup(m_pOwnBuildGroup);
	pChild->AddActionSignalTarget(this);
}

// Shifts children by their pin corner and stretches them by their resize mode, both by the change
// since the last recorded size. If the panel grows from 200 to 260 wide, dx is 60: a child pinned
// top right at x 150, 40 wide, moves to 210 and ends at 250, which fits. If it also stretched to
// the right it would end at 210 + 100 = 310, past 260, so it would keep its old bounds.
void EditablePanel::OnSizeChanged(int newWide, int newTall)
{
	Panel::OnSizeChanged(newWide, newTall);
	InvalidateLayout(false, false);

	// Worked out wide: sizes and offsets near the ends of int must not wrap.
	const std::int64_t dx = std::int64_t{newWide} - m_nLastWide;
	const std::int64_t dy = std::int64_t{newTall} - m_nLastTall;
	const int count = GetChildCount();
	for (int i = 0; i < count; ++i)
	{
		Panel *pChild = GetChild(i);
		if (!pChild)
			continue;
		int nX = 0, nY = 0, nWide = 0, nTall = 0;
		pChild->GetBounds(nX, nY, nWide, nTall);
		std::int64_t x = nX, y = nY, wide = nWide, tall = nTall;
		const int corner = pChild->GetPinCorner();
		const int resize = pChild->GetAutoResize();
		if (corner == PIN_TOPRIGHT || corner == PIN_BOTTOMRIGHT)
			x += dx;
		if (corner == PIN_BOTTOMLEFT || corner == PIN_BOTTOMRIGHT)
			y += dy;
		if (resize == AUTORESIZE_RIGHT || resize == AUTORESIZE_DOWNANDRIGHT)
			wide += dx;
		if (resize == AUTORESIZE_DOWN || resize == AUTORESIZE_DOWNANDRIGHT)
			tall += dy;
		// A child that would stick out of the panel, or whose bounds no int
		// holds, keeps its place.
		const auto fitsInt = [](std::int64_t value) {
			return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
		};
		// Position and size are accepted or refused together, so a child is never moved without
		// the stretch that belongs to it.
		if (newWide >= x + wide && newTall >= y + tall && fitsInt(x) && fitsInt(y) && fitsInt(wide) &&
			fitsInt(tall))
		{
			pChild->SetBounds(static_cast<int>(x), static_cast<int>(y), static_cast<int>(wide),
							  static_cast<int>(tall));
			pChild->InvalidateLayout(false, false);
		}
	}
	Repaint();
	// Updated only after the loop, which needs the old size, and updated even if some children
	// kept their place: the next resize counts from here.
	m_nLastWide = newWide;
	m_nLastTall = newTall;
}

// Answers two requests by storing a new panel under "PanelPtr" and returning true; whoever asked
// takes the pointer from there. A control class the factory does not know falls through to Panel,
// as does any other request.
bool EditablePanel::RequestInfo(KeyValues *pOutputData)
{
	const char *pszRequest = pOutputData->GetName();
	if (Q_stricmp(pszRequest, "BuildDialog") == 0)
	{
		// Without a group there is nothing to edit: the request goes unanswered.
		auto *pBuildGroup = static_cast<BuildGroup *>(pOutputData->GetPointer("BuildGroupPtr"));
		if (!pBuildGroup)
			return false;
		pOutputData->SetPointer("PanelPtr", static_cast<Panel *>(new BuildModeDialog(pBuildGroup)));
		return true;
	}
	if (Q_stricmp(pszRequest, "ControlFactory") == 0)
	{
		// A virtual call, so a derived panel that overrides CreateControlByName also changes which
		// classes this request can supply.
		if (Panel *pControl = CreateControlByName(pOutputData->GetString("ControlName")))
		{
			pOutputData->SetPointer("PanelPtr", pControl);
			return true;
		}
	}
	return Panel::RequestInfo(pOutputData);
}

// With direction 1 the handle 0 stands for no starting child, so the search begins at tab position
// 1. Values other than 1 and -1, including the default 0, take Panel's own path.
void EditablePanel::RequestFocus(int direction)
{
	if (direction == 1)
		RequestFocusNext(0);
	else if (direction == -1)
		RequestFocusPrev(0);
	else
		Panel::RequestFocus(direction);
}

// From a child at position 3 the group tries position 2, then the highest position below that,
// then the parent's group, and at last wraps to its own highest position. True can therefore mean
// that a panel outside this one took the focus.
bool EditablePanel::RequestFocusPrev(HPanel existing)
{
	return m_NavGroup.RequestFocusPrev(existing);
}

bool EditablePanel::RequestFocusNext(HPanel existing)
{
	return m_NavGroup.RequestFocusNext(existing);
}

// Follows the focus inwards: the focused child is asked first, and its own handle is used only
// when it reports nothing deeper. The test against this panel also keeps the call from recursing
// into itself without end.
HPanel EditablePanel::GetCurrentKeyFocus()
{
	Panel *pFocus = m_NavGroup.GetCurrentFocus();
	if (!pFocus || pFocus == this || pFocus->IsPopup())
		return 0;
	const HPanel inner = pFocus->GetCurrentKeyFocus();
	return inner ? inner : pFocus->GetPanelHandle();
}

// The first match in child order wins. A hidden or disabled container answers null before asking
// its children, so their hotkeys are dead as well.
Panel *EditablePanel::HasHotkey(wchar_t key)
{
	if (!IsVisible() || !IsEnabled())
		return nullptr;
	const int count = GetChildCount();
	for (int i = 0; i < count; ++i)
	{
		Panel *pChild = GetChild(i);
		if (!pChild)
			continue;
		Panel *pHot = pChild->HasHotkey(key);
		if (pHot && pHot->IsVisible() && pHot->IsEnabled())
			return pHot;
	}
	return nullptr;
}

// Panel's own settings go first, then the build group's. The size is recorded again at the end, so
// the bounds children have now count as belonging to the current size and the next resize starts
// from there.
void EditablePanel::ApplySettings(KeyValues *pInResourceData)
{
	Panel::ApplySettings(pInResourceData);
	m_pOwnBuildGroup->ApplySettings(pInResourceData);
	GetSize(m_nLastWide, m_nLastTall);
}

// Each child gets the subkey that carries its name, so a child without a name is skipped. Siblings
// that share a name would share one subkey.
void EditablePanel::ApplyUserConfigSettings(KeyValues *pUserConfig)
{
	const int count = GetChildCount();
	for (int i = 0; i < count; ++i)
	{
		Panel *pChild = GetChild(i);
		if (pChild && pChild->HasUserConfigSettings() && pChild->GetName()[0])
			pChild->ApplyUserConfigSettings(pUserConfig->FindKey(pChild->GetName(), true));
	}
}

// Uses the same name lookup as ApplyUserConfigSettings; the two must stay alike or saved values
// would not find their way back to the same child.
void EditablePanel::GetUserConfigSettings(KeyValues *pUserConfig)
{
	const int count = GetChildCount();
	for (int i = 0; i < count; ++i)
	{
		Panel *pChild = GetChild(i);
		if (pChild && pChild->HasUserConfigSettings() && pChild->GetName()[0])
			pChild->GetUserConfigSettings(pUserConfig->FindKey(pChild->GetName(), true));
	}
}

// Returns the focus to the child that had it last. Without one, it goes to the child at exactly
// tab position 1; if there is none, no child is given the focus.
void EditablePanel::OnSetFocus()
{
	Panel *pFocus = m_NavGroup.GetCurrentFocus();
	if (pFocus && pFocus != this)
		pFocus->RequestFocus(0);
	else if (Panel *pFirst = m_NavGroup.GetFirstTabPanel())
	{
		pFirst->RequestFocus(0);
		pFirst->OnSetFocus();
	}
	Repaint();
}

// Enter presses the current default button by posting it "Hotkey". If that button is missing,
// hidden or disabled, the key goes on to Panel like any other.
void EditablePanel::OnKeyCodeTyped(KeyCode_t code)
{
	if (code == KEY_ENTER)
	{
		const HPanel button = m_NavGroup.GetCurrentDefaultButton();
		if (button != 0 && PanelTree().IsVisible(button) && PanelTree().IsEnabled(button))
		{
			PostMessageToHandle(button, new KeyValues("Hotkey"));
			return;
		}
	}
	Panel::OnKeyCodeTyped(code);
}

void EditablePanel::OnRequestFocus(HPanel subFocus, HPanel defaultPanel)
{
	// A popup is not recorded as this group's focus. For other panels the group may replace a
	// default of 0 with the focused panel itself, if it can be a default button, or else with the
	// group's own default button, and that result is what gets passed on.
	if (!PanelTree().IsPopup(subFocus))
		defaultPanel = m_NavGroup.SetCurrentFocus(subFocus, defaultPanel);
	// Passes on this panel's handle in place of subFocus, so the receiver sees the container and
	// not the control inside it.
	Panel::OnRequestFocus(GetPanelHandle(), defaultPanel);
}

void EditablePanel::PaintBackground()
{
	Panel::PaintBackground();
}

void EditablePanel::LoadControlSettings(const char *pszResourceName, const char *pszPathId,
										KeyValues *pPreloadedKeyValues)
{
	m_pOwnBuildGroup->LoadControlSettings(pszResourceName, pszPathId, pPreloadedKeyValues);
	// Variables may have been set before the file created these children, so they are sent again
	// once the controls exist.
	PushDialogVariablesToChildren();
	InvalidateLayout(false, false);
}

// Remembers the name and id even when no data comes back, because SaveUserConfig asks for the data
// again by the same pair. A null name clears the stored one, which turns later saves into no-ops.
void EditablePanel::LoadUserConfig(const char *pszConfigName, int dialogId)
{
	KeyValues *pData = system()->GetUserConfigData(pszConfigName, dialogId);
	delete[] m_pszUserConfigName;
	m_pszUserConfigName = nullptr;
	if (pszConfigName)
	{
		const std::size_t nLength = std::strlen(pszConfigName);
		// A private copy, so the caller's string need not outlive the call. The extra byte holds
		// the terminator: a name of 3 characters takes 4 bytes.
		m_pszUserConfigName = new char[nLength + 1];
		std::memcpy(m_pszUserConfigName, pszConfigName, nLength + 1);
	}
	m_nUserConfigId = dialogId;
	if (pData)
		ApplyUserConfigSettings(pData);
}

// Collects the children's values into the KeyValues the system service hands out; nothing is
// written to a file here.
void EditablePanel::SaveUserConfig()
{
	if (!m_pszUserConfigName)
		return;
	if (KeyValues *pData = system()->GetUserConfigData(m_pszUserConfigName, m_nUserConfigId))
		GetUserConfigSettings(pData);
}

// The controls have to be loaded first, since user settings are handed out to existing children by
// name. The resource name doubles as the configuration name.
void EditablePanel::LoadControlSettingsAndUserConfig(const char *pszDialogResourceName, int dialogId)
{
	LoadControlSettings(pszDialogResourceName, nullptr, nullptr);
	LoadUserConfig(pszDialogResourceName, dialogId);
}

void EditablePanel::ActivateBuildMode()
{
	m_pOwnBuildGroup->SetEnabled(true);
}

BuildGroup *EditablePanel::GetBuildGroup()
{
	return m_pOwnBuildGroup;
}

Panel *EditablePanel::CreateControlByName(const char *pszControlName)
{
	if (!pszControlName)
		return nullptr;
	for (const editablepanelfactory::ControlClass_t &control : editablepanelfactory::CONTROL_CLASSES)
	{
		if (Q_stricmp(pszControlName, control.m_pszClassName) == 0)
			return control.m_pfnMake();
	}
	return nullptr;
}

// A string starting with '#' is a localization token; if it has no translation the control keeps
// its present text and the token is not shown. Other strings are sent as they are, and null
// becomes an empty text. The text is posted as a message, so do not count on the child showing it
// when this returns.
void EditablePanel::SetControlString(const char *pszControlName, const char *pszString)
{
	Panel *pChild = FindChildByName(pszControlName, false);
	if (!pChild)
		return;
	if (pszString && pszString[0] == '#')
	{
		const wchar_t *pwszLocalized = localize()->Find(pszString);
		if (pwszLocalized)
			PostMessage(pChild, new KeyValues("SetText", "text", pwszLocalized));
		return;
	}
	PostMessage(pChild, new KeyValues("SetText", "text", pszString ? pszString : ""));
}

void EditablePanel::SetControlInt(const char *pszControlName, int state)
{
	if (Panel *pChild = FindChildByName(pszControlName, false))
		PostMessage(pChild, new KeyValues("SetState", "state", state));
}

// The default comes back when the request goes unanswered, and also when the answer carries no
// "state". The request stays owned here and is destroyed on both paths.
int EditablePanel::GetControlInt(const char *pszControlName, int defaultState)
{
	KeyValues *pRequest = new KeyValues("GetState");
	int state = defaultState;
	if (RequestInfoFromChild(pszControlName, pRequest))
		state = pRequest->GetInt("state", defaultState);
	pRequest->Destroy();
	return state;
}

void EditablePanel::GetControlString(const char *pszControlName, char *pszBuffer, std::size_t nBufferSize,
									 const char *pszDefault)
{
	if (!pszBuffer || nBufferSize == 0)
		return;
	if (!pszDefault)
		pszDefault = "";
	KeyValues *pRequest = new KeyValues("GetText");
	const char *pszText = RequestInfoFromChild(pszControlName, pRequest) ? pRequest->GetString("text", pszDefault)
																		   : pszDefault;
	// Leaves room for the terminator: "Hello" into a buffer of 4 copies min(5, 3) = 3 characters
	// and ends as "Hel".
	const std::size_t nLength = std::min(std::strlen(pszText), nBufferSize - 1);
	// The default may be the text this buffer already holds.
	std::memmove(pszBuffer, pszText, nLength);
	pszBuffer[nLength] = '\0';
	// Destroyed only after the copy, because the text may point into the request.
	pRequest->Destroy();
}

// The buffer is shared by all panels, so the result holds only until the next call; copy it to
// keep it. Passing 511 as the size limits the text to 510 characters.
const char *EditablePanel::GetControlStringStatic(const char *pszControlName, const char *pszDefault)
{
	static char s_szText[editablepanelfactory::STATIC_TEXT_BUFFER_SIZE];
	GetControlString(pszControlName, s_szText, sizeof(s_szText) - 1, pszDefault);
	return s_szText;
}

void EditablePanel::SetControlEnabled(const char *pszControlName, bool bEnabled)
{
	if (Panel *pChild = FindChildByName(pszControlName, false))
		pChild->SetEnabled(bEnabled);
}

// Like the other setters, this sends the whole set again after changing one key, so setting five
// variables means five rounds of messages.
void EditablePanel::SetDialogVariableFloat(const char *pszKey, float flValue)
{
	GetDialogVariables()->SetFloat(pszKey, flValue);
	PushDialogVariablesToChildren();
}

void EditablePanel::SetDialogVariableInt(const char *pszKey, int nValue)
{
	GetDialogVariables()->SetInt(pszKey, nValue);
	PushDialogVariablesToChildren();
}

void EditablePanel::SetDialogVariableWide(const char *pszKey, const wchar_t *pwszValue)
{
	GetDialogVariables()->SetWideString(pszKey, pwszValue);
	PushDialogVariablesToChildren();
}

void EditablePanel::SetDialogVariable(const char *pszKey, const char *pszValue)
{
	GetDialogVariables()->SetString(pszKey, pszValue);
	PushDialogVariablesToChildren();
}

void EditablePanel::RegisterControlSettingsFile(const char *pszResourceName, const char *pszPathId)
{
	m_pOwnBuildGroup->RegisterControlSettingsFile(pszResourceName, pszPathId);
}

FocusNavGroup &EditablePanel::GetFocusNavGroup()
{
	return m_NavGroup;
}

// The group ignores null and a button that is already the default; a new one also becomes the
// current default button.
void EditablePanel::OnDefaultButtonSet(Panel *pButton)
{
	m_NavGroup.SetDefaultButton(pButton);
}

// Null clears the current default button. The message is then repeated to the parent, so that
// enclosing panels with this handler follow the change up the chain.
void EditablePanel::OnCurrentDefaultButtonSet(Panel *pButton)
{
	m_NavGroup.SetCurrentDefaultButton(pButton ? pButton->GetPanelHandle() : 0, true);
	const HPanel parent = GetParentHandle();
	if (parent == 0)
		return;
	KeyValues *pMessage = new KeyValues("CurrentDefaultButtonSet");
	pMessage->SetPointer("button", pButton);
	PostMessageToHandle(parent, pMessage);
}

// Climbs towards the root until a panel has a default button of its own, which then becomes
// current there. The navigation group starts this by posting to its parent when neither the
// focused child nor the group offers one.
void EditablePanel::OnFindDefaultButton()
{
	const HPanel button = m_NavGroup.GetDefaultButton();
	if (button != 0)
	{
		m_NavGroup.SetCurrentDefaultButton(button, true);
		return;
	}
	const HPanel parent = GetParentHandle();
	if (parent != 0)
		PostMessageToHandle(parent, new KeyValues("FindDefaultButton"));
}

void EditablePanel::SaveUserConfigOnClose()
{
	SaveUserConfig();
}

KeyValues *EditablePanel::GetDialogVariables()
{
	if (!m_pDialogVariables)
		m_pDialogVariables = new KeyValues("DialogVariables");
	return m_pDialogVariables;
}

void EditablePanel::PushDialogVariablesToChildren()
{
	// Tests the field directly, because GetDialogVariables would create an empty set and send it
	// around for nothing.
	if (!m_pDialogVariables)
		return;
	const HPanel self = GetPanelHandle();
	// A receiver may add or remove children: the list is taken first, and a
	// handle whose panel went meanwhile takes nothing.
	std::vector<HPanel> receivers{self};
	const int count = PanelTree().GetChildCount(self);
	for (int i = 0; i < count; ++i)
		receivers.push_back(PanelTree().GetChild(self, i));
	// The panel itself comes first, then its direct children; deeper descendants are not addressed
	// here. The same KeyValues object goes to each receiver and stays owned by this panel.
	for (HPanel receiver : receivers)
		PanelTree().SendMessage(receiver, m_pDialogVariables, self);
}
} // namespace qgui
