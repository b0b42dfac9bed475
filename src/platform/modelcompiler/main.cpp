// modelcompiler: compiles a studio model description into a model file.
//   modelcompiler SOURCE OUTPUT
// A fault in the description is printed as "SOURCE:LINE: reason" and nothing is
// written; the exit code is 1 then, 0 on success.
#include "modelcompile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

int main(int argc, char **argv)
{
	if (argc != 3)
	{
		std::fprintf(stderr, "usage: modelcompiler SOURCE OUTPUT\n");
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
	std::vector<unsigned char> bytes;
	std::string error;
	if (!CompileModelDescription(text.str(), argv[1], bytes, error))
	{
		std::fprintf(stderr, "%s\n", error.c_str());
		return 1;
	}
	std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	if (!out)
	{
		std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
		return 1;
	}
	return 0;
}
