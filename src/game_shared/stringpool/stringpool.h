// CStringPool: one owned copy of each distinct text, compared without regard to
// case, so that equal texts share one pointer. The copy keeps the case the text
// had when it was first interned.
#pragma once

#include <memory>
#include <set>

class CStringPool
{
public:
	CStringPool() = default;
	virtual ~CStringPool() = default;
	CStringPool(const CStringPool &) = delete;
	CStringPool &operator=(const CStringPool &) = delete;

	// The pooled copy of an equal text, or null (also for a null text).
	const char *Lookup(const char *pszText) const;
	// The pooled copy, made when the text is new; null for a null text.
	const char *Intern(const char *pszText);
	// Frees every pooled copy; pointers handed out before are invalid afterwards.
	void ReleaseAll();
	int Count() const { return static_cast<int>(m_Texts.size()); }

private:
	// Orders owned copies and plain texts alike, ignoring case.
	struct CaseInsensitiveLess
	{
		using is_transparent = void;
		static const char *Text(const char *pszText) { return pszText; }
		static const char *Text(const std::unique_ptr<char[]> &text) { return text.get(); }
		template <typename A, typename B> bool operator()(const A &a, const B &b) const;
	};

	std::set<std::unique_ptr<char[]>, CaseInsensitiveLess> m_Texts;
};
