// COcclusionQueries: the handles of the render context's occlusion queries.
// What a query counts is recorded as occlusion-query items carrying its
// handle; a picture of the frame measures them.
#pragma once

#include <set>
#include <vector>

class COcclusionQueries
{
public:
	// Handles stay below this.
	static constexpr int MAX_QUERIES = 65535;

	// A new handle; -1 when MAX_QUERIES are alive.
	int Create();
	void Destroy(int nQuery);
	bool Exists(int nQuery) const { return m_Queries.count(nQuery) != 0; }

private:
	std::set<int> m_Queries;
	std::vector<int> m_FreeHandles;
	int m_nNextHandle = 0;
};
