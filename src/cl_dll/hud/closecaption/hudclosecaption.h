// CHudCloseCaption: the close captions at the bottom of the screen. Caption
// requests (a token of the caption file, a sentence, or the server's
// "CloseCaption" message) become timed caption items; the no-repeat rules
// drop requests that come too soon. Items wait their pre-display time, live
// their time, and are laid out into styled runs word-wrapped to the panel and
// drawn over a box that grows, shrinks and fades. No HUD factory makes this
// element in this game.
#pragma once

#include "cl_dll/hud/closecaption/captiondictionary.h"
#include "cl_dll/hud/closecaption/captionitem.h"
#include "cl_dll/hud/closecaption/captionrecententry.h"
#include "cl_dll/hud/hudelement.h"
#include "interfaces/surfacefont.h"
#include "ostrum1/containers/utlmap.h"
#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/panel.h"

#include <set>
#include <string>

class CBitReader;
struct CaptionLayoutState_t;

class CHudCloseCaption : public CHudElement, public qgui::Panel
{
public:
	// The fonts by style, in the order of the scheme names.
	enum CaptionFont_t
	{
		CAPTION_FONT_NORMAL,
		CAPTION_FONT_ITALIC,
		CAPTION_FONT_BOLD,
		CAPTION_FONT_BOLDITALIC,
		CAPTION_FONT_COUNT
	};

	explicit CHudCloseCaption(const char *pszElementName);
	~CHudCloseCaption() override;

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// Shown only while "closecaption" is on.
	bool ShouldDraw() override;
	// Deletes every item.
	void Reset() override;
	// Takes the fonts and forgets which captions were shown.
	void LevelInit() override;
	void LevelShutdown() override;

	// The caption of a token for the duration (seconds); a seam for the
	// client's sound emitter, whose tests watch what reaches it.
	virtual void EmitCaption(const char *pszToken, float flDuration, bool bFromPlayer);
	// Turns a caption text into items; the name is the token or sentence it came from.
	void ProcessCaption(const wchar_t *pszText, float flDuration, const char *pszName, bool bFromPlayer);
	// A sentence's caption: the first word keys its no-repeat record, the
	// others are caption tokens shown together.
	void ProcessSentenceCaption(const char *pszSentence);
	// "CloseCaption": the token's hash, the tenths of a second, the flags.
	void MsgFunc_CloseCaption(CBitReader &msg);

	// Every frame: ages the items and deletes the expired ones from the oldest on.
	void OnTick() override;
	void Paint() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;

	// The items, oldest first.
	int GetNumItems() const { return m_Items.Count(); }
	CCaptionItem *GetItem(int i) const { return m_Items[i]; }
	// Lays the item out when it is not yet (once per item).
	void LayoutItem(CCaptionItem *pItem);
	// The item's 0..1 opacity from its age: hidden, fading in, fading out.
	float GetItemAlpha(const CCaptionItem &item) const;
	HFont GetCaptionFont(bool bBold, bool bItalic) const;
	int GetLineHeight() const { return m_nLineHeight; }

private:
	// A new item of the segment with the times of ProcessCaption.
	void AddCaptionItem(const wchar_t *pszSegment, float flLifeSpan, float flAddedLife, float flDelay, bool bValid,
						bool bFromPlayer);
	// Closes the run being collected as a work unit of the item (nothing for an empty run).
	void AddWorkUnit(CCaptionItem *pItem, CaptionLayoutState_t &state);
	void DrawCaptionItem(const CCaptionItem &item, int x0, int y0);
	void LoadCaptionFonts(IQGuiScheme *pScheme);
	// The recent record of the string index; null when none.
	CaptionRecentEntry *FindRecentCaption(int nStringIndex);
	void AddRecentCaption(int nStringIndex, float flInterval);
	static bool RecentLess(const int &a, const int &b) { return a < b; }

	CUtlMap<int, CaptionRecentEntry> m_RecentCaptions;
	CCaptionTokenDictionary m_TokenDictionary;
	CUtlVector<CCaptionItem *> m_Items;
	HFont m_hFonts[CAPTION_FONT_COUNT] = {};
	int m_nLineHeight = 0;
	int m_nGoalHeight = 0;
	int m_nCurrentHeight = 0;
	float m_flGoalAlpha = 1.0f;
	float m_flCurrentAlpha = 1.0f;
	float m_flGoalHeightStartTime = 0.0f;
	float m_flGoalHeightFinishTime = 0.0f;

	float m_flBackgroundAlpha = 192.0f;
	float m_flGrowTime = 0.25f;
	float m_flItemHiddenTime = 0.2f;
	float m_flItemFadeInTime = 0.15f;
	float m_flItemFadeOutTime = 0.3f;

	// Tokens already reported missing (each is reported once).
	std::set<std::string> m_ReportedMissingTokens;
};
