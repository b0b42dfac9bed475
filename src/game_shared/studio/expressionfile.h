// Expression files ("expressions/NAME.qfe"): named settings that each add
// chosen weights to chosen facial flex controllers, read in place from the
// file's image. A file names its own (local) controllers, so that one file
// serves models whose controllers are ordered differently. All numbers are
// 32-bit little-endian; offsets are in bytes and multiples of 4.
//
//   header (104 bytes): signature "VQFE", version, name (64 bytes), file
//     length, setting count, setting table offset, 4 spare bytes, phoneme map
//     length and offset (the map is indexed by phoneme code and holds a
//     setting number or -1: the viseme of each phoneme; length 0 for none),
//     local controller count, offset of the table of controller name offsets;
//   settings (24 bytes each): name offset and data offset from the record;
//     plain settings point at weights (12 bytes: local controller, weight,
//     4 spare bytes), weighted random groups at entries (8 bytes: setting
//     number or -1, relative chance).
//
// The model compiler writes these files; the server checks an image with
// ValidateExpressionFile before it reads anything else of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr char EXPRESSION_FILE_SIGNATURE[4] = {'V', 'Q', 'F', 'E'};
constexpr int EXPRESSION_FILE_VERSION = 1;
constexpr int EXPRESSION_FILE_NAME_SIZE = 64;

// A setting of this kind is a weighted random group; every other kind is plain.
constexpr int EXPRESSION_KIND_GROUP = 1;
constexpr int EXPRESSION_KIND_PLAIN = 0;
// A group entry that names no setting.
constexpr int EXPRESSION_NO_SETTING = -1;

struct ExpressionFileHeader
{
	char m_Signature[4];
	int32_t m_nVersion;
	char m_szName[EXPRESSION_FILE_NAME_SIZE];
	int32_t m_nLength;
	int32_t m_nSettings;
	int32_t m_nSettingOffset;
	int32_t m_nSpare;
	int32_t m_nPhonemeMapCount;
	int32_t m_nPhonemeMapOffset;
	int32_t m_nControllers;
	int32_t m_nControllerOffset;
};
static_assert(sizeof(ExpressionFileHeader) == 104);
static_assert(offsetof(ExpressionFileHeader, m_nSettings) == 76);
static_assert(offsetof(ExpressionFileHeader, m_nPhonemeMapCount) == 88);
static_assert(offsetof(ExpressionFileHeader, m_nPhonemeMapOffset) == 92);
static_assert(offsetof(ExpressionFileHeader, m_nControllers) == 96);

struct ExpressionSetting
{
	int32_t m_nNameOffset; // from this record
	int32_t m_nKind;
	int32_t m_nCount; // weights of a plain setting, entries of a group
	int32_t m_nSpare;
	int32_t m_nPicked; // the group entry picked last, written into the loaded image
	int32_t m_nDataOffset; // from this record

	bool IsGroup() const { return m_nKind == EXPRESSION_KIND_GROUP; }
	const char *Name() const { return reinterpret_cast<const char *>(this) + m_nNameOffset; }
};
static_assert(sizeof(ExpressionSetting) == 24);

struct ExpressionWeight
{
	int32_t m_nController; // local controller number
	float m_flWeight; // in the controller's own units
	int32_t m_nSpare;
};
static_assert(sizeof(ExpressionWeight) == 12);

struct ExpressionGroupEntry
{
	int32_t m_nSetting; // a setting of the same file, or EXPRESSION_NO_SETTING
	int32_t m_nWeight; // relative chance of being picked
};
static_assert(sizeof(ExpressionGroupEntry) == 8);

// A look at a checked image: settings and controllers by number, null (or -1)
// outside the file's bounds. Settings are writable for the group's pick.
class CExpressionFileView
{
public:
	explicit CExpressionFileView(void *pImage) : m_pBytes(static_cast<unsigned char *>(pImage)) {}

	const ExpressionFileHeader &Header() const { return *reinterpret_cast<const ExpressionFileHeader *>(m_pBytes); }
	int SettingCount() const { return Header().m_nSettings; }
	ExpressionSetting *Setting(int index) const;
	// The first setting whose name matches regardless of case; -1 when none.
	int FindSetting(const char *pszName) const;
	// The weights of a plain setting (null for a group) and their count.
	const ExpressionWeight *Weights(const ExpressionSetting &setting) const;
	const ExpressionGroupEntry *Entries(const ExpressionSetting &setting) const;
	// One weight of the setting of the number: false outside the setting or for a group.
	bool SettingWeight(int setting, int weight, int &controller, float &value) const;

	// The setting the phoneme map gives the phoneme code; -1 outside the map or for none.
	int SettingForPhoneme(int code) const;

	int ControllerCount() const { return Header().m_nControllers; }
	const char *ControllerName(int index) const;

private:
	unsigned char *m_pBytes;
};

// True when every offset, count, name, local controller number, group entry and
// phoneme map entry of the image lies inside it; otherwise false with the first
// fault found.
bool ValidateExpressionFile(const void *pImage, size_t size, std::string &reason);
