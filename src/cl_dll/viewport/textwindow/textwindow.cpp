/*
 * Shows a titled message as plain text or as a web page, according to its content type. SetData
 * stores the title, message, type and exit command, and Update sends the message to the matching
 * Show method. ShowIndex looks the message up in a string table and passes the result on to
 * ShowURL, ShowText or, by way of a temporary file, ShowFile. Pressing OK runs the exit command
 * and closes the panel.
 */
#include "cl_dll/viewport/textwindow/textwindow.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/viewport/iviewport.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqengineclientstringtable.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/button.h"
#include "qgui2/controls/html.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/textediting.h"
#include "qgui2/controls/textentry.h"
#include "qstdlib/strtools.h"

#include <cstring>
#include <string>

namespace textwindow
{
constexpr const char *RESOURCE_FILE = "Resource/UI/TextWindow.res";
constexpr const char *INFO_PANEL_TABLE = "InfoPanel";
constexpr const char *URL_PREFIX = "http://";
constexpr const char *FILE_URL_PREFIX = "file://";
// The longest local path a page is shown from, and the address made of it.
constexpr int LOCAL_PATH_SIZE = 260;
constexpr int FILE_URL_SIZE = 267;

IViewPortPanel *CreateTextWindow(IViewPort *pViewPort)
{
	return new CTextWindow(pViewPort);
}

// Whether the name holds ".htm" (so ".html" too) anywhere, in any case.
bool IsHtmlFileName(const char *pszFileName)
{
	// The match is not tied to the end of the name, so "notes.htm.txt" counts as a page too.
	return Q_stristr(pszFileName, ".htm") != nullptr;
}

// The entry's user data as text: up to its first terminator, never past its length.
std::string EntryText(const void *pData, int nLength)
{
	const char *pszData = static_cast<const char *>(pData);
	// strnlen stops at nLength, so data without a terminator is not read past its end. The caller
	// must pass a positive length, as a negative one would turn into a huge size.
	return std::string(pszData, strnlen(pszData, static_cast<std::size_t>(nLength)));
}
} // namespace textwindow

CViewPortPanelFactory g_TextWindowFactory("info", &textwindow::CreateTextWindow);

CTextWindow::CTextWindow(IViewPort *pViewPort) : qgui::Frame(nullptr, "info"), m_pViewPort(pViewPort)
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CTextWindow", "Frame");
		qgui::RegisterPanelAnimationMap("CTextWindow", "Frame");
		return true;
	}();
	(void)s_bRegistered;
	SetSchemeByName("ClientScheme");
	SetMoveable(false);
	SetSizeable(false);
	SetProportional(true);
	SetTitleBarVisible(false);

	m_pTextMessage = new qgui::TextEntry(this, "TextMessage");
	m_pHTMLMessage = new qgui::HTML(this, "HTMLMessage", false);
	m_pTitleLabel = new qgui::Label(this, "MessageTitle", "Message Title");
	m_pOK = new qgui::Button(this, "ok", "#PropertyDialog_OK");
	m_pOK->SetCommand("okay");
	m_pTextMessage->SetMultiline(true);
	// A file's text may run past the view: it scrolls.
	m_pTextMessage->SetVerticalScrollbar(true);

	LoadControlSettings(textwindow::RESOURCE_FILE);
	// Must come after the controls are created, because Reset calls Update, which uses them.
	Reset();
}

CTextWindow::~CTextWindow()
{
	// Removes the page that ShowIndex may have written for the HTML view.
	if (g_pFileSystem)
		g_pFileSystem->RemoveFile(TEMP_HTML_FILE, "GAME");
}

qgui::PanelMessageMap *CTextWindow::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CTextWindow");
	return s_pMap;
}

qgui::PanelAnimationMap *CTextWindow::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CTextWindow");
	return s_pMap;
}

void CTextWindow::Reset()
{
	Q_strncpy(m_szTitle, "This could be your Title.", sizeof(m_szTitle));
	Q_strncpy(m_szMessage, "Just for 10 Euros a week!", sizeof(m_szMessage));
	// An empty exit command means OK only closes the panel.
	m_szExitCommand[0] = '\0';
	m_nContentType = TYPE_TEXT;
	Update();
}

void CTextWindow::SetData(KeyValues *pData)
{
	if (!pData)
		return;
	// Missing keys fall back to plain text and empty strings, so values from an earlier message do
	// not linger.
	SetData(pData->GetInt("type", TYPE_TEXT), pData->GetString("title", ""), pData->GetString("msg", ""),
			pData->GetString("cmd", ""));
}

void CTextWindow::SetData(int nType, const char *pszTitle, const char *pszMessage, const char *pszCommand)
{
	// Each text keeps what a title holds, 254 characters.
	Q_strncpy(m_szTitle, pszTitle ? pszTitle : "", sizeof(m_szTitle));
	Q_strncpy(m_szMessage, pszMessage ? pszMessage : "", TITLE_SIZE);
	Q_strncpy(m_szExitCommand, pszCommand ? pszCommand : "", sizeof(m_szExitCommand));
	m_nContentType = nType;
	Update();
}

void CTextWindow::Update()
{
	SetTitle(m_szTitle, false);
	m_pTitleLabel->SetText(m_szTitle);
	// Both views are hidden first, and the Show methods reveal the one they need. A message that
	// cannot be shown, or one of an unknown type, therefore leaves neither visible instead of the
	// previous content.
	m_pHTMLMessage->SetVisible(false);
	m_pTextMessage->SetVisible(false);
	switch (m_nContentType)
	{
	case TYPE_TEXT:
		ShowText(m_szMessage);
		break;
	case TYPE_INDEX:
		ShowIndex(m_szMessage);
		break;
	case TYPE_URL:
		ShowURL(m_szMessage);
		break;
	case TYPE_FILE:
		ShowFile(m_szMessage);
		break;
	default:
		DevMsg("CTextWindow::Update: unknown content type %i\n", m_nContentType);
		break;
	}
}

