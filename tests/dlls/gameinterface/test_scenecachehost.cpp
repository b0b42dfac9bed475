// End to end through the host: the server's start-up opens the scene cache
// repository "scene.cache" in the game directory and its shutdown writes it
// when it changed. Five runs of the demo level show a missing repository
// written, a stale, cut short or foreign one discarded and rewritten, and a
// current one left as it is.
#include "gamecopytest.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using HostSceneBytes = std::vector<uint8_t>;

HostSceneBytes HostSceneFileBytes(const std::filesystem::path &path)
{
	std::ifstream file(path, std::ios::binary);
	return HostSceneBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void HostSceneWriteFileBytes(const std::filesystem::path &path, const HostSceneBytes &bytes)
{
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void HostScenePutInt32(HostSceneBytes &bytes, int32_t value)
{
	for (int i = 0; i < 4; ++i)
		bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

int32_t HostSceneInt32At(const HostSceneBytes &bytes, size_t position)
{
	uint32_t value = 0;
	for (size_t i = 0; i < 4; ++i)
		value |= static_cast<uint32_t>(bytes.at(position + i)) << (8 * i);
	return static_cast<int32_t>(value);
}

HostSceneBytes HostSceneHeader(int32_t version, int32_t checksum, int32_t count)
{
	HostSceneBytes bytes;
	HostScenePutInt32(bytes, 2);
	HostScenePutInt32(bytes, version);
	HostScenePutInt32(bytes, checksum);
	HostScenePutInt32(bytes, count);
	return bytes;
}

// One entry: a scene of 4.5 s naming one speech sound.
void HostSceneAppendEntry(HostSceneBytes &bytes, const std::string &fileName)
{
	HostSceneBytes body(fileName.begin(), fileName.end());
	body.push_back(0);
	HostScenePutInt32(body, 12345);
	const float duration = 4.5f;
	uint32_t bits = 0;
	static_assert(sizeof(bits) == sizeof(duration));
	std::memcpy(&bits, &duration, sizeof(bits));
	HostScenePutInt32(body, static_cast<int32_t>(bits));
	body.push_back(1);
	body.push_back(0);
	const std::string sound = "BaseEntity.EnterWater";
	body.insert(body.end(), sound.begin(), sound.end());
	body.push_back(0);
	HostScenePutInt32(bytes, static_cast<int32_t>(body.size()));
	bytes.insert(bytes.end(), body.begin(), body.end());
}

bool HostSceneHasLine(const std::string &output, const std::string &line)
{
	return output.find(line + "\n") != std::string::npos;
}

class SceneCacheHostTest : public GameCopyTest
{
protected:
	std::filesystem::path CacheFile() const { return m_GameDir.Path() / "scene.cache"; }
	void RunDemo() { Run("+map demo -ticks 10"); }
};
} // namespace

TEST_F(SceneCacheHostTest, TheRepositoryIsWrittenKeptOrDiscardedAsItsContentDemands)
{
	const std::string versionChange = "Discarding repository 'scene.cache' due to version change";
	const std::string checksumChange = "Discarding repository 'scene.cache' due to meta checksum change";
	const std::string corrupt = "Discarding repository 'scene.cache': it is cut short or not a cache of this kind";

	// 1. None: one is written with an empty index.
	std::filesystem::remove(CacheFile());
	RunDemo();
	ASSERT_TRUE(HostSceneHasLine(m_Output, "Ran 10 ticks")) << m_Output;
	const HostSceneBytes written = HostSceneFileBytes(CacheFile());
	ASSERT_EQ(written.size(), 16u) << m_Output;
	const int32_t checksum = HostSceneInt32At(written, 8);
	EXPECT_EQ(written, HostSceneHeader(3, checksum, 0));
	EXPECT_FALSE(m_Output.find("Discarding repository 'scene.cache'") != std::string::npos) << m_Output;

	// 2. Written by version 2 of the cache: discarded and rewritten.
	HostSceneWriteFileBytes(CacheFile(), HostSceneHeader(2, checksum, 0));
	RunDemo();
	EXPECT_TRUE(HostSceneHasLine(m_Output, versionChange)) << m_Output;
	EXPECT_EQ(HostSceneFileBytes(CacheFile()), written);

	// 3. Cut short: discarded and rewritten.
	HostSceneWriteFileBytes(CacheFile(), HostSceneBytes(written.begin(), written.begin() + 10));
	RunDemo();
	EXPECT_TRUE(HostSceneHasLine(m_Output, corrupt)) << m_Output;
	EXPECT_EQ(HostSceneFileBytes(CacheFile()), written);

	// 4. Current, with entries nothing asks for: left as it is.
	HostSceneBytes current = HostSceneHeader(3, checksum, 2);
	HostSceneAppendEntry(current, "scenes/samples/townmeeting.qcd");
	HostSceneAppendEntry(current, "scenes/samples/allkeys.qcd");
	HostSceneWriteFileBytes(CacheFile(), current);
	const auto currentTime = std::filesystem::last_write_time(CacheFile());
	RunDemo();
	EXPECT_EQ(m_Output.find("Discarding repository 'scene.cache'"), std::string::npos) << m_Output;
	EXPECT_EQ(HostSceneFileBytes(CacheFile()), current);
	EXPECT_EQ(std::filesystem::last_write_time(CacheFile()), currentTime);

	// 5. The sound scripts change: the checksum no longer matches.
	std::ofstream(m_GameDir.Path() / "scripts/game_sounds_world.txt", std::ios::app)
		<< "\n\"SceneCache.Added\"\n{\n\t\"wave\"\t\"common/null.wav\"\n}\n";
	RunDemo();
	EXPECT_TRUE(HostSceneHasLine(m_Output, checksumChange)) << m_Output;
	const HostSceneBytes rewritten = HostSceneFileBytes(CacheFile());
	ASSERT_EQ(rewritten.size(), 16u);
	EXPECT_NE(HostSceneInt32At(rewritten, 8), checksum);
	EXPECT_EQ(rewritten, HostSceneHeader(3, HostSceneInt32At(rewritten, 8), 0));
}
