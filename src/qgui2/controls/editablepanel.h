// qgui::EditablePanel: the container whose children a resource file
// describes. Its build group loads the file and creates the named controls
// through the panel's control factory; its focus navigation group keeps Tab
// order, the default button and the Enter key; it hands dialog variables to
// its children, moves and stretches pinned children when it is resized, and
// keeps per-dialog user settings through the system service.
#pragma once

#include "qgui2/controls/focusnavgroup.h"
#include "qgui2/controls/panel.h"

#include <cstddef>

namespace qgui
{
class BuildGroup;

class EditablePanel : public Panel
{
public:
	EditablePanel(Panel *pParent, const char *pszName);
	EditablePanel(Panel *pParent, const char *pszName, HScheme scheme);
	~EditablePanel() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void OnChildAdded(HPanel child) override;
	void OnSizeChanged(int newWide, int newTall) override;
	bool RequestInfo(KeyValues *pOutputData) override;
	void RequestFocus(int direction = 0) override;
	bool RequestFocusPrev(HPanel existing = 0) override;
	bool RequestFocusNext(HPanel existing = 0) override;
	HPanel GetCurrentKeyFocus() override;
	Panel *HasHotkey(wchar_t key) override;
	void ApplySettings(KeyValues *pInResourceData) override;
	void ApplyUserConfigSettings(KeyValues *pUserConfig) override;
	void GetUserConfigSettings(KeyValues *pUserConfig) override;
	void OnSetFocus() override;
	void OnKeyCodeTyped(KeyCode_t code) override;
	void OnRequestFocus(HPanel subFocus, HPanel defaultPanel) override;
	void PaintBackground() override;

	// Added after the Panel's operations, in this order.
	virtual void LoadControlSettings(const char *pszResourceName, const char *pszPathId = nullptr,
									 KeyValues *pPreloadedKeyValues = nullptr);
	virtual void LoadUserConfig(const char *pszConfigName, int dialogId = 0);
	virtual void SaveUserConfig();
	virtual void LoadControlSettingsAndUserConfig(const char *pszDialogResourceName, int dialogId = 0);
	virtual void ActivateBuildMode();
	virtual BuildGroup *GetBuildGroup();
	// The control factory: a new control of that class name (letter case
	// ignored), without a parent; null for a class it does not know.
	virtual Panel *CreateControlByName(const char *pszControlName);
	virtual void SetControlString(const char *pszControlName, const char *pszString);
	virtual void SetControlInt(const char *pszControlName, int state);
	virtual int GetControlInt(const char *pszControlName, int defaultState);
	virtual void GetControlString(const char *pszControlName, char *pszBuffer, std::size_t nBufferSize,
								  const char *pszDefault = "");
	virtual const char *GetControlStringStatic(const char *pszControlName, const char *pszDefault = "");
	virtual void SetControlEnabled(const char *pszControlName, bool bEnabled);
	virtual void SetDialogVariableFloat(const char *pszKey, float flValue);
	virtual void SetDialogVariableInt(const char *pszKey, int nValue);
	virtual void SetDialogVariableWide(const char *pszKey, const wchar_t *pwszValue);
	virtual void SetDialogVariable(const char *pszKey, const char *pszValue);
	virtual void RegisterControlSettingsFile(const char *pszResourceName, const char *pszPathId = nullptr);
	virtual FocusNavGroup &GetFocusNavGroup();
	virtual void OnDefaultButtonSet(Panel *pButton);
	virtual void OnCurrentDefaultButtonSet(Panel *pButton);
	virtual void OnFindDefaultButton();
	virtual void SaveUserConfigOnClose();

	// "DialogVariables", made on the first call.
	KeyValues *GetDialogVariables();
	void PushDialogVariablesToChildren();

private:
	void ConstructEditablePanel();

	BuildGroup *m_pOwnBuildGroup = nullptr;
	FocusNavGroup m_NavGroup;
	KeyValues *m_pDialogVariables = nullptr;
	int m_nLastWide = 0;
	int m_nLastTall = 0;
	char *m_pszUserConfigName = nullptr;
	int m_nUserConfigId = 0;
};
} // namespace qgui
