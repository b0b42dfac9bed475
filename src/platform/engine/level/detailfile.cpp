/*
 * Parses the detail text line by line into plain tables of models, sprites, styles and detail
 * objects, then turns those tables into the two binary lumps. A detail line may name only
 * dictionary entries and styles defined above it, since each index is checked against what has
 * been read so far. Leaves are looked up and the objects sorted only after the whole text has
 * parsed, and the caller's lumps are written last, so a faulty line leaves them untouched. The
 * readers pass a bare reason upward, and BuildDetailLumps puts the file name and line number
 * before it.
 */
#include "engine/level/detailfile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace
{
// Size of a name's fixed slot in the model dictionary; names stop at 127 characters, so at least
// one zero byte ends each.
constexpr int DETAIL_NAME_BYTES = 128;
// Bytes PutObject appends for one object; used only to reserve room, so it must be kept in step
// with PutObject by hand.
constexpr int DETAIL_RECORD_BYTES = 52;
// The client keeps record indices and counts in 16 bits.
constexpr size_t MAX_DETAIL_FILE_OBJECTS = 65535;
// With 65536 entries the highest index is 65535, the largest a record's 16-bit dictionary index
// can hold.
constexpr size_t MAX_DETAIL_FILE_ENTRIES = 65536;

struct FileSprite_t
{
	// Kept and written in the order ReadSpriteLine reads them: the four edges, then the four
	// texture coordinates.
	float m_Values[8];
};

struct FileStyle_t
{
	// Red, green and blue from 0 to 255, then an exponent from -128 to 127.
	int m_Lighting[4];
	int m_nStyle;
};

// The initial values stand for whatever keys a detail line leaves out.
struct FileObject_t
{
	Vector m_vecOrigin;
	float m_Angles[3] = {0.0f, 0.0f, 0.0f};
	// Counts within the dictionary m_bSprite picks, so sprite 0 and model 0 are different entries.
	int m_nDictIndex = 0;
	// Stays 0 while the text is read; BuildDetailLumps fills it in before sorting.
	int m_nLeaf = 0;
	int m_Lighting[4] = {255, 255, 255, 0};
	int m_nFirstStyle = 0;
	int m_nStyleCount = 0;
	int m_nOrientation = 0;
	bool m_bSprite = false;
	float m_flScale = 1.0f;
};

struct DetailFileContents_t
{
	std::vector<std::string> m_Models;
	std::vector<FileSprite_t> m_Sprites;
	std::vector<FileStyle_t> m_Styles;
	std::vector<FileObject_t> m_Objects;
};

// The words of one line, read in turn; each read names what it wanted when it fails.
class CDetailLineWords
{
public:
	explicit CDetailLineWords(std::string_view line)
	{
		// Splitting on white space also drops the carriage return of a line that ends in CR LF.
		std::istringstream stream{std::string(line)};
		for (std::string word; stream >> word;)
			m_Words.push_back(word);
	}

	bool Empty() const { return m_Words.empty(); }
	bool AtEnd() const { return m_nNext >= m_Words.size(); }
	// Needs at least one word, so ReadLine asks Empty first.
	const std::string &First() const { return m_Words.front(); }
	void Skip() { ++m_nNext; }

	bool Word(const char *pszWhat, std::string &word, std::string &error)
	{
		if (AtEnd())
		{
			error = std::string("missing ") + pszWhat;
			return false;
		}
		word = m_Words[m_nNext++];
		return true;
	}
	bool Float(const char *pszWhat, float &flValue, std::string &error)
	{
		std::string word;
		if (!Word(pszWhat, word, error))
			return false;
		char *pszEnd = nullptr;
		flValue = std::strtof(word.c_str(), &pszEnd);
		// The whole word must be used up, so "12x" fails; the finite check turns away "inf", "nan"
		// and numbers too large for a float.
		if (pszEnd == word.c_str() || *pszEnd != '\0' || !std::isfinite(flValue))
		{
			error = std::string(pszWhat) + " \"" + word + "\" is not a number";
			return false;
		}
		return true;
	}
	bool Int(const char *pszWhat, int nMin, int nMax, int &nValue, std::string &error)
	{
		std::string word;
		if (!Word(pszWhat, word, error))
			return false;
		char *pszEnd = nullptr;
		// Base 10 reads "010" as ten. A number too large for long comes back as the largest long,
		// which lies above every nMax passed here, so the range check refuses it.
		const long nRead = std::strtol(word.c_str(), &pszEnd, 10);
		if (pszEnd == word.c_str() || *pszEnd != '\0' || nRead < nMin || nRead > nMax)
		{
			error = std::string(pszWhat) + " \"" + word + "\" is not a whole number from " + std::to_string(nMin) +
					" to " + std::to_string(nMax);
			return false;
		}
		nValue = static_cast<int>(nRead);
		return true;
	}
	bool Lighting(int (&lighting)[4], std::string &error)
	{
		// The chain stops at the first bad value, so the error names that one.
		return Int("red", 0, 255, lighting[0], error) && Int("green", 0, 255, lighting[1], error) &&
			   Int("blue", 0, 255, lighting[2], error) && Int("exponent", -128, 127, lighting[3], error);
	}

private:
	std::vector<std::string> m_Words;
	size_t m_nNext = 0;
};

bool ReadModelLine(CDetailLineWords &words, DetailFileContents_t &contents, std::string &error)
{
	std::string name;
	if (!words.Word("model name", name, error))
		return false;
	if (name.size() >= DETAIL_NAME_BYTES)
	{
		error = "model name \"" + name + "\" is longer than " + std::to_string(DETAIL_NAME_BYTES - 1) + " characters";
		return false;
	}
	contents.m_Models.push_back(name);
	return true;
}

bool ReadSpriteLine(CDetailLineWords &words, DetailFileContents_t &contents, std::string &error)
{
	static const char *const s_Names[8] = {"left",		"top",	   "right",	   "bottom",
										   "left u", "top v", "right u", "bottom v"};
	FileSprite_t sprite{};
	// The message of a failed read takes its name from the same index, so names and values must
	// stay in step.
	for (int i = 0; i < 8; ++i)
	{
		if (!words.Float(s_Names[i], sprite.m_Values[i], error))
			return false;
	}
	contents.m_Sprites.push_back(sprite);
	return true;
}

bool ReadStyleLine(CDetailLineWords &words, DetailFileContents_t &contents, std::string &error)
{
	FileStyle_t style{};
	if (!words.Lighting(style.m_Lighting, error) || !words.Int("light style", 0, 255, style.m_nStyle, error))
		return false;
	contents.m_Styles.push_back(style);
	return true;
}

// The keys that may follow a detail object's place.
bool ReadObjectKey(CDetailLineWords &words, FileObject_t &object, std::string &error)
{
	std::string key;
	// Cannot fail, as ReadDetailLine calls this only while words remain. A key given twice
	// overwrites the earlier values.
	words.Word("key", key, error);
	if (key == "angles")
		return words.Float("pitch", object.m_Angles[0], error) && words.Float("yaw", object.m_Angles[1], error) &&
			   words.Float("roll", object.m_Angles[2], error);
	if (key == "orientation")
		return words.Int("orientation", 0, 2, object.m_nOrientation, error);
	if (key == "lighting")
		return words.Lighting(object.m_Lighting, error);
	// The limit of 1 << 30 leaves room to add a count of up to 255 without overflowing an int.
	if (key == "styles")
		return words.Int("first style", 0, 1 << 30, object.m_nFirstStyle, error) &&
			   words.Int("style count", 0, 255, object.m_nStyleCount, error);
	if (key == "scale")
		return words.Float("scale", object.m_flScale, error);
	error = "unknown key \"" + key + "\" (angles, orientation, lighting, styles or scale)";
	return false;
}

bool ReadDetailLine(CDetailLineWords &words, DetailFileContents_t &contents, std::string &error)
{
	FileObject_t object;
	std::string kind;
	if (!words.Word("sprite or model", kind, error))
		return false;
	if (kind != "sprite" && kind != "model")
	{
		error = "\"" + kind + "\" is neither sprite nor model";
		return false;
	}
	object.m_bSprite = kind == "sprite";
	// Counts only the entries read so far, which is why dictionary lines must stand above the
	// detail lines that use them.
	const int nDefined = static_cast<int>(object.m_bSprite ? contents.m_Sprites.size() : contents.m_Models.size());
	if (!words.Int("index", 0, 65535, object.m_nDictIndex, error))
		return false;
	if (object.m_nDictIndex >= nDefined)
	{
		error = kind + " " + std::to_string(object.m_nDictIndex) + " is not defined above (" +
				std::to_string(nDefined) + " so far)";
		return false;
	}
	if (!words.Float("x", object.m_vecOrigin.x, error) || !words.Float("y", object.m_vecOrigin.y, error) ||
		!words.Float("z", object.m_vecOrigin.z, error))
		return false;
	while (!words.AtEnd())
	{
		if (!ReadObjectKey(words, object, error))
			return false;
	}
	// With "styles 2 3" the object uses styles 2, 3 and 4, so at least five must be defined. A
	// count of 0 uses none, and its first style is then not checked.
	if (object.m_nStyleCount > 0 &&
		static_cast<size_t>(object.m_nFirstStyle) + object.m_nStyleCount > contents.m_Styles.size())
	{
		error = "styles " + std::to_string(object.m_nFirstStyle) + " .. " +
				std::to_string(object.m_nFirstStyle + object.m_nStyleCount - 1) + " are not all defined above";
		return false;
	}
	if (contents.m_Objects.size() >= MAX_DETAIL_FILE_OBJECTS)
	{
		error = "more than " + std::to_string(MAX_DETAIL_FILE_OBJECTS) + " detail objects";
		return false;
	}
	contents.m_Objects.push_back(object);
	return true;
}

bool ReadLine(std::string_view line, DetailFileContents_t &contents, std::string &error)
{
	// Without a comment find gives npos and substr keeps the whole line. The cut comes before the
	// split, so no word, a model name included, can contain "//".
	const size_t nComment = line.find("//");
	CDetailLineWords words(line.substr(0, nComment));
	if (words.Empty())
		return true;
	const std::string keyword = words.First();
	words.Skip();
	bool bRead = false;
	if (keyword == "model" || keyword == "sprite" || keyword == "style")
	{
		const size_t nEntries = keyword == "model"	  ? contents.m_Models.size()
								: keyword == "sprite" ? contents.m_Sprites.size()
													  : contents.m_Styles.size();
		// Checked before the line is read, so the table never grows past the limit.
		if (nEntries >= MAX_DETAIL_FILE_ENTRIES)
		{
			error = "more than " + std::to_string(MAX_DETAIL_FILE_ENTRIES) + " " + keyword + " lines";
			return false;
		}
		bRead = keyword == "model"	  ? ReadModelLine(words, contents, error)
				: keyword == "sprite" ? ReadSpriteLine(words, contents, error)
									  : ReadStyleLine(words, contents, error);
	}
	else if (keyword == "detail")
	{
		bRead = ReadDetailLine(words, contents, error);
	}
	else
	{
		error = "unknown line \"" + keyword + "\" (model, sprite, style or detail)";
		return false;
	}
	// Catches surplus words on model, sprite and style lines; a detail line has already used all
	// its words as keys.
	if (bRead && !words.AtEnd())
	{
		error = "unexpected words at the end of the line";
		return false;
	}
	return bRead;
}

void PutUInt32(std::vector<unsigned char> &bytes, uint32_t nValue)
{
	// Shifting puts the lowest byte first whatever the host's byte order: 258 becomes 2, 1, 0, 0.
	for (int i = 0; i < 4; ++i)
		bytes.push_back(static_cast<unsigned char>(nValue >> (8 * i)));
}

void PutInt32(std::vector<unsigned char> &bytes, int nValue)
{
	PutUInt32(bytes, static_cast<uint32_t>(nValue));
}

void PutFloat(std::vector<unsigned char> &bytes, float flValue)
{
	// Stores the float's bit pattern, not its value rounded to an integer.
	PutUInt32(bytes, std::bit_cast<uint32_t>(flValue));
}

void PutUInt16(std::vector<unsigned char> &bytes, int nValue)
{
	bytes.push_back(static_cast<unsigned char>(nValue));
	bytes.push_back(static_cast<unsigned char>(nValue >> 8));
}

void PutLighting(std::vector<unsigned char> &bytes, const int (&lighting)[4])
{
	// The cast keeps the low eight bits, so an exponent of -1 is stored as 255, its two's
	// complement byte.
	for (const int nByte : lighting)
		bytes.push_back(static_cast<unsigned char>(nByte));
}

void PutPadding(std::vector<unsigned char> &bytes, int nCount)
{
	bytes.insert(bytes.end(), static_cast<size_t>(nCount), 0);
}

// Field order and padding are the record's layout. Each of the three single-byte fields is padded
// to four bytes, giving 24 for place and angles, 4 for the indices, 4 for lighting, 4 for the
// first style, 12 for the padded fields and 4 for scale: 52 in all.
void PutObject(std::vector<unsigned char> &bytes, const FileObject_t &object)
{
	PutFloat(bytes, object.m_vecOrigin.x);
	PutFloat(bytes, object.m_vecOrigin.y);
	PutFloat(bytes, object.m_vecOrigin.z);
	for (const float flAngle : object.m_Angles)
		PutFloat(bytes, flAngle);
	PutUInt16(bytes, object.m_nDictIndex);
	PutUInt16(bytes, object.m_nLeaf);
	PutLighting(bytes, object.m_Lighting);
	PutInt32(bytes, object.m_nFirstStyle);
	bytes.push_back(static_cast<unsigned char>(object.m_nStyleCount));
	PutPadding(bytes, 3);
	bytes.push_back(static_cast<unsigned char>(object.m_nOrientation));
	PutPadding(bytes, 3);
	bytes.push_back(object.m_bSprite ? 1 : 0);
	PutPadding(bytes, 3);
	PutFloat(bytes, object.m_flScale);
}

void WriteLumps(const DetailFileContents_t &contents, DetailLumps_t &lumps)
{
	std::vector<unsigned char> &prop = lumps.m_PropLump;
	// Clearing lets the caller pass lumps that already hold an earlier result.
	prop.clear();
	PutInt32(prop, static_cast<int>(contents.m_Models.size()));
	for (const std::string &name : contents.m_Models)
	{
		prop.insert(prop.end(), name.begin(), name.end());
		// A name of 9 characters gets 119 zeros. ReadModelLine's length limit keeps this count
		// above zero.
		PutPadding(prop, DETAIL_NAME_BYTES - static_cast<int>(name.size()));
	}
	PutInt32(prop, static_cast<int>(contents.m_Sprites.size()));
	for (const FileSprite_t &sprite : contents.m_Sprites)
	{
		for (const float flValue : sprite.m_Values)
			PutFloat(prop, flValue);
	}
	PutInt32(prop, static_cast<int>(contents.m_Objects.size()));
	prop.reserve(prop.size() + contents.m_Objects.size() * DETAIL_RECORD_BYTES);
	for (const FileObject_t &object : contents.m_Objects)
		PutObject(prop, object);

	std::vector<unsigned char> &lighting = lumps.m_LightingLump;
	lighting.clear();
	PutInt32(lighting, static_cast<int>(contents.m_Styles.size()));
	// Style entries are packed without padding, five bytes each.
	for (const FileStyle_t &style : contents.m_Styles)
	{
		PutLighting(lighting, style.m_Lighting);
		lighting.push_back(static_cast<unsigned char>(style.m_nStyle));
	}
	// Same order as the dictionary, so a model record's index also finds its name here.
	lumps.m_ModelNames = contents.m_Models;
}
} // namespace

