// CStandInCalls: what the client library asked of the engine services that
// only stand in for a renderer, a material system, sound output and the UI:
// one record per call (service and operation), the newest kept. A record's
// detail is kept as its format and numbers and written out only when the log
// is printed, so that a call the log is never asked about costs a few stores.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

class CStandInCalls
{
public:
	static constexpr size_t DEFAULT_KEPT_RECORDS = 1024;
	static constexpr size_t MOST_KEPT_RECORDS = 65536;
	// The most numbers one record's detail holds.
	static constexpr size_t MOST_DETAIL_NUMBERS = 8;

	// Service and operation names, and formats, are static text: the log keeps
	// the pointers. A call is recorded without detail, with a detail text that
	// is copied, or with a format and its numbers, one for each conversion
	// (d, i, u, x, f, g and e, as FormatDetailNumbers writes them).
	void Record(const char *pszService, const char *pszOperation);
	void Record(const char *pszService, const char *pszOperation, const std::string &detail);
	template <class... Numbers>
	void RecordNumbers(const char *pszService, const char *pszOperation, const char *pszFormat, Numbers... numbers)
	{
		static_assert(sizeof...(Numbers) <= MOST_DETAIL_NUMBERS && (std::is_arithmetic_v<Numbers> && ...));
		RecordNumberList(pszService, pszOperation, pszFormat, {static_cast<double>(numbers)...});
	}
	// Calls made of one operation of a service since the start.
	int Count(const char *pszService, const char *pszOperation) const;
	// Prints the kept records, oldest first, then the count of every operation.
	void Print() const;
	// How many of the newest records are kept (1 .. MOST_KEPT_RECORDS); older ones go.
	void SetKeptRecords(size_t nKept);

private:
	struct Record_t
	{
		const char *m_pszService = nullptr;
		const char *m_pszOperation = nullptr;
		const char *m_pszFormat = nullptr;
		std::array<double, MOST_DETAIL_NUMBERS> m_flNumbers{};
		size_t m_nNumbers = 0;
		std::string m_Detail;
	};
	struct OperationCount_t
	{
		const char *m_pszService;
		const char *m_pszOperation;
		int m_nCalls;
	};

	void RecordNumberList(const char *pszService, const char *pszOperation, const char *pszFormat,
						  std::initializer_list<double> numbers);
	// A new record of the call, counted, with no detail yet.
	Record_t &Add(const char *pszService, const char *pszOperation);
	// The slot the next record goes into, the oldest one once the log is full.
	Record_t &NextSlot();
	void CountCall(const char *pszService, const char *pszOperation);
	const OperationCount_t *FindCount(const char *pszService, const char *pszOperation) const;
	// The kept records, oldest first.
	std::vector<const Record_t *> OrderedRecords() const;

	// The newest records in a ring: once it holds m_nKeptRecords, m_nOldest is
	// the next to be overwritten. Older ones are dropped without notice, as every frame makes some.
	std::vector<Record_t> m_Records;
	size_t m_nOldest = 0;
	size_t m_nKeptRecords = DEFAULT_KEPT_RECORDS;
	std::vector<OperationCount_t> m_Counts;
	// The operation counted last: calls of one operation usually come in runs.
	size_t m_nLastCount = 0;
};

CStandInCalls &StandInCalls();
