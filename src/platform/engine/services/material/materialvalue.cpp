/*
 * Works out the type and value of a material variable from its name and text. ParseMaterialValue()
 * tries the readings from narrow to wide: a texture by name, a whole number, a float, a bracketed
 * vector or matrix, a texture transform, and at last a plain string. Text that opens like a vector
 * or transform but does not read as one is an error, not a string. Matrices are stored column by
 * column throughout.
 */
#include "engine/services/material/materialvalue.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr const char *TEXTURE_VARIABLES[] = {"$basetexture", "$basetexture2", "$detail",   "$bumpmap",
											 "$normalmap",	 "$envmap",		  "$envmapmask", "$dudvmap",
											 "$refracttexture", "$reflecttexture", "$texture", "$lightwarptexture"};
constexpr float PI = 3.14159265358979f;

// Folds only the letters A to Z, so the result does not depend on the locale.
bool EqualNoCase(std::string_view a, std::string_view b)
{
	if (a.size() != b.size())
		return false;
	for (size_t i = 0; i < a.size(); ++i)
	{
		const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
		if (lower(a[i]) != lower(b[i]))
			return false;
	}
	return true;
}

std::vector<std::string> Words(std::string_view text)
{
	std::vector<std::string> words;
	std::string word;
	for (char c : text)
	{
		if (c == ' ' || c == '\t')
		{
			if (!word.empty())
				words.push_back(std::move(word));
			// A moved-from string has no promised content, so it is cleared before the next word
			// is gathered.
			word.clear();
		}
		else
			word += c;
	}
	if (!word.empty())
		words.push_back(std::move(word));
	return words;
}

// A finite number making up the whole word.
bool ReadFloat(const std::string &word, float &flValue)
{
	// On an empty word strtod would stop at the terminator at once and pass the whole-word test
	// below as 0.
	if (word.empty())
		return false;
	char *pEnd = nullptr;
	errno = 0;
	const double value = std::strtod(word.c_str(), &pEnd);
	// The bound lies just under the largest float, about 3.4e38, so the cast below cannot
	// overflow. "1.5x" fails because reading stops at the x.
	if (*pEnd != '\0' || errno == ERANGE || !std::isfinite(value) || std::fabs(value) > 3.0e38)
		return false;
	flValue = static_cast<float>(value);
	return true;
}

