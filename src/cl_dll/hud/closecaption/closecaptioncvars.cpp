/*
 * Defines the caption console variables and the command that shows a caption by its token name.
 * Changing cc_lang runs OnCaptionLanguageChanged, which loads caption files into the localisation
 * service. The command finds the HUD element and hands it the token, while its completion walks
 * the localisation table for matching names. GetCaptionUiLanguage supplies the language name with
 * which the callback compares the chosen one.
 */
#include "cl_dll/hud/closecaption/closecaptioncvars.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/closecaption/hudclosecaption.h"
#include "cl_dll/hud/hudmanager.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguilocalize.h"
#include "ostrum0/dbg.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstring>

namespace closecaptioncvars
{
constexpr const char *EMIT_COMMAND_NAME = "cc_emit";
// The seconds a caption asked for at the console lasts.
constexpr float EMIT_COMMAND_SECONDS = 5.0f;
constexpr int CAPTION_FILE_NAME_SIZE = 512;

// Adds the UI language's captions again, then those of the language chosen
// when it is another one and its file exists; a chosen file's tokens replace
// those of the same name.
void OnCaptionLanguageChanged(ConVar *pVar, const char *)
{
	IQGuiLocalize *pLocalize = qgui::localize();
	if (!pLocalize || !pVar)
		return;
	// The UI language's file goes in first because the chosen file's tokens must replace it;
	// without this step, tokens the chosen file lacks could keep text from a language chosen
	// earlier.
	pLocalize->AddFile(CAPTION_FILE_PATTERN, "GAME");
	const char *pszValue = pVar->GetString();
	char szUiLanguage[CAPTION_LANGUAGE_SIZE];
	GetCaptionUiLanguage(szUiLanguage);
	// An empty value means the UI language, whose file is already in; so does that language's own
	// name, in whatever case.
	if (pszValue[0] && Q_stricmp(pszValue, szUiLanguage) != 0)
	{
		char szFile[CAPTION_FILE_NAME_SIZE];
		std::snprintf(szFile, sizeof(szFile), "resource/closecaption_%s.txt", pszValue);
		if (g_pFileSystem && g_pFileSystem->FileExists(szFile, "GAME"))
		{
			pLocalize->AddFile(szFile, "GAME");
		}
		else
		{
			Msg("%s not found\n", szFile);
			std::snprintf(szFile, sizeof(szFile), "resource/closecaption_%s.txt", szUiLanguage);
			Msg("%s will be used\n", szFile);
		}
	}
	DevMsg("cc_lang = %s\n", pszValue);
}

void EmitCaptionCommand()
{
	// The count includes the command itself, so 2 means exactly one token name.
	if (!g_pEngineClient || g_pEngineClient->Cmd_Argc() != 2)
	{
		Msg("usage:  cc_emit tokenname\n");
		return;
	}
	if (CHudCloseCaption *pCaption = FindHudElement<CHudCloseCaption>("CHudCloseCaption"))
		pCaption->EmitCaption(g_pEngineClient->Cmd_Argv(1), EMIT_COMMAND_SECONDS, false);
}

// The caption tokens that begin with what follows the command, in the table's order.
int CompleteCaptionToken(const char *pszPartial,
						 char commands[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH])
{
	IQGuiLocalize *pLocalize = qgui::localize();
	if (!pLocalize)
		return 0;
	// The partial line starts with the command and a blank: 7 + 1 = 8 characters are skipped, so
	// "cc_emit foo" leaves "foo". A shorter line leaves an empty prefix, which lets every named
	// token match.
	const size_t nSkip = std::strlen(EMIT_COMMAND_NAME) + 1;
	const char *pszSubstring = pszPartial && std::strlen(pszPartial) >= nSkip ? pszPartial + nSkip : "";
	const size_t nSubstring = std::strlen(pszSubstring);
	int nCount = 0;
	for (HLocalizedString index = pLocalize->GetFirstStringIndex();
		 index != INVALID_LOCALIZED_STRING && nCount < COMMAND_COMPLETION_MAXITEMS;
		 index = pLocalize->GetNextStringIndex(index))
	{
		const char *pszToken = pLocalize->GetNameByIndex(index);
		if (!pszToken || (nSubstring && Q_strnicmp(pszToken, pszSubstring, static_cast<int>(nSubstring)) != 0))
			continue;
		// An entry is the whole command line, not just the token, and is cut to the item length.
		std::snprintf(commands[nCount], COMMAND_COMPLETION_ITEM_LENGTH, "%s %s", EMIT_COMMAND_NAME, pszToken);
		++nCount;
	}
	return nCount;
}

ConCommand cc_emit(EMIT_COMMAND_NAME, &EmitCaptionCommand, "Emits a closed caption", FCVAR_NONE,
				   &CompleteCaptionToken);
} // namespace closecaptioncvars

ConVar cc_lang("cc_lang", "", FCVAR_SAVED, "Current close caption language (emtpy = use game UI language)",
			   &closecaptioncvars::OnCaptionLanguageChanged);
ConVar cc_linger_time("cc_linger_time", "1.0", FCVAR_SAVED, "Close caption linger time.");
ConVar cc_predisplay_time("cc_predisplay_time", "0.25", FCVAR_SAVED, "Close caption delay before showing caption.");
ConVar cc_captiontrace("cc_captiontrace", "1", FCVAR_NONE,
					   "Show missing closecaptions (0 = no, 1 = devconsole, 2 = show in hud)");
ConVar cc_subtitles("cc_subtitles", "0", FCVAR_SAVED,
					"If set, don't show sound effect captions, just voice overs (i.e., won't help hearing "
					"impaired players).");
ConVar english("english", "1", FCVAR_CLIENT_SETTING, "If set to 1, running the english language set of assets.");
ConVar cc_sentencecaptionnorepeat("cc_sentencecaptionnorepeat", "4", FCVAR_NONE, "How often a sentence can repeat.");

void GetCaptionUiLanguage(char (&szLanguage)[CAPTION_LANGUAGE_SIZE])
{
	IQGuiLocalize *pLocalize = qgui::localize();
	// A long name is cut and terminated by snprintf, so the buffer holds a valid string even when
	// the service or its language is null.
	const char *pszLanguage = pLocalize ? pLocalize->GetLanguage() : nullptr;
	std::snprintf(szLanguage, sizeof(szLanguage), "%s", pszLanguage ? pszLanguage : "");
}
