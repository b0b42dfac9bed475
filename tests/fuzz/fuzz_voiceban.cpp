// The voice ban file: any bytes, written as "voice_ban.dt", must load without
// crashing, reading out of bounds or leaking, and give a set with no id twice
// and no more ids than the file holds whole; saving it writes the version and
// the ids (4 + 32 per id bytes), and loading that again gives the same ids in
// the same order.
#include "fuzzgame.h"

#include "cl_dll/hud/voicebanlist.h"
#include "ostrum0/dbg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace voicebanfuzz
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

std::vector<VoiceBanList::PlayerId_t> Listed(const VoiceBanList &list)
{
	std::vector<VoiceBanList::PlayerId_t> ids;
	list.ForEach([&](const VoiceBanList::PlayerId_t &id) { ids.push_back(id); });
	return ids;
}
} // namespace voicebanfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	static CFuzzGame s_Game("fuzz_voiceban");
	SpewOutputFunc(voicebanfuzz::QuietSpew);
	const std::filesystem::path file = s_Game.GameDir() / VoiceBanList::FILE_NAME;
	{
		std::ofstream out(file, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(pData), static_cast<std::streamsize>(size));
	}

	VoiceBanList list;
	list.Init(s_Game.FileSystem());
	const std::vector<VoiceBanList::PlayerId_t> loaded = voicebanfuzz::Listed(list);
	const std::set<VoiceBanList::PlayerId_t> distinct(loaded.begin(), loaded.end());
	if (distinct.size() != loaded.size() || static_cast<int>(loaded.size()) != list.Count())
		abort();
	if (size < 4 ? !loaded.empty() : loaded.size() > (size - 4) / VoiceBanList::PLAYER_ID_SIZE)
		abort();
	if (loaded.size() > static_cast<size_t>(VoiceBanList::MAX_PLAYER_IDS))
		abort();
	for (const VoiceBanList::PlayerId_t &id : loaded)
		if (!list.GetPlayerBan(id))
			abort();

	if (!list.SaveState(s_Game.FileSystem()))
		abort();
	if (std::filesystem::file_size(file) != 4 + loaded.size() * VoiceBanList::PLAYER_ID_SIZE)
		abort();
	VoiceBanList reloaded;
	reloaded.Init(s_Game.FileSystem());
	if (voicebanfuzz::Listed(reloaded) != loaded)
		abort();
	list.Term();
	reloaded.Term();
	return 0;
}