bool ReadInt(const std::string &word, int &nValue)
{
	// Words such as "1.0" or "1e3" are left to ReadFloat(), which makes them floats even when
	// their value is whole.
	if (word.empty() || word.find_first_of(".eEnNxX") != std::string::npos)
		return false;
	char *pEnd = nullptr;
	errno = 0;
	const long value = std::strtol(word.c_str(), &pEnd, 10);
	// The int limits matter where long is wider than int; "3000000000" is refused here and then
	// read as a float.
	if (*pEnd != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
		return false;
	nValue = static_cast<int>(value);
	return true;
}

void SetScalar(MaterialValue_t &value, float flValue)
{
	// Filling each component lets a single number serve where a vector is asked for: "0.5" read as
	// a colour is an even grey.
	for (float &component : value.m_flVec)
		component = flValue;
	value.m_nVecSize = 1;
}

// out = a * b, column-major 4 x 4.
void Multiply(const float *a, const float *b, float *out)
{
	// Summed in a local array because ReadTransform() passes the same matrix as b and out; writing
	// straight to out would spoil values still to be read.
	float result[16];
	for (int col = 0; col < 4; ++col)
		for (int row = 0; row < 4; ++row)
		{
			float sum = 0.0f;
			for (int k = 0; k < 4; ++k)
				sum += a[k * 4 + row] * b[col * 4 + k];
			result[col * 4 + row] = sum;
		}
	for (int i = 0; i < 16; ++i)
		out[i] = result[i];
}

void Translation(float x, float y, float *out)
{
	// Column-major, so the move sits in elements 12 and 13.
	const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
	for (int i = 0; i < 16; ++i)
		out[i] = m[i];
}

// "center cx cy scale sx sy rotate degrees translate tx ty", each part optional:
// about the centre, scaled, then rotated, then moved.
bool ReadTransform(const std::vector<std::string> &words, float *pflMatrix, std::string &error)
{
	// Parts left out keep these values, which change nothing. The parts may come in any order, and
	// a repeated part overrides the earlier one.
	float centre[2] = {0.5f, 0.5f}, scale[2] = {1.0f, 1.0f}, move[2] = {0.0f, 0.0f}, flDegrees = 0.0f;
	for (size_t i = 0; i < words.size();)
	{
		const std::string &part = words[i];
		float *pTarget = nullptr;
		size_t nCount = 2;
		if (EqualNoCase(part, "center"))
			pTarget = centre;
		else if (EqualNoCase(part, "scale"))
			pTarget = scale;
		else if (EqualNoCase(part, "translate"))
			pTarget = move;
		else if (EqualNoCase(part, "rotate"))
		{
			pTarget = &flDegrees;
			nCount = 1;
		}
		else
		{
			error = "\"" + part + "\" is no part of a texture transform";
			return false;
		}
		for (size_t n = 0; n < nCount; ++n)
		{
			if (i + 1 + n >= words.size() || !ReadFloat(words[i + 1 + n], pTarget[n]))
			{
				error = "\"" + part + "\" wants " + std::to_string(nCount) + " number(s)";
				return false;
			}
		}
		// Steps over the part and its numbers: three words for a pair, two for "rotate".
		i += 1 + nCount;
	}
	const float flRadians = flDegrees * PI / 180.0f, c = std::cos(flRadians), s = std::sin(flRadians);
	const float scaled[16] = {scale[0], 0, 0, 0, 0, scale[1], 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	const float rotated[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	float toOrigin[16], back[16];
	Translation(-centre[0], -centre[1], toOrigin);
	Translation(centre[0] + move[0], centre[1] + move[1], back);
	// Each product puts the new step on the left, so it acts after those before it. With "scale 2
	// 2" the point (1, 1) goes to (0.5, 0.5), then (1, 1), and back to (1.5, 1.5), while the
	// centre (0.5, 0.5) stays put. "translate" is added on the way back and so is neither scaled
	// nor rotated.
	Multiply(scaled, toOrigin, pflMatrix);
	Multiply(rotated, pflMatrix, pflMatrix);
	Multiply(back, pflMatrix, pflMatrix);
	return true;
}

// "[x y z]" or "{r g b}" (0-255); sixteen numbers in brackets make a matrix.
bool ReadBracketed(std::string_view text, MaterialValue_t &value, std::string &error)
{
	// The text must not be empty; the caller has looked at its first character already.
	const bool bColour = text.front() == '{';
	const char close = bColour ? '}' : ']';
	// The size test catches a lone "[", which has no room for a closing bracket.
	if (text.size() < 2 || text.back() != close)
	{
		error = std::string("a vector that does not end in '") + close + "'";
		return false;
	}
	const std::vector<std::string> words = Words(text.substr(1, text.size() - 2));
	std::vector<float> numbers;
	for (const std::string &word : words)
	{
		float flNumber = 0.0f;
		if (!ReadFloat(word, flNumber))
		{
			error = "\"" + word + "\" is not a number";
			return false;
		}
		// "{255 128 0}" becomes about 1, 0.502, 0. Values above 255 are not clamped.
		numbers.push_back(bColour ? flNumber / 255.0f : flNumber);
	}
	if (!bColour && numbers.size() == 16)
	{
		value.m_eType = MATERIAL_VAR_TYPE_MATRIX;
		// The text gives the matrix row by row and the store is by column: the fourth number, row
		// 0 and column 3, lands in element 12.
		for (int row = 0; row < 4; ++row)
			for (int col = 0; col < 4; ++col)
				value.m_flMatrix[col * 4 + row] = numbers[row * 4 + col];
		return true;
	}
	if (numbers.empty() || numbers.size() > 4)
	{
		error = "a vector of " + std::to_string(numbers.size()) + " components (1 to 4, or 16 for a matrix)";
		return false;
	}
	value.m_eType = MATERIAL_VAR_TYPE_VECTOR;
	value.m_nVecSize = static_cast<int>(numbers.size());
	// Components not given are zeroed, while m_nVecSize keeps the count written: "[1 2]" is 1, 2,
	// 0, 0 with size 2.
	for (size_t i = 0; i < 4; ++i)
		value.m_flVec[i] = i < numbers.size() ? numbers[i] : 0.0f;
	return true;
}

// Trims spaces and tabs at both ends.
std::string_view Trimmed(std::string_view text)
{
	while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
		text.remove_prefix(1);
	while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
		text.remove_suffix(1);
	return text;
}
} // namespace

bool IsTextureVariableName(std::string_view name)
{
	for (const char *pszTexture : TEXTURE_VARIABLES)
	{
		if (EqualNoCase(name, pszTexture))
			return true;
	}
	return false;
}

// Converting a float outside the int range is undefined in C++, so the ends are caught first.
// INT_MAX as a float rounds up to 2147483648, hence the >= test; NaN gives 0.
int SaturatedInt(float flValue)
{
	if (std::isnan(flValue))
		return 0;
	if (flValue >= static_cast<float>(INT_MAX))
		return INT_MAX;
	if (flValue <= static_cast<float>(INT_MIN))
		return INT_MIN;
	return static_cast<int>(flValue);
}

bool ParseMaterialValue(std::string_view name, std::string_view text, MaterialValue_t &value, std::string &error)
{
	value = MaterialValue_t();
	const std::string_view trimmed = Trimmed(text);
	// The name decides before the text is looked at, so a texture called "100" does not turn into
	// a number. Only the type is set; the text is left to the caller.
	if (IsTextureVariableName(name))
	{
		value.m_eType = MATERIAL_VAR_TYPE_TEXTURE;
		return true;
	}
	const std::string word(trimmed);
	int nValue = 0;
	float flValue = 0.0f;
	// Tried before the float, which would accept whole numbers as well and hide the int type.
	if (ReadInt(word, nValue))
	{
		value.m_eType = MATERIAL_VAR_TYPE_INT;
		value.m_nInt = nValue;
		SetScalar(value, static_cast<float>(nValue));
		return true;
	}
	if (ReadFloat(word, flValue))
	{
		value.m_eType = MATERIAL_VAR_TYPE_FLOAT;
		value.m_nInt = SaturatedInt(flValue);
		SetScalar(value, flValue);
		return true;
	}
	if (!trimmed.empty() && (trimmed.front() == '[' || trimmed.front() == '{'))
	{
		if (ReadBracketed(trimmed, value, error))
			return true;
		// A failed value still goes back in a definite state, an otherwise default value of string
		// type, along with the error.
		value = MaterialValue_t();
		value.m_eType = MATERIAL_VAR_TYPE_STRING;
		return false;
	}
	const std::vector<std::string> words = Words(trimmed);
	// The first word alone decides, so a text like "scale model" is refused as a faulty transform
	// and not kept as a string.
	if (!words.empty() && (EqualNoCase(words[0], "center") || EqualNoCase(words[0], "scale") ||
						   EqualNoCase(words[0], "rotate") || EqualNoCase(words[0], "translate")))
	{
		if (ReadTransform(words, value.m_flMatrix, error))
		{
			value.m_eType = MATERIAL_VAR_TYPE_MATRIX;
			return true;
		}
		value = MaterialValue_t();
		value.m_eType = MATERIAL_VAR_TYPE_STRING;
		return false;
	}
	// Whatever is left is a string, empty text included, and counts as success.
	value.m_eType = MATERIAL_VAR_TYPE_STRING;
	return true;
}
