// CFileNamePool: file names kept once each, handed out as handles that stay valid
// for the life of the file system.
#pragma once

#include "interfaces/iqfilesystem.h"

#include <map>
#include <string>
#include <vector>

class CFileNamePool
{
public:
	FileNameHandle_t FindOrAdd(const std::string &name);
	// The name of a handle, or null for a handle this pool did not give.
	const std::string *Find(FileNameHandle_t handle) const;

private:
	std::map<std::string, size_t> m_Index;
	std::vector<std::string> m_Names;
};
