// The save streams of the physics module's tests and fuzz target: bytes kept
// in memory, written one after another and read back from the start.
#pragma once

#include "interfaces/iqphysicssave.h"

#include <algorithm>
#include <cstring>
#include <vector>

class CQPhysicsSaveMemory final : public IPhysicsSaveWriter, public IPhysicsSaveReader
{
public:
	CQPhysicsSaveMemory() = default;
	explicit CQPhysicsSaveMemory(std::vector<unsigned char> bytes) : m_Bytes(std::move(bytes)) {}

	void WriteBytes(const void *pData, int size) override
	{
		const auto *pBytes = static_cast<const unsigned char *>(pData);
		m_Bytes.insert(m_Bytes.end(), pBytes, pBytes + std::max(size, 0));
	}
	int ReadBytes(void *pData, int size) override
	{
		const size_t count = std::min(static_cast<size_t>(std::max(size, 0)), m_Bytes.size() - m_nAt);
		if (count > 0)
			std::memcpy(pData, m_Bytes.data() + m_nAt, count);
		m_nAt += count;
		return static_cast<int>(count);
	}
	const std::vector<unsigned char> &Bytes() const { return m_Bytes; }
	size_t Unread() const { return m_Bytes.size() - m_nAt; }

private:
	std::vector<unsigned char> m_Bytes;
	size_t m_nAt = 0;
};
