// KeepRecord: the stand-in effect systems keep what they are asked, in order,
// for whoever reads them; a running game asks without end, so past the cap the
// older half of the records is dropped.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

constexpr size_t MAX_KEPT_RECORDS = 1024;

template <class T> void KeepRecord(std::vector<T> &records, T record)
{
	if (records.size() >= MAX_KEPT_RECORDS)
		records.erase(records.begin(), records.begin() + MAX_KEPT_RECORDS / 2);
	records.push_back(std::move(record));
}
