#include "game_shared/stringpool/stringpool.h"

#include "qstdlib/strtools.h"

#include <cstring>

template <typename A, typename B> bool CStringPool::CaseInsensitiveLess::operator()(const A &a, const B &b) const
{
	return Q_stricmp(Text(a), Text(b)) < 0;
}

const char *CStringPool::Lookup(const char *pszText) const
{
	if (!pszText)
		return nullptr;
	auto it = m_Texts.find(pszText);
	return it == m_Texts.end() ? nullptr : it->get();
}

const char *CStringPool::Intern(const char *pszText)
{
	if (!pszText)
		return nullptr;
	auto it = m_Texts.find(pszText);
	if (it == m_Texts.end())
	{
		const size_t size = strlen(pszText) + 1;
		auto copy = std::make_unique<char[]>(size);
		memcpy(copy.get(), pszText, size);
		it = m_Texts.insert(std::move(copy)).first;
	}
	return it->get();
}

void CStringPool::ReleaseAll()
{
	m_Texts.clear();
}
