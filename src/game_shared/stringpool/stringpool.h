// CStringPool: one owned copy of each distinct text, compared without regard to
// case, so that equal texts share one pointer. The copy keeps the case the text
// had when it was first interned.
#pragma once

#include "ostrum1/containers/utlrbtree.h"

class CStringPool
{
public:
	// The most texts a pool holds: its tree links nodes by 16-bit numbers.
	static constexpr int MAX_TEXTS = 0xFFFF;

	CStringPool();
	virtual ~CStringPool();
	CStringPool(const CStringPool &) = delete;
	CStringPool &operator=(const CStringPool &) = delete;

	// The pooled copy of an equal text, or null (also for a null text).
	const char *Lookup(const char *pszText) const;
	// The pooled copy, made when the text is new; null for a null text, and null
	// with a warning for a new text once the pool holds MAX_TEXTS.
	const char *Intern(const char *pszText);
	// Frees every pooled copy; pointers handed out before are invalid afterwards.
	void ReleaseAll();
	int Count() const { return m_Texts.Count(); }

private:
	static bool CaseInsensitiveLess(const char *const &pszA, const char *const &pszB);

	using TextTree_t = CUtlRBTree<const char *, unsigned short, bool (*)(const char *const &, const char *const &)>;
	TextTree_t m_Texts;
};
