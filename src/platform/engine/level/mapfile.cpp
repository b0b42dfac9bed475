/*
 * Parses level text by recursive descent into entities, their key/value pairs and their brushes.
 * Parse clears the old result and runs a reader that pulls tokens from the tokenizer: a file is a
 * run of entities, an entity holds pairs and brush blocks, and a brush gathers planes from its
 * statements before it is built. Each step returns false on failure, and callers pass that
 * straight up, so the first message and line recorded are the ones the caller of Parse sees.
 */
#include "engine/level/mapfile.h"

#include "engine/level/brushflags.h"
#include "engine/level/maptokenizer.h"
#include "interfaces/contents.h"
#include "qstdlib/strtools.h"

#include <charconv>
#include <cmath>

namespace
{
constexpr int DEFAULT_CONTENTS = CONTENTS_SOLID;
constexpr const char *DEFAULT_SURFACE_NAME = "default";

bool IsBreakToken(const MapToken_t &token)
{
	return token.Is('{') || token.Is('}') || token.Is('(') || token.Is(')') || token.Is('\'');
}

bool IsKeyword(const MapToken_t &token, const char *pszKeyword)
{
	// A quoted "box" is no keyword; unquoted, BOX and box are the same.
	return !token.m_bQuoted && Q_stricmp(token.m_Text.c_str(), pszKeyword) == 0;
}

std::string TrimTrailingSpaces(std::string text)
{
	while (!text.empty() && text.back() == ' ')
		text.pop_back();
	return text;
}
} // namespace

const char *MapEntity_t::ValueForKey(const char *pszKey) const
{
	for (const MapKeyValue_t &pair : m_KeyValues)
	{
		// With duplicate keys the first in file order wins. The comparison is case-sensitive.
		if (pair.m_Key == pszKey)
			return pair.m_Value.c_str();
	}
	return nullptr;
}

// Reads one level file: entities of key/value pairs and nested brush blocks.
class CMapFile::CReader
{
public:
	CReader(std::string_view text, CMapFile &file) : m_Tokens(text), m_File(file) {}

	bool ReadFile();

private:
	bool ReadEntity(int line);
	bool ReadBrush(int line, MapEntity_t &entity);
	bool ReadBrushStatement(const MapToken_t &keyword, std::vector<BrushPlane_t> &planes, std::string &surface,
							int &contents, int &surfaceFlags);
	bool ReadNames(const MapToken_t &keyword, int (*pfnBitForName)(const std::string &), int &bits);
	bool ReadNumber(float &value);
	bool ReadVector(Vector &value);
	bool ReadOptionalSurface(std::string &surface);
	bool Expect(char c, const char *pszWhat);
	bool NextOrFail(MapToken_t &token, int line, const std::string &messageAtEnd);
	bool Fail(int line, const std::string &message);

	CMapTokenizer m_Tokens;
	CMapFile &m_File;
};

bool CMapFile::Parse(std::string_view text)
{
	m_Entities.clear();
	m_nErrorLine = 0;
	m_Error.clear();
	return CReader(text, *this).ReadFile();
}

bool CMapFile::CReader::ReadFile()
{
	MapToken_t token;
	while (m_Tokens.Next(token))
	{
		if (!token.Is('{'))
			return Fail(token.m_nLine, "expected '{' to start an entity, found \"" + token.m_Text + "\"");
		if (!ReadEntity(token.m_nLine))
			return false;
	}
	// Next returns false both at the end and on malformed text; without this test a broken tail
	// would pass for a complete file.
	if (m_Tokens.HasError())
		return Fail(m_Tokens.ErrorLine(), m_Tokens.Error());
	return true;
}

