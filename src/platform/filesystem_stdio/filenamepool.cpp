#include "filenamepool.h"

#include <cstdint>

// A handle is the name's position in the pool plus one, so no name has the null handle.
FileNameHandle_t CFileNamePool::FindOrAdd(const std::string &name)
{
	auto it = m_Index.find(name);
	size_t position = it != m_Index.end() ? it->second : m_Names.size();
	if (it == m_Index.end())
	{
		m_Index.emplace(name, position);
		m_Names.push_back(name);
	}
	return reinterpret_cast<FileNameHandle_t>(static_cast<uintptr_t>(position + 1));
}

const std::string *CFileNamePool::Find(FileNameHandle_t handle) const
{
	uintptr_t value = reinterpret_cast<uintptr_t>(handle);
	if (value == 0 || value > m_Names.size())
		return nullptr;
	return &m_Names[value - 1];
}
