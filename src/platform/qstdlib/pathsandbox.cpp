#include "qstdlib/pathsandbox.h"

#include "qstdlib/strtools.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace
{
bool RealPath(const std::string &path, std::string &resolved)
{
	char buffer[PATH_MAX];
	if (!realpath(path.c_str(), buffer))
		return false;
	resolved = buffer;
	return true;
}

bool IsSameOrBelow(const std::string &path, const std::string &directory)
{
	if (directory == "/")
		return true;
	return path.compare(0, directory.size(), directory) == 0 &&
		   (path.size() == directory.size() || path[directory.size()] == '/');
}
} // namespace

bool Q_RealPathStaysInsideDirectory(const char *pDirectory, const char *pRelative)
{
	std::string root;
	if (!pDirectory || !Q_StaysInsideDirectory(pRelative) || !RealPath(pDirectory, root))
		return false;

	// Both slashes separate the parts of the relative name; the directory is a
	// path of this system, whose names may hold a backslash.
	std::string relative(pRelative);
	Q_FixSlashes(relative.data());
	std::string path = std::string(pDirectory) + "/" + relative;
	// Drop missing trailing parts until something exists (the directory itself does).
	struct stat info;
	while (lstat(path.c_str(), &info) != 0)
	{
		size_t slash = path.find_last_of('/');
		if ((errno != ENOENT && errno != ENOTDIR) || slash == std::string::npos)
			return false;
		path.erase(slash);
	}
	std::string resolved;
	return RealPath(path, resolved) && IsSameOrBelow(resolved, root);
}