bool CMapFile::CReader::ReadEntity(int line)
{
	MapEntity_t entity;
	entity.m_nLine = line;
	MapToken_t key;
	for (;;)
	{
		if (!NextOrFail(key, line, "the entity opened here has no closing '}'"))
			return false;
		if (key.Is('}'))
			break;
		if (key.Is('{'))
		{
			// A brush begins with a statement, an entity with a quoted key: this
			// '{' opens the next entity, so the one opened here was not closed.
			MapToken_t first;
			// For example, { "classname" "a" { "classname" "b" } is reported at the first '{'. If
			// Peek itself fails, ReadBrush meets the tokenizer's error and reports that instead.
			if (m_Tokens.Peek(first) && first.m_bQuoted)
				return Fail(line, "the entity opened here has no closing '}'");
			if (!ReadBrush(key.m_nLine, entity))
				return false;
			continue;
		}
		// Both braces are handled above, so this refuses the remaining break tokens: parentheses
		// and the single quote. Quoted, they are ordinary keys.
		if (IsBreakToken(key))
			return Fail(key.m_nLine, "expected a key, found \"" + key.m_Text + "\"");

		MapToken_t value;
		if (!NextOrFail(value, key.m_nLine, "the key \"" + key.m_Text + "\" has no value"))
			return false;
		// Catches a key directly followed by a brace, as in "angle" }, which would otherwise
		// swallow the entity's end as a value.
		if (IsBreakToken(value))
			return Fail(key.m_nLine, "the key \"" + key.m_Text + "\" has no value");
		// Only the key loses its trailing spaces: "origin " is stored as "origin", while the value
		// stays as written. Duplicates are all kept.
		entity.m_KeyValues.push_back({TrimTrailingSpaces(key.m_Text), value.m_Text, key.m_nLine});
	}
	// An entity is stored only once its '}' was read, so a failure drops the half-read one and
	// keeps those before it.
	m_File.m_Entities.push_back(std::move(entity));
	return true;
}

bool CMapFile::CReader::ReadBrush(int line, MapEntity_t &entity)
{
	std::vector<BrushPlane_t> planes;
	std::string surface = DEFAULT_SURFACE_NAME;
	int contents = 0;
	int surfaceFlags = 0;
	MapToken_t keyword;
	for (;;)
	{
		if (!NextOrFail(keyword, line, "the brush opened here has no closing '}'"))
			return false;
		if (keyword.Is('}'))
			break;
		if (!ReadBrushStatement(keyword, planes, surface, contents, surfaceFlags))
			return false;
	}

	// Names are filled in after the closing '}', so a "surface" statement also covers planes
	// written before it, and the last such statement wins. Planes with a surface of their own keep
	// it.
	for (BrushPlane_t &plane : planes)
	{
		if (plane.m_SurfaceName.empty())
			plane.m_SurfaceName = surface;
	}
	// Four planes are the fewest that can enclose a volume. Boxes and planes add to the same list,
	// so a plane written beside a box counts as part of that one brush.
	if (planes.size() < 4)
		return Fail(line, "a brush needs a box or at least four planes");
	MapBrush_t brush;
	brush.m_nLine = line;
	std::string error;
	// ReadNames accepts only names with a nonzero bit, so contents of 0 means that the brush had
	// no "contents" statement.
	if (!brush.m_Brush.Build(planes, contents ? contents : DEFAULT_CONTENTS, surfaceFlags, error))
		return Fail(line, error);
	entity.m_Brushes.push_back(std::move(brush));
	return true;
}

bool CMapFile::CReader::ReadBrushStatement(const MapToken_t &keyword, std::vector<BrushPlane_t> &planes,
										   std::string &surface, int &contents, int &surfaceFlags)
{
	if (IsKeyword(keyword, "box"))
	{
		Vector mins, maxs;
		std::string boxSurface;
		if (!ReadVector(mins) || !ReadVector(maxs) || !ReadOptionalSurface(boxSurface))
			return false;
		// Equal coordinates are refused too: ( 0 0 0 ) ( 64 64 0 ) fails on z, because such a box
		// has no thickness.
		if (mins.x >= maxs.x || mins.y >= maxs.y || mins.z >= maxs.z)
			return Fail(keyword.m_nLine, "a box's first corner must be below its second on every axis");
		for (BrushPlane_t &plane : BoxPlanes(mins, maxs, boxSurface))
			planes.push_back(std::move(plane));
		return true;
	}
	if (IsKeyword(keyword, "plane"))
	{
		BrushPlane_t plane;
		if (!ReadVector(plane.m_vecNormal) || !ReadNumber(plane.m_flDist) || !ReadOptionalSurface(plane.m_SurfaceName))
			return false;
		// A zero normal points nowhere. Other lengths pass this test; the normal is not scaled
		// here.
		if (plane.m_vecNormal.LengthSqr() == 0.0f)
			return Fail(keyword.m_nLine, "a plane's normal must not be ( 0 0 0 )");
		planes.push_back(std::move(plane));
		return true;
	}
	if (IsKeyword(keyword, "surface"))
	{
		MapToken_t name;
		if (!NextOrFail(name, keyword.m_nLine, "\"surface\" needs a name") )
			return false;
		if (IsBreakToken(name))
			return Fail(name.m_nLine, "\"surface\" needs a name");
		surface = name.m_Text;
		return true;
	}
	if (IsKeyword(keyword, "contents"))
		return ReadNames(keyword, ContentsBitForName, contents);
	if (IsKeyword(keyword, "flags"))
		return ReadNames(keyword, SurfaceFlagForName, surfaceFlags);
	if (keyword.Is('{'))
		return Fail(keyword.m_nLine, "a brush cannot hold another brush");
	return Fail(keyword.m_nLine, "unknown brush statement \"" + keyword.m_Text + "\"");
}

