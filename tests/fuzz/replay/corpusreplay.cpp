// Runs one fuzz target's entry point twice over every file of its seed corpus, so the
// ordinary test build compiles each target and replays its corpus under the
// sanitizers without libFuzzer. Arguments: corpus directories or files.
#include "../fuzzentrypoints.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
void Replay(const std::filesystem::path &file)
{
	std::ifstream stream(file, std::ios::binary);
	std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
	// An exact-size heap copy, so that a read past the input is caught.
	std::vector<uint8_t> input(bytes.begin(), bytes.end());
	// Twice, as libFuzzer runs inputs back to back: state the first run leaves
	// behind shows on the second.
	for (int run = 0; run < 2; ++run)
		LLVMFuzzerTestOneInput(input.data(), input.size());
}
} // namespace

int main(int argc, char **argv)
{
	// Through a variable: where the target's definition shares the batch, the
	// compiler would call a test of the function's own address always true.
	int (*initialize)(int *, char ***) = LLVMFuzzerInitialize;
	if (initialize)
		initialize(&argc, &argv);
	int count = 0;
	for (int i = 1; i < argc; ++i)
	{
		std::filesystem::path path(argv[i]);
		if (std::filesystem::is_directory(path))
		{
			for (const auto &entry : std::filesystem::recursive_directory_iterator(path))
			{
				if (entry.is_regular_file())
				{
					Replay(entry.path());
					++count;
				}
			}
		}
		else if (std::filesystem::is_regular_file(path))
		{
			Replay(path);
			++count;
		}
		else
		{
			std::fprintf(stderr, "%s: no such corpus\n", argv[i]);
			return 1;
		}
	}
	std::printf("%d passed, 0 failed\n", count);
	return 0;
}