bool BuildDetailLumps(const std::string &fileName, std::string_view text, const DetailLeafOfPoint &leafOf,
					  DetailLumps_t &lumps, std::string &error)
{
	DetailFileContents_t contents;
	int nLine = 0;
	// The <= lets an empty text, or the end after a final newline, pass as one more empty line,
	// which ReadLine accepts. On the last line nEnd is text.size(), so nStart moves past it and
	// the loop ends.
	for (size_t nStart = 0; nStart <= text.size();)
	{
		++nLine;
		const size_t nEnd = std::min(text.find('\n', nStart), text.size());
		std::string reason;
		if (!ReadLine(text.substr(nStart, nEnd - nStart), contents, reason))
		{
			error = fileName + ":" + std::to_string(nLine) + ": " + reason;
			return false;
		}
		nStart = nEnd + 1;
	}
	for (FileObject_t &object : contents.m_Objects)
		object.m_nLeaf = std::clamp(leafOf(object.m_vecOrigin), 0, 65535);
	// The records of one leaf lie together, in the file's order.
	std::stable_sort(contents.m_Objects.begin(), contents.m_Objects.end(),
					 [](const FileObject_t &a, const FileObject_t &b) { return a.m_nLeaf < b.m_nLeaf; });
	WriteLumps(contents, lumps);
	return true;
}
