// CTextWindow: the viewport panel "info", a message window with a title, a
// content area and an OK button. The content is plain text, an entry of the
// server's "InfoPanel" string table, a web address or a file of the game
// directory: text shows in a multi-line text view, addresses and HTML pages in
// an HTML view. OK can run a console command before the window closes. Laid
// out by "Resource/UI/TextWindow.res".
#pragma once

#include "cl_dll/viewport/iviewportpanel.h"
#include "qgui2/controls/frame.h"

class IViewPort;

namespace qgui
{
class Button;
class HTML;
class Label;
class TextEntry;
} // namespace qgui

class CTextWindow : public qgui::Frame, public IViewPortPanel
{
public:
	// What the message holds.
	enum ContentType_t
	{
		TYPE_TEXT = 0,
		// The name of an entry of the "InfoPanel" string table.
		TYPE_INDEX = 1,
		TYPE_URL = 2,
		// A file name of the game directory.
		TYPE_FILE = 3,
	};

	// The page an HTML entry of the string table is written to and shown from, under "GAME".
	static constexpr const char *TEMP_HTML_FILE = "textwindow_temp.html";
	static constexpr int TITLE_SIZE = 255;
	static constexpr int MESSAGE_SIZE = 2048;
	static constexpr int COMMAND_SIZE = 255;
	// What a plain-text file shows of its start, in bytes.
	static constexpr int MAX_FILE_TEXT = MESSAGE_SIZE - 1;

	explicit CTextWindow(IViewPort *pViewPort);
	// Removes the temporary page.
	~CTextWindow() override;

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	// "okay" runs the exit command, when there is one, and closes the window.
	void OnCommand(const char *pszCommand) override;

	const char *GetName() override { return "info"; }
	// "type" (integer), "title", "msg" and "cmd"; nothing for no data.
	void SetData(KeyValues *pData) override;
	// The window's sample title and text.
	void Reset() override;
	// Title, then the content by its type.
	void Update() override;
	bool NeedsUpdate() override { return false; }
	bool HasInputElements() override { return true; }
	// The viewport's background comes and goes with the window.
	void ShowPanel(bool bShow) override;
	HPanel GetPanelHandle() override { return qgui::Frame::GetPanelHandle(); }
	bool IsVisible() override { return qgui::Frame::IsVisible(); }
	// The panel's own SetParent (a panel) stays in reach beside the viewport's (a handle).
	using qgui::Frame::SetParent;
	void SetParent(HPanel parent) override { SetParentHandle(parent); }

	// Added after the frame's operations, in this order.
	// Keeps at most 254 characters of each text (a null command: none), then Update.
	virtual void SetData(int nType, const char *pszTitle, const char *pszMessage, const char *pszCommand);
	// A name holding ".htm" in any case goes to the HTML view as a "file://"
	// address; any other file's first 2047 bytes to the text view. A file the
	// game directory does not hold shows nothing.
	virtual void ShowFile(const char *pszFileName);
	// A text beginning with "#" shows the token's text when the token is known.
	virtual void ShowText(const char *pszText);
	virtual void ShowURL(const char *pszURL);
	// The entry's data: an address ("http://"), a page ("<...") or text.
	virtual void ShowIndex(const char *pszEntry);

	const char *GetTitle() const { return m_szTitle; }
	const char *GetMessage() const { return m_szMessage; }
	const char *GetExitCommand() const { return m_szExitCommand; }
	int GetContentType() const { return m_nContentType; }
	qgui::TextEntry *GetTextView() const { return m_pTextMessage; }
	qgui::HTML *GetHTMLView() const { return m_pHTMLMessage; }

private:
	IViewPort *m_pViewPort;
	char m_szTitle[TITLE_SIZE] = {};
	char m_szMessage[MESSAGE_SIZE] = {};
	char m_szExitCommand[COMMAND_SIZE] = {};
	int m_nContentType = TYPE_TEXT;
	qgui::TextEntry *m_pTextMessage;
	qgui::HTML *m_pHTMLMessage;
	qgui::Button *m_pOK;
	qgui::Label *m_pTitleLabel;
};
