/*
 * Owns the generated property arrays, tables and vector-list records in one shared store that only
 * grows, so pointers handed out stay valid while later ones are added.
 */
#include "cl_dll/clientframework/recvtables/recvpropstore.h"

#include "cl_dll/clientframework/recvtables/recvpropvectorlist.h"

#include <deque>
#include <memory>
#include <vector>

namespace
{
struct CRecvPropStore
{
	std::vector<std::unique_ptr<RecvPropDesc[]>> m_PropArrays;
	// A deque does not move its elements when appended to; a vector would leave earlier table
	// pointers dangling.
	std::deque<RecvPropTable> m_Tables;
	std::deque<RecvPropVectorListExtra> m_Extras;
};

CRecvPropStore &Store()
{
	// Constructed on first use, so tables set up during library load can call in any order.
	static CRecvPropStore s_Store;
	return s_Store;
}
} // namespace

RecvPropDesc *RecvPropStore_NewProps(int nProps)
{
	return Store().m_PropArrays.emplace_back(std::make_unique<RecvPropDesc[]>(static_cast<size_t>(nProps))).get();
}

RecvPropTable *RecvPropStore_NewTable()
{
	return &Store().m_Tables.emplace_back();
}

RecvPropVectorListExtra *RecvPropStore_NewVectorListExtra()
{
	return &Store().m_Extras.emplace_back();
}
