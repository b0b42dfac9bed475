// The level's two game lumps of detail objects as the client reads them: 'dprp'
// (the model and sprite dictionaries and one record a detail object) and
// 'dplt' (the extra light styles the records point into). Numbers are
// little-endian. Readers take caller-owned bytes and never read past them.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <string>
#include <vector>

// Lump ids: the four characters with the first in the most significant byte.
constexpr int DETAIL_PROP_LUMP_ID = 0x64707270;
constexpr int DETAIL_LIGHTING_LUMP_ID = 0x64706C74;
// The only version whose sprites and records are read; older ones are ignored.
constexpr int DETAIL_PROP_LUMP_VERSION = 4;

// Bytes of one entry of each table.
constexpr int DETAIL_MODEL_NAME_BYTES = 128;
constexpr int DETAIL_SPRITE_ENTRY_BYTES = 32;
constexpr int DETAIL_OBJECT_RECORD_BYTES = 52;
constexpr int DETAIL_LIGHTSTYLE_RECORD_BYTES = 5;

// A colour of bytes standing for (r, g, b) x 2^exponent / 255.
struct DetailLightingColour_t
{
	uint8_t m_r = 255;
	uint8_t m_g = 255;
	uint8_t m_b = 255;
	int8_t m_nExponent = 0;
};

// One sprite of the shared sprite sheet: its corners in sprite units and
// their texture coordinates.
struct DetailSpriteEntry_t
{
	Vector2D m_UpperLeft;
	Vector2D m_LowerRight;
	Vector2D m_TexUpperLeft;
	Vector2D m_TexLowerRight;
};

enum DetailObjectOrientation_t
{
	DETAIL_ORIENT_FIXED = 0,
	DETAIL_ORIENT_SCREEN_ALIGNED = 1,
	DETAIL_ORIENT_SCREEN_ALIGNED_VERTICAL = 2,
};

enum DetailObjectType_t
{
	DETAIL_TYPE_MODEL = 0,
	DETAIL_TYPE_SPRITE = 1,
};

struct DetailObjectRecord_t
{
	Vector m_vecOrigin;
	QAngle m_angAngles;
	uint16_t m_nDictIndex = 0;
	uint16_t m_nLeaf = 0;
	DetailLightingColour_t m_Lighting;
	int32_t m_nFirstStyle = 0;
	uint8_t m_nStyleCount = 0;
	uint8_t m_nOrientation = DETAIL_ORIENT_FIXED;
	// DETAIL_TYPE_MODEL, or a sprite for any other value.
	uint8_t m_nType = DETAIL_TYPE_MODEL;
	float m_flScale = 1.0f;
};

struct DetailLightStyleRecord_t
{
	DetailLightingColour_t m_Lighting;
	uint8_t m_nStyle = 0;
};

// What a 'dprp' lump holds; sprites and records only from version 4.
struct DetailPropLump_t
{
	std::vector<std::string> m_ModelNames;
	std::vector<DetailSpriteEntry_t> m_Sprites;
	std::vector<DetailObjectRecord_t> m_Objects;
};

// Reads a 'dprp' lump of that version. False, with a developer warning, when
// a count is negative or the bytes end before a table does: what was read
// before stays in lump. A model name without its terminator within its 128
// bytes is cut there.
bool ReadDetailPropLump(const unsigned char *pData, int nSize, int nVersion, DetailPropLump_t &lump);
// Reads a 'dplt' lump; false as above.
bool ReadDetailLightStyleLump(const unsigned char *pData, int nSize, std::vector<DetailLightStyleRecord_t> &styles);
