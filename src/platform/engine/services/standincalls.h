// CStandInCalls: what the client library asked of the engine services that
// only stand in for a renderer, a material system, sound output and the UI:
// one record per call (service and operation), the newest kept.
#pragma once

#include <deque>
#include <map>
#include <string>

class CStandInCalls
{
public:
	static constexpr size_t DEFAULT_KEPT_RECORDS = 1024;
	static constexpr size_t MOST_KEPT_RECORDS = 65536;

	void Record(const char *pszService, const char *pszOperation, const std::string &detail = std::string());
	// Calls made of one operation of a service since the start.
	int Count(const char *pszService, const char *pszOperation) const;
	// Prints the kept records, oldest first, then the count of every operation.
	void Print() const;
	// How many of the newest records are kept (1 .. MOST_KEPT_RECORDS); older ones go.
	void SetKeptRecords(size_t nKept);

private:
	// The newest records; older ones are dropped without notice, as every frame makes some.
	std::deque<std::string> m_Records;
	std::map<std::string, int> m_Counts;
	size_t m_nKeptRecords = DEFAULT_KEPT_RECORDS;
};

CStandInCalls &StandInCalls();
