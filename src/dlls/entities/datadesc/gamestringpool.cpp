#include "dlls/entities/datadesc/gamestringpool.h"

#include "qstdlib/strtools.h"

#include <cstring>
#include <memory>
#include <set>

namespace
{
struct CaseInsensitiveLess
{
	using is_transparent = void;
	bool operator()(const std::unique_ptr<char[]> &a, const std::unique_ptr<char[]> &b) const
	{
		return Q_stricmp(a.get(), b.get()) < 0;
	}
	bool operator()(const std::unique_ptr<char[]> &a, const char *b) const { return Q_stricmp(a.get(), b) < 0; }
	bool operator()(const char *a, const std::unique_ptr<char[]> &b) const { return Q_stricmp(a, b.get()) < 0; }
};

std::set<std::unique_ptr<char[]>, CaseInsensitiveLess> &Pool()
{
	static std::set<std::unique_ptr<char[]>, CaseInsensitiveLess> s_Pool;
	return s_Pool;
}
} // namespace

string_t AllocPooledString(const char *pszText)
{
	if (!pszText || !*pszText)
		return NULL_STRING;
	auto &pool = Pool();
	auto it = pool.find(pszText);
	if (it == pool.end())
	{
		size_t length = strlen(pszText);
		auto copy = std::make_unique<char[]>(length + 1);
		memcpy(copy.get(), pszText, length + 1);
		it = pool.insert(std::move(copy)).first;
	}
	return MAKE_STRING(it->get());
}

string_t FindPooledString(const char *pszText)
{
	if (!pszText || !*pszText)
		return NULL_STRING;
	auto &pool = Pool();
	auto it = pool.find(pszText);
	return it == pool.end() ? NULL_STRING : MAKE_STRING(it->get());
}

void GameStringPool_LevelShutdown()
{
	Pool().clear();
}

int GameStringPool_Count()
{
	return static_cast<int>(Pool().size());
}
