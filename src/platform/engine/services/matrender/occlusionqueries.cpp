/*
 * Hands out integer handles, reusing the one freed last before counting up.
 */
#include "engine/services/matrender/occlusionqueries.h"

int COcclusionQueries::Create()
{
	int handle = -1;
	if (!m_FreeHandles.empty())
	{
		handle = m_FreeHandles.back();
		m_FreeHandles.pop_back();
	}
	else if (m_nNextHandle < MAX_QUERIES)
		handle = m_nNextHandle++;
	if (handle >= 0)
		m_Queries.insert(handle);
	return handle;
}

void COcclusionQueries::Destroy(int nQuery)
{
	// Unknown or already destroyed handles are ignored; freeing one twice would let Create give it
	// to two owners.
	if (m_Queries.erase(nQuery) != 0)
		m_FreeHandles.push_back(nQuery);
}
