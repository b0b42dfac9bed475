#include "cl_dll/hud/voicebanlist.h"

#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include <unistd.h>

namespace
{
constexpr int VERSION_SIZE = 4;
// The path ids a save is tried under, the game's write path first. The half-written file is opened, renamed
// and removed under the one that took it: read and write resolve a name the same way under a path id, but
// not without one (a removal would look through every search path).
constexpr const char *SAVE_PATH_IDS[] = {FILESYSTEM_WRITE_PATH_ID, "MOD", "GAME"};

// The finished file takes the place of the old one under this name; it holds the process id, so that two
// games over one directory do not take or remove each other's half-written files.
std::string TempFileName()
{
	return std::string(VoiceBanList::FILE_NAME) + "." + std::to_string(getpid()) + ".new";
}

int ReadLittleEndianInt32(const unsigned char bytes[VERSION_SIZE])
{
	const unsigned int value = static_cast<unsigned int>(bytes[0]) | (static_cast<unsigned int>(bytes[1]) << 8) |
							   (static_cast<unsigned int>(bytes[2]) << 16) |
							   (static_cast<unsigned int>(bytes[3]) << 24);
	return static_cast<int>(value);
}

void WriteLittleEndianInt32(int value, unsigned char bytes[VERSION_SIZE])
{
	const unsigned int bits = static_cast<unsigned int>(value);
	for (int i = 0; i < VERSION_SIZE; ++i)
		bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}
} // namespace

VoiceBanList::PlayerId_t VoiceBanList::MakePlayerId(const char szUniqueId[PLAYER_ID_SIZE])
{
	PlayerId_t id{};
	std::memcpy(id.data(), szUniqueId, id.size());
	return id;
}

int VoiceBanList::BucketOf(const PlayerId_t &id)
{
	unsigned int sum = 0;
	for (unsigned char byte : id)
		sum += byte;
	return static_cast<int>(sum % BUCKET_COUNT);
}

void VoiceBanList::Init(IQFileSystem *pFileSystem)
{
	Term();
	if (pFileSystem)
		Load(pFileSystem);
}

void VoiceBanList::Load(IQFileSystem *pFileSystem)
{
	FileHandle_t file = pFileSystem->Open(FILE_NAME, "rb");
	if (file == FILESYSTEM_INVALID_HANDLE)
		return;
	unsigned char version[VERSION_SIZE];
	if (pFileSystem->Read(version, VERSION_SIZE, file) == VERSION_SIZE &&
		ReadLittleEndianInt32(version) == FILE_VERSION)
	{
		const int64_t nSize = pFileSystem->Size(file);
		int64_t nIds = nSize > VERSION_SIZE ? (nSize - VERSION_SIZE) / PLAYER_ID_SIZE : 0;
		if (nIds > MAX_PLAYER_IDS)
		{
			Warning("VoiceBanList: %s holds %lld ids; the first %d are kept\n", FILE_NAME,
					static_cast<long long>(nIds), MAX_PLAYER_IDS);
			nIds = MAX_PLAYER_IDS;
		}
		pFileSystem->Seek(file, VERSION_SIZE, FILESYSTEM_SEEK_HEAD);
		// Seen ids by value, so that a file of many ids in one bucket loads in
		// n log n and not in the square of n.
		std::set<PlayerId_t> seen;
		PlayerId_t id;
		for (int64_t i = 0; i < nIds; ++i)
		{
			if (pFileSystem->Read(id.data(), PLAYER_ID_SIZE, file) != PLAYER_ID_SIZE)
				break;
			if (seen.insert(id).second)
				m_Buckets[BucketOf(id)].push_back(id);
		}
	}
	pFileSystem->Close(file);
}

bool VoiceBanList::SaveState(IQFileSystem *pFileSystem) const
{
	if (!pFileSystem)
		return false;
	const std::string tempName = TempFileName();
	const char *pszPathID = nullptr;
	FileHandle_t file = FILESYSTEM_INVALID_HANDLE;
	for (const char *pszTried : SAVE_PATH_IDS)
	{
		file = pFileSystem->Open(tempName.c_str(), "wb", pszTried);
		pszPathID = pszTried;
		if (file != FILESYSTEM_INVALID_HANDLE)
			break;
	}
	if (file == FILESYSTEM_INVALID_HANDLE)
	{
		Warning("VoiceBanList: cannot write %s\n", FILE_NAME);
		return false;
	}
	unsigned char version[VERSION_SIZE];
	WriteLittleEndianInt32(FILE_VERSION, version);
	bool bWritten = pFileSystem->Write(version, VERSION_SIZE, file) == VERSION_SIZE;
	ForEach([&](const PlayerId_t &id) {
		bWritten = bWritten && pFileSystem->Write(id.data(), PLAYER_ID_SIZE, file) == PLAYER_ID_SIZE;
	});
	pFileSystem->Flush(file);
	bWritten = bWritten && pFileSystem->IsOk(file);
	pFileSystem->Close(file);
	if (!bWritten || !pFileSystem->RenameFile(tempName.c_str(), FILE_NAME, pszPathID))
	{
		pFileSystem->RemoveFile(tempName.c_str(), pszPathID);
		Warning("VoiceBanList: cannot write %s; the last saved list is kept\n", FILE_NAME);
		return false;
	}
	return true;
}

bool VoiceBanList::GetPlayerBan(const PlayerId_t &id) const
{
	const Bucket_t &bucket = m_Buckets[BucketOf(id)];
	return std::find(bucket.begin(), bucket.end(), id) != bucket.end();
}

void VoiceBanList::SetPlayerBan(const PlayerId_t &id, bool bBanned)
{
	Bucket_t &bucket = m_Buckets[BucketOf(id)];
	const auto found = std::find(bucket.begin(), bucket.end(), id);
	if (bBanned && found == bucket.end())
		bucket.push_back(id);
	else if (!bBanned && found != bucket.end())
		bucket.erase(found);
}

void VoiceBanList::Term()
{
	for (Bucket_t &bucket : m_Buckets)
		bucket.clear();
}

int VoiceBanList::Count() const
{
	int nCount = 0;
	for (const Bucket_t &bucket : m_Buckets)
		nCount += static_cast<int>(bucket.size());
	return nCount;
}
