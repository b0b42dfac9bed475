/*
 * Owns the memory behind properties that are built at run time and hands out plain pointers into
 * it. Nothing is removed singly, so callers must not free what they get, and the containers are
 * chosen so that growth leaves earlier pointers valid.
 */
#include "ostrum1/network/sendpropstore.h"

#include "ostrum1/network/sendpropvectorlist.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ElementNames = std::array<std::array<char, 4>, SENDPROP_MAX_ELEMENTS>;

constexpr ElementNames BuildElementNames()
{
	ElementNames names{};
	for (int i = 0; i < SENDPROP_MAX_ELEMENTS; ++i)
	{
		// Index 137 becomes "137" and index 5 becomes "005".
		names[i][0] = static_cast<char>('0' + i / 100);
		names[i][1] = static_cast<char>('0' + i / 10 % 10);
		names[i][2] = static_cast<char>('0' + i % 10);
		names[i][3] = '\0';
	}
	return names;
}

// Constant-initialised, so tables set up by other modules' initialisers may use it.
constexpr ElementNames s_ElementNames = BuildElementNames();

struct CSendPropStore
{
	// A deque does not move its elements when appending, which keeps each c_str() pointer good.
	std::deque<std::string> m_Names;
	// The vector may reallocate, but that moves just the owning pointers, not the arrays.
	std::vector<std::unique_ptr<SendProp[]>> m_PropArrays;
	std::deque<SendPropTable> m_Tables;
	std::deque<SendPropVectorListExtra> m_Extras;
};

CSendPropStore &Store()
{
	// Built on first call, so static initialisers can use it in whatever order they run.
	static CSendPropStore s_Store;
	return s_Store;
}
} // namespace

const char *SendPropElementName(int iElement)
{
	return s_ElementNames[iElement].data();
}

const char *SendPropStore_KeepName(const char *pszName)
{
	return Store().m_Names.emplace_back(pszName).c_str();
}

SendProp *SendPropStore_NewProps(int nProps)
{
	return Store().m_PropArrays.emplace_back(std::make_unique<SendProp[]>(nProps)).get();
}

SendPropTable *SendPropStore_NewTable()
{
	return &Store().m_Tables.emplace_back();
}

SendPropVectorListExtra *SendPropStore_NewVectorListExtra()
{
	return &Store().m_Extras.emplace_back();
}