// Reads one or more names after "contents" or "flags".
bool CMapFile::CReader::ReadNames(const MapToken_t &keyword, int (*pfnBitForName)(const std::string &), int &bits)
{
	int count = 0;
	MapToken_t name;
	// The list has no end mark: it stops at the first quoted token or word without a bit, which
	// Peek leaves unread for ReadBrush to take as the next statement. A misspelt second name is
	// therefore reported as an unknown statement, not as an unknown name.
	while (m_Tokens.Peek(name) && !name.m_bQuoted && pfnBitForName(name.m_Text))
	{
		m_Tokens.Next(name);
		// Bits add up over the names and over repeated statements in one brush.
		bits |= pfnBitForName(name.m_Text);
		++count;
	}
	if (m_Tokens.HasError())
		return Fail(m_Tokens.ErrorLine(), m_Tokens.Error());
	if (count == 0)
	{
		std::string found = m_Tokens.Peek(name) ? "\"" + name.m_Text + "\"" : "the end of the file";
		return Fail(keyword.m_nLine, "unknown " + keyword.m_Text + " " + found);
	}
	return true;
}

bool CMapFile::CReader::ReadNumber(float &value)
{
	MapToken_t token;
	// Line() is taken before the read, so at the end of the file the error names the line where
	// the number was due, not the last line of trailing blanks.
	if (!NextOrFail(token, m_Tokens.Line(), "expected a number, found the end of the file"))
		return false;
	const char *pszBegin = token.m_Text.c_str();
	const char *pszEnd = pszBegin + token.m_Text.size();
	auto [pszStop, error] = std::from_chars(pszBegin, pszEnd, value);
	// The whole token must be a number: "12abc" stops early and is refused. from_chars also reads
	// "inf" and "nan", which the finite test turns away.
	if (token.m_Text.empty() || error != std::errc() || pszStop != pszEnd || !std::isfinite(value))
		return Fail(token.m_nLine, "expected a number, found \"" + token.m_Text + "\"");
	return true;
}

bool CMapFile::CReader::ReadVector(Vector &value)
{
	// The && chain reads the tokens in file order and stops at the first failure, whose message
	// then stands.
	return Expect('(', "'(' to start three numbers") && ReadNumber(value.x) && ReadNumber(value.y) &&
		   ReadNumber(value.z) && Expect(')', "')' after three numbers");
}

bool CMapFile::CReader::ReadOptionalSurface(std::string &surface)
{
	MapToken_t token;
	// Only quoted text can be a surface here, since an unquoted word begins the next statement.
	// When there is none, surface keeps the caller's value.
	if (m_Tokens.Peek(token) && token.m_bQuoted)
	{
		m_Tokens.Next(token);
		surface = token.m_Text;
	}
	if (m_Tokens.HasError())
		return Fail(m_Tokens.ErrorLine(), m_Tokens.Error());
	return true;
}

bool CMapFile::CReader::Expect(char c, const char *pszWhat)
{
	MapToken_t token;
	if (!NextOrFail(token, m_Tokens.Line(), std::string("expected ") + pszWhat + ", found the end of the file"))
		return false;
	if (!token.Is(c))
		return Fail(token.m_nLine, std::string("expected ") + pszWhat + ", found \"" + token.m_Text + "\"");
	return true;
}

// Reads a token; the end of the text is an error with the given message and
// line, a malformed token an error of its own.
bool CMapFile::CReader::NextOrFail(MapToken_t &token, int line, const std::string &messageAtEnd)
{
	if (m_Tokens.Next(token))
		return true;
	// A tokenizer error comes first; otherwise an unclosed quote would be reported as a missing
	// '}' or value.
	if (m_Tokens.HasError())
		return Fail(m_Tokens.ErrorLine(), m_Tokens.Error());
	return Fail(line, messageAtEnd);
}

bool CMapFile::CReader::Fail(int line, const std::string &message)
{
	m_File.m_nErrorLine = line;
	m_File.m_Error = message;
	return false;
}
