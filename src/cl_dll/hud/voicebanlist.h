// VoiceBanList: the players whose voice the local user has blocked, by their
// 32-byte unique ids, kept across sessions in "voice_ban.dt" (a little-endian
// version 1, then the ids one after the other). The set is 256 buckets of
// linked entries; an id's bucket is the sum of its bytes, so each bucket keeps
// its ids in the order they were added, and a save keeps that order.
#pragma once

#include <array>
#include <list>

class IQFileSystem;

class VoiceBanList
{
public:
	static constexpr int PLAYER_ID_SIZE = 32;
	static constexpr int BUCKET_COUNT = 256;
	static constexpr int FILE_VERSION = 1;
	static constexpr const char *FILE_NAME = "voice_ban.dt";
	// A file of more ids (a damaged one: 2 MB of them) loads only its first ones,
	// so that it cannot fill the memory.
	static constexpr int MAX_PLAYER_IDS = 65536;

	using PlayerId_t = std::array<unsigned char, PLAYER_ID_SIZE>;

	// Empties the set and loads the file through the file system's search
	// path: nothing for a missing file or another version, every whole id of a
	// version-1 file once (a repeated id is skipped, a short tail ignored), up
	// to MAX_PLAYER_IDS of them.
	void Init(IQFileSystem *pFileSystem);
	// Writes the set to the file: a new file that replaces the old one only once
	// it is complete, so a failed save leaves the last one as it was. False,
	// with a warning, when it could not be written.
	bool SaveState(IQFileSystem *pFileSystem) const;

	bool GetPlayerBan(const PlayerId_t &id) const;
	// Adds the id unless it is there (at its bucket's end), or removes it.
	void SetPlayerBan(const PlayerId_t &id, bool bBanned);
	// Frees every entry.
	void Term();

	// The id made of the first 32 bytes of a player's unique-id text.
	static PlayerId_t MakePlayerId(const char szUniqueId[PLAYER_ID_SIZE]);
	static int BucketOf(const PlayerId_t &id);

	int Count() const;
	// The ids in the order a save writes them.
	template <class Visit> void ForEach(Visit visit) const
	{
		for (const Bucket_t &bucket : m_Buckets)
			for (const PlayerId_t &id : bucket)
				visit(id);
	}

private:
	using Bucket_t = std::list<PlayerId_t>;

	void Load(IQFileSystem *pFileSystem);

	std::array<Bucket_t, BUCKET_COUNT> m_Buckets;
};
