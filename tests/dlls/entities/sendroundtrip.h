// The values of an object encoded by the host's engine for one client through
// a network table and read back, by their paths in the flattened table.
#pragma once

#include "engine/network/entitysnapshot.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

inline std::map<std::string, DecodedSendValue> RoundTrip(const SendPropTable &table, const void *pObject,
														 int client = ALL_CLIENTS, int *pnBits = nullptr)
{
	CSendTableLayout layout(table);
	std::vector<unsigned char> buffer(4096);
	CBitWriter writer(buffer.data(), static_cast<int>(buffer.size()));
	EXPECT_TRUE(EncodeEntity(layout, pObject, writer, client));
	CBitReader reader(buffer.data(), writer.GetNumBytesWritten(), writer.GetNumBitsWritten());
	std::vector<DecodedSendValue> values;
	EXPECT_TRUE(DecodeEntity(layout, reader, values));
	EXPECT_EQ(reader.GetNumBitsRead(), writer.GetNumBitsWritten());
	if (pnBits)
		*pnBits = writer.GetNumBitsWritten();
	std::map<std::string, DecodedSendValue> byPath;
	for (const DecodedSendValue &value : values)
		byPath[layout.Entries()[static_cast<size_t>(value.m_iEntry)].m_Path] = value;
	return byPath;
}
