// modelcompiler: compiles a studio model description into a model file.
//   modelcompiler SOURCE OUTPUT [NAME]
// NAME, when given, is the model's name in place of the one SOURCE gives, so
// that one description compiles into several models.
// A model with animations in a block also gets OUTPUT's ".ani" file beside it.
// A fault in the description is printed as "SOURCE:LINE: reason" and nothing is
// written; the exit code is 1 then, 0 on success.
#include "modelcompile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
bool WriteWholeFile(const std::string &path, const std::vector<unsigned char> &bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	if (out)
		return true;
	std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
	return false;
}

// OUTPUT with the extension ".ani" in place of its own.
std::string AniFilePath(const std::string &output)
{
	const size_t nSlash = output.find_last_of('/');
	const size_t nDot = output.rfind('.');
	const bool bHasExtension = nDot != std::string::npos && (nSlash == std::string::npos || nDot > nSlash);
	return (bHasExtension ? output.substr(0, nDot) : output) + ".ani";
}
} // namespace

int main(int argc, char **argv)
{
	if (argc != 3 && argc != 4)
	{
		std::fprintf(stderr, "usage: modelcompiler SOURCE OUTPUT [NAME]\n");
		return 1;
	}
	std::ifstream in(argv[1], std::ios::binary);
	if (!in)
	{
		std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
		return 1;
	}
	std::ostringstream text;
	text << in.rdbuf();
	CompiledModelFiles_t files;
	std::string error;
	if (!CompileModelFilesNamed(text.str(), argv[1], argc == 4 ? argv[3] : "", files, error))
	{
		std::fprintf(stderr, "%s\n", error.c_str());
		return 1;
	}
	const bool bWritten = WriteWholeFile(argv[2], files.m_Model) &&
						  (files.m_AnimBlocks.empty() || WriteWholeFile(AniFilePath(argv[2]), files.m_AnimBlocks));
	return bWritten ? 0 : 1;
}