void CTextWindow::ShowText(const char *pszText)
{
	m_pTextMessage->SetVisible(true);
	// Wide enough for all of a file's text: the entry's narrow form keeps less.
	const char *pszShown = pszText ? pszText : "";
	// The length is taken from the string itself, so the text must be terminated, as ShowFile
	// makes sure for what it reads.
	m_pTextMessage->SetText(qgui::textediting::WidenNarrowText(pszShown, std::strlen(pszShown)).data());
	// Long text is shown from its beginning and not from wherever the cursor was left.
	m_pTextMessage->CursorTextStart();
}

void CTextWindow::ShowURL(const char *pszURL)
{
	m_pHTMLMessage->SetVisible(true);
	m_pHTMLMessage->OpenURL(pszURL ? pszURL : "", false);
}

void CTextWindow::ShowIndex(const char *pszEntry)
{
	// Before the engine made the table (or without a server) there is nothing to show.
	IQStringTable *pTable = g_pNetworkStringTables ? g_pNetworkStringTables->FindTable(textwindow::INFO_PANEL_TABLE)
												   : nullptr;
	if (!pTable || !pszEntry)
		return;
	// Here the message is the name of a table entry; the content to show is that entry's user
	// data.
	const int nIndex = pTable->FindStringIndex(pszEntry);
	if (nIndex == INVALID_STRING_INDEX)
		return;
	int nLength = 0;
	const void *pData = pTable->GetStringUserData(nIndex, &nLength);
	if (!pData || nLength <= 0)
		return;
	const std::string text = textwindow::EntryText(pData, nLength);
	if (text.empty())
		return;
	// The order of tests decides the form: an address at the very start opens as a URL, a first
	// character of '<' means a page, and the rest is plain text. The empty text was ruled out
	// above, so text[0] is a real character.
	if (text.compare(0, std::strlen(textwindow::URL_PREFIX), textwindow::URL_PREFIX) == 0)
	{
		ShowURL(text.c_str());
		return;
	}
	if (text[0] != '<')
	{
		ShowText(text.c_str());
		return;
	}
	// A page: the HTML view shows it from a file.
	if (!g_pFileSystem)
		return;
	FileHandle_t file = g_pFileSystem->Open(TEMP_HTML_FILE, "wb", "GAME");
	if (file == FILESYSTEM_INVALID_HANDLE)
		return;
	// Writes the entry's full data and not the string cut at a terminator, so the file's size can
	// be compared with nLength below.
	g_pFileSystem->Write(pData, nLength, file);
	g_pFileSystem->Close(file);
	// A short write (a full disc) leaves a page that is not the server's.
	if (g_pFileSystem->Size(TEMP_HTML_FILE) == nLength)
		ShowFile(TEMP_HTML_FILE);
}

void CTextWindow::ShowFile(const char *pszFileName)
{
	if (!pszFileName || !g_pFileSystem)
		return;
	if (textwindow::IsHtmlFileName(pszFileName))
	{
		// A name the game directory does not hold (missing, or leaving it) has no local path and shows nothing.
		char szLocalPath[textwindow::LOCAL_PATH_SIZE];
		if (!g_pFileSystem->RelativePathToFullPath(pszFileName, "GAME", szLocalPath, sizeof(szLocalPath)))
			return;
		char szURL[textwindow::FILE_URL_SIZE];
		Q_snprintf(szURL, sizeof(szURL), "%s%s", textwindow::FILE_URL_PREFIX, szLocalPath);
		ShowURL(szURL);
		return;
	}
	FileHandle_t file = g_pFileSystem->Open(pszFileName, "rb", "GAME");
	if (file == FILESYSTEM_INVALID_HANDLE)
		return;
	// One byte more than is ever read, so a full read of MAX_FILE_TEXT bytes still has room for
	// its terminator.
	char szText[MAX_FILE_TEXT + 1];
	const int nRead = g_pFileSystem->Read(szText, MAX_FILE_TEXT, file);
	// A failed or empty read ends the string at index 0 and shows an empty text; a negative count
	// must not be used as an index.
	szText[nRead > 0 ? nRead : 0] = '\0';
	g_pFileSystem->Close(file);
	ShowText(szText);
}

void CTextWindow::ShowPanel(bool bShow)
{
	// Keeps ShowBackGround from being called again when the panel is already in the state asked
	// for.
	if (qgui::Frame::IsVisible() == bShow)
		return;
	if (m_pViewPort)
		m_pViewPort->ShowBackGround(bShow);
	if (bShow)
	{
		Activate();
		SetMouseInputEnabled(true);
	}
	else
	{
		SetVisible(false);
		SetMouseInputEnabled(false);
	}
}

void CTextWindow::OnCommand(const char *pszCommand)
{
	if (pszCommand && std::strcmp(pszCommand, "okay") == 0)
	{
		// The exit command is issued before the panel is hidden, while m_szExitCommand still
		// belongs to the message being closed.
		if (m_szExitCommand[0] && g_pEngineClient)
			g_pEngineClient->ClientCmd(m_szExitCommand);
		if (m_pViewPort)
			m_pViewPort->ShowPanel(this, false);
	}
	// "okay" is passed on to the frame as well, after the handling above.
	qgui::Frame::OnCommand(pszCommand);
}
