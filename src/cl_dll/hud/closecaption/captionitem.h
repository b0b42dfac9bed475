// CCaptionItem: one timed segment of a close caption: its text with the markup
// that shapes it, how long it waits before it shows and how long it lives, the
// life it borrowed from the item before it, whether it is a real caption or a
// marker of a missing one, and, once laid out, its size and its runs.
#pragma once

#include "cl_dll/hud/closecaption/captionworkunit.h"
#include "ostrum1/containers/utlvector.h"

class CCaptionItem
{
public:
	// Characters of the text, terminator included.
	static constexpr int TEXT_SIZE = 2048;

	CCaptionItem() = default;
	// Deletes the work units and their texts.
	~CCaptionItem();
	CCaptionItem(const CCaptionItem &) = delete;
	CCaptionItem &operator=(const CCaptionItem &) = delete;

	// Copies the text, cut to fit.
	void SetText(const wchar_t *pszText);
	const wchar_t *GetText() const { return m_szText; }

	void SetPreDisplayTime(float flTime) { m_flPreDisplayTime = flTime; }
	float GetPreDisplayTime() const { return m_flPreDisplayTime; }
	void SetTimeToLive(float flTime) { m_flTimeToLive = flTime; }
	float GetTimeToLive() const { return m_flTimeToLive; }
	void SetInitialLifeSpan(float flTime) { m_flInitialLifeSpan = flTime; }
	float GetInitialLifeSpan() const { return m_flInitialLifeSpan; }
	void SetAddedLife(float flTime) { m_flAddedLife = flTime; }
	float GetAddedLife() const { return m_flAddedLife; }

	void SetValid(bool bValid) { m_bValid = bValid; }
	bool IsValid() const { return m_bValid; }
	void SetFromPlayer(bool bFromPlayer) { m_bFromPlayer = bFromPlayer; }
	bool IsFromPlayer() const { return m_bFromPlayer; }

	void SetSizeComputed(bool bComputed) { m_bSizeComputed = bComputed; }
	bool IsSizeComputed() const { return m_bSizeComputed; }
	void SetTotalSize(int nWide, int nTall)
	{
		m_nTotalWidth = nWide;
		m_nTotalHeight = nTall;
	}
	int GetTotalWidth() const { return m_nTotalWidth; }
	int GetTotalHeight() const { return m_nTotalHeight; }

	// The item owns the unit from here on.
	void AddWorkUnit(CCaptionWorkUnit *pUnit) { m_WorkUnits.AddToTail(pUnit); }
	int GetNumWorkUnits() const { return m_WorkUnits.Count(); }
	const CCaptionWorkUnit *GetWorkUnit(int i) const { return m_WorkUnits[i]; }

private:
	wchar_t m_szText[TEXT_SIZE] = {};
	float m_flPreDisplayTime = 0.0f;
	float m_flTimeToLive = 0.0f;
	float m_flInitialLifeSpan = 0.0f;
	float m_flAddedLife = 0.0f;
	bool m_bValid = true;
	int m_nTotalWidth = 0;
	int m_nTotalHeight = 0;
	bool m_bSizeComputed = false;
	bool m_bFromPlayer = false;
	CUtlVector<CCaptionWorkUnit *> m_WorkUnits;
};
