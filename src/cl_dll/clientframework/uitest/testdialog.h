// CUiTestDialog: the dialog the client command "ui_testdialog" opens to try a
// resource file: a popup EditablePanel laid out by the file, which prints
// every message it receives, each change of the key focus, after a child's
// "TextChanged" the child's text and, while an animation script plays, each
// change of a child's alpha or position, one console line each:
//   ui_testdialog: MessageName key=value key=value ...
//   ui_testdialog: focus NAME
//   ui_testdialog: text NAME "TEXT"
//   ui_testdialog: anim t=SECONDS NAME alpha=A x=X y=Y
#pragma once

#include "qgui2/controls/editablepanel.h"

#include <string>
#include <vector>

class KeyValues;

namespace qgui
{
class AnimationController;
}

class CUiTestDialog : public qgui::EditablePanel
{
public:
	// Named after the resource file's base name, so that the file's section of
	// that name places the dialog itself.
	explicit CUiTestDialog(const char *pszName);
	~CUiTestDialog() override;

	void OnMessage(KeyValues *pParams, HPanel from) override;
	void OnThink() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;

	// Loads the script into a controller of the dialog's own and starts the
	// event at the engine's time; false, with a message, when either fails.
	bool StartAnimation(const char *pszScript, const char *pszEvent);

	// Appends the text to the rich text child of that name with its links
	// recognised (http://, www. ... drawn in the scheme's "Orange", the rest
	// in the rich text's own colour); false when there is no such child.
	bool AppendToRichText(const char *pszControl, const char *pszText);

private:
	// What was last printed of one child.
	struct WatchedChild_t
	{
		std::string m_strName;
		int m_nAlpha = 0;
		int m_nX = 0;
		int m_nY = 0;
	};

	// After a "TextChanged" from a named child: the child's text as it answers "GetText".
	void PrintChangedText(KeyValues *pParams);
	void PrintFocusChange();
	void PrintAnimatedChildren(float flTime);
	// A message value as text; a pointer to this dialog or one of its children
	// is given by the panel's name.
	std::string DescribeValue(KeyValues *pKey);

	qgui::AnimationController *m_pController = nullptr;
	float m_flEventStart = 0.0f;
	HPanel m_hLastFocus = 0;
	bool m_bFocusPrinted = false;
	std::vector<WatchedChild_t> m_Watched;
};
