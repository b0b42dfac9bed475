// modelcompiler: compiles a studio model description into a model file.
//   modelcompiler SOURCE OUTPUT [NAME]
//   modelcompiler -expression SOURCE OUTPUT
// The second form compiles an expression description into an expression file.
// NAME, when given, is the model's name in place of the one SOURCE gives, so
// that one description compiles into several models.
// A model with animations in a block also gets OUTPUT's ".ani" file beside it.
// A fault in the description is printed as "SOURCE:LINE: reason" and nothing is
// written; the exit code is 1 then, 0 on success.
#include "expressioncompile.h"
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
	// Closed before the check: a small file reaches the disk only now.
	out.close();
	if (!out.fail())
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

bool ReadWholeSource(const char *pszPath, std::string &text)
{
	std::ifstream in(pszPath, std::ios::binary);
	if (!in)
	{
		std::fprintf(stderr, "%s: cannot be read\n", pszPath);
		return false;
	}
	std::ostringstream contents;
	contents << in.rdbuf();
	text = contents.str();
	return true;
}

int CompileExpressionFile(const char *pszSource, const char *pszOutput)
{
	std::string text;
	if (!ReadWholeSource(pszSource, text))
		return 1;
	std::vector<unsigned char> bytes;
	std::string error;
	if (!CompileExpressionDescription(text, pszSource, bytes, error))
	{
		std::fprintf(stderr, "%s\n", error.c_str());
		return 1;
	}
	return WriteWholeFile(pszOutput, bytes) ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
	if (argc == 4 && std::string(argv[1]) == "-expression")
		return CompileExpressionFile(argv[2], argv[3]);
	if (argc != 3 && argc != 4)
	{
		std::fprintf(stderr, "usage: modelcompiler SOURCE OUTPUT [NAME]\n       modelcompiler -expression SOURCE OUTPUT\n");
		return 1;
	}
	std::string text;
	if (!ReadWholeSource(argv[1], text))
		return 1;
	CompiledModelFiles_t files;
	std::string error;
	if (!CompileModelFilesNamed(text, argv[1], argc == 4 ? argv[3] : "", files, error))
	{
		std::fprintf(stderr, "%s\n", error.c_str());
		return 1;
	}
	const bool bWritten = WriteWholeFile(argv[2], files.m_Model) &&
						  (files.m_AnimBlocks.empty() || WriteWholeFile(AniFilePath(argv[2]), files.m_AnimBlocks));
	return bWritten ? 0 : 1;
}
