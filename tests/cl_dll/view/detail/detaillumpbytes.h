// CDetailLumpBytes: the bytes of a 'dprp' lump (model names, sprites, records)
// and a 'dplt' lump (light styles), written field by field in little-endian
// order the way the level build writes them, for the readers to take.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace detailobjecttest
{
// A record left at its defaults is an unlit-style-free sprite: type 1, dictionary entry 0, leaf 0,
// no light styles. A test therefore sets just the fields it is about.
struct LumpRecord_t
{
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecAngles{0.0f, 0.0f, 0.0f};
	// The dictionary index and the leaf are ints here but take two bytes each in the lump, so
	// values have to fit 16 bits to come back unchanged.
	int m_nDictIndex = 0;
	int m_nLeaf = 0;
	// Red, green, blue, then an exponent byte that the readers take as signed: 0xFE comes back as
	// -2.
	uint8_t m_Lighting[4] = {255, 255, 255, 0};
	int m_nFirstStyle = 0;
	int m_nStyleCount = 0;
	int m_nOrientation = 0;
	// 0 a model, else a sprite.
	int m_nType = 1;
	float m_flScale = 1.0f;
};

struct LumpSprite_t
{
	// Upper left x and y, lower right x and y, then the same two corners in texture coordinates.
	float m_Values[8];
};

struct LumpStyle_t
{
	uint8_t m_Lighting[4];
	uint8_t m_nStyle;
};

class CDetailLumpBytes
{
public:
	// Each table is preceded by its own four-byte count, so an empty table still takes four bytes
	// and the next one starts right after them.
	static std::vector<unsigned char> PropLump(const std::vector<std::string> &models,
											   const std::vector<LumpSprite_t> &sprites,
											   const std::vector<LumpRecord_t> &records)
	{
		std::vector<unsigned char> bytes;
		PutInt(bytes, static_cast<int>(models.size()));
		for (const std::string &name : models)
		{
			std::string field = name;
			// Pads with zeros up to 128 bytes and cuts a longer name. A name of exactly 128
			// characters keeps no terminator.
			field.resize(128, '\0');
			bytes.insert(bytes.end(), field.begin(), field.end());
		}
		PutInt(bytes, static_cast<int>(sprites.size()));
		for (const LumpSprite_t &sprite : sprites)
			for (const float flValue : sprite.m_Values)
				PutFloat(bytes, flValue);
		PutInt(bytes, static_cast<int>(records.size()));
		for (const LumpRecord_t &record : records)
			PutRecord(bytes, record);
		return bytes;
	}

	static std::vector<unsigned char> LightingLump(const std::vector<LumpStyle_t> &styles)
	{
		std::vector<unsigned char> bytes;
		PutInt(bytes, static_cast<int>(styles.size()));
		for (const LumpStyle_t &style : styles)
		{
			bytes.insert(bytes.end(), style.m_Lighting, style.m_Lighting + 4);
			bytes.push_back(style.m_nStyle);
		}
		return bytes;
	}

	static void PutInt(std::vector<unsigned char> &bytes, int nValue)
	{
		// Shifting the unsigned form keeps negative values well defined: -1 gives four 0xFF bytes.
		const auto nBits = static_cast<uint32_t>(nValue);
		for (int i = 0; i < 4; ++i)
			bytes.push_back(static_cast<unsigned char>(nBits >> (8 * i)));
	}
	static void PutFloat(std::vector<unsigned char> &bytes, float flValue)
	{
		PutInt(bytes, static_cast<int>(std::bit_cast<uint32_t>(flValue)));
	}

private:
	// A record takes 52 bytes: 24 for the two vectors, 4 for index and leaf, 4 of lighting, 4 for
	// the first style, 12 for the padded fields and 4 for the scale.
	static void PutRecord(std::vector<unsigned char> &bytes, const LumpRecord_t &record)
	{
		for (int i = 0; i < 3; ++i)
			PutFloat(bytes, record.m_vecOrigin[i]);
		for (int i = 0; i < 3; ++i)
			PutFloat(bytes, record.m_vecAngles[i]);
		// Low byte first: 0x0102 is written as 02 01.
		bytes.push_back(static_cast<unsigned char>(record.m_nDictIndex));
		bytes.push_back(static_cast<unsigned char>(record.m_nDictIndex >> 8));
		bytes.push_back(static_cast<unsigned char>(record.m_nLeaf));
		bytes.push_back(static_cast<unsigned char>(record.m_nLeaf >> 8));
		bytes.insert(bytes.end(), record.m_Lighting, record.m_Lighting + 4);
		PutInt(bytes, record.m_nFirstStyle);
		// Unread bytes are written as 0xCD: a reader that takes them shows.
		const unsigned char fields[12] = {static_cast<unsigned char>(record.m_nStyleCount),
										  0xCD,
										  0xCD,
										  0xCD,
										  static_cast<unsigned char>(record.m_nOrientation),
										  0xCD,
										  0xCD,
										  0xCD,
										  static_cast<unsigned char>(record.m_nType),
										  0xCD,
										  0xCD,
										  0xCD};
		// Style count, orientation and type keep only their low byte, so a count of 256 would be
		// written as 0.
		bytes.insert(bytes.end(), fields, fields + 12);
		PutFloat(bytes, record.m_flScale);
	}
};
} // namespace detailobjecttest
