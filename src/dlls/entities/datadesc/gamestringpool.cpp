#include "dlls/entities/datadesc/gamestringpool.h"

#include "dlls/entities/util/asciicase.h"
#include "qstdlib/strtools.h"

#include <cstring>
#include <memory>
#include <unordered_set>

namespace
{
// Hashing and equality that ignore case, over owned copies and plain texts alike.
struct CaseInsensitiveHash
{
	using is_transparent = void;
	size_t operator()(const char *pszText) const
	{
		size_t hash = 14695981039346656037ull;
		for (; *pszText; ++pszText)
			hash = (hash ^ static_cast<size_t>(AsciiToLower(*pszText))) * 1099511628211ull;
		return hash;
	}
	size_t operator()(const std::unique_ptr<char[]> &text) const { return (*this)(text.get()); }
};

struct CaseInsensitiveEqual
{
	using is_transparent = void;
	static const char *Text(const char *pszText) { return pszText; }
	static const char *Text(const std::unique_ptr<char[]> &text) { return text.get(); }
	template <typename A, typename B> bool operator()(const A &a, const B &b) const
	{
		return Q_stricmp(Text(a), Text(b)) == 0;
	}
};

using PooledSet = std::unordered_set<std::unique_ptr<char[]>, CaseInsensitiveHash, CaseInsensitiveEqual>;

PooledSet &Pool()
{
	static PooledSet s_Pool;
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

CGameStringPool g_GameStringPool;
