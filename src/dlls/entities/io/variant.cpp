/*
 * Holds one value whose field type is chosen at run time and turns it into other types, into text
 * or into an entity's member. The setters go through Reset, which empties both the value and the
 * entity handle before the type changes, so nothing of an old value shows through. ConvertTo works
 * in place by calling those setters, and a conversion it refuses leaves the value as it was.
 * VariantStrictInteger is the strict counterpart to ConvertTo's lenient reading of numbers.
 */
#include "dlls/entities/io/variant.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr size_t VARIANT_TEXT_SIZE = 512;
char s_szVariantText[VARIANT_TEXT_SIZE];

Vector StringToVector(const char *pszText)
{
	Vector vec(0.0f, 0.0f, 0.0f);
	// A result of 0 means the bracket did not match, so the plain form is tried. Text that breaks
	// off, such as "[1 2", leaves the remaining parts 0. Empty text returns EOF, not 0, and the
	// vector stays zero.
	if (sscanf(pszText, "[%f %f %f]", &vec.x, &vec.y, &vec.z) == 0)
		sscanf(pszText, "%f %f %f", &vec.x, &vec.y, &vec.z);
	return vec;
}

color32 StringToColor(const char *pszText)
{
	// Parts the text lacks keep these values: "255 128" gives 255 128 0 with alpha 255.
	int rgba[4] = {0, 0, 0, 255};
	sscanf(pszText, "%d %d %d %d", &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
	// The casts keep the low eight bits, so 256 becomes 0.
	return color32{static_cast<uint8_t>(rgba[0]), static_cast<uint8_t>(rgba[1]), static_cast<uint8_t>(rgba[2]),
				   static_cast<uint8_t>(rgba[3])};
}
} // namespace

void variant_t::Reset(fieldtype_t type)
{
	m_Value.vec3Val[0] = m_Value.vec3Val[1] = m_Value.vec3Val[2] = 0.0f;
	m_eVal = EHANDLE();
	m_Type = type;
}

// pValue is read without a check and must point to a value of the C++ type that belongs to the
// field type. A type not listed leaves the variant void.
void variant_t::Set(fieldtype_t type, const void *pValue)
{
	switch (type)
	{
	case FIELD_FLOAT:
		SetFloat(*static_cast<const float *>(pValue));
		break;
	case FIELD_STRING:
		SetString(*static_cast<const string_t *>(pValue));
		break;
	case FIELD_INTEGER:
		SetInt(*static_cast<const int *>(pValue));
		break;
	case FIELD_COLOR32:
	{
		const auto *pBytes = static_cast<const uint8_t *>(pValue);
		SetColor(pBytes[0], pBytes[1], pBytes[2], pBytes[3]);
		break;
	}
	case FIELD_VECTOR:
	case FIELD_POSITION_VECTOR:
	{
		const auto *pFloats = static_cast<const float *>(pValue);
		// Keeps the given type, so a position vector does not turn into a plain vector.
		Reset(type);
		memcpy(m_Value.vec3Val, pFloats, sizeof(m_Value.vec3Val));
		break;
	}
	case FIELD_BOOLEAN:
		SetBool(*static_cast<const bool *>(pValue));
		break;
	case FIELD_SHORT:
		Reset(FIELD_SHORT);
		// Held widened to int; StoreInto narrows it again to the member's width.
		m_Value.iVal = *static_cast<const int16_t *>(pValue);
		break;
	case FIELD_CHARACTER:
		Reset(FIELD_CHARACTER);
		m_Value.iVal = *static_cast<const int8_t *>(pValue);
		break;
	case FIELD_CLASSPTR:
		Reset(FIELD_CLASSPTR);
		// The pointer is held as a handle, so once the entity is removed StoreInto writes null and
		// not a stale address.
		m_eVal = *static_cast<CBaseEntity *const *>(pValue);
		break;
	case FIELD_EHANDLE:
		Reset(FIELD_EHANDLE);
		m_eVal = *static_cast<const CEntityHandleBase *>(pValue);
		break;
	default:
		Reset(FIELD_VOID);
		break;
	}
}

void variant_t::SetBool(bool value)
{
	Reset(FIELD_BOOLEAN);
	m_Value.iVal = value ? 1 : 0;
}

void variant_t::SetInt(int value)
{
	Reset(FIELD_INTEGER);
	m_Value.iVal = value;
}

void variant_t::SetFloat(float value)
{
	Reset(FIELD_FLOAT);
	m_Value.flVal = value;
}

void variant_t::SetString(string_t value)
{
	Reset(FIELD_STRING);
	m_Value.iszVal = value;
}

void variant_t::SetVector(const Vector &value)
{
	// Set reads three floats from this address, so x, y and z must lie one after another.
	Set(FIELD_VECTOR, &value.x);
}

void variant_t::SetPosition(const Vector &value)
{
	Set(FIELD_POSITION_VECTOR, &value.x);
}

void variant_t::SetColor(int r, int g, int b, int a)
{
	Reset(FIELD_COLOR32);
	m_Value.rgbaVal = color32{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
							  static_cast<uint8_t>(a)};
}

void variant_t::SetEntity(CBaseEntity *pEntity)
{
	Reset(FIELD_EHANDLE);
	m_eVal = pEntity;
}

Vector variant_t::GetVector() const
{
	if (m_Type != FIELD_VECTOR && m_Type != FIELD_POSITION_VECTOR)
		return Vector(0.0f, 0.0f, 0.0f);
	return Vector(m_Value.vec3Val[0], m_Value.vec3Val[1], m_Value.vec3Val[2]);
}

bool variant_t::ConvertTo(fieldtype_t newType)
{
	// FIELD_INPUT takes the value in whatever type it has.
	if (newType == m_Type || newType == FIELD_INPUT)
		return true;
	if (newType == FIELD_VOID)
	{
		m_Value.iVal = 0;
		m_Type = FIELD_VOID;
		return true;
	}

	switch (m_Type)
	{
	case FIELD_FLOAT:
		if (newType == FIELD_INTEGER)
		{
			// A float outside the integer range has no integer form.
			const float value = m_Value.flVal;
			// Written as a negation so that NaN fails as well. The cast drops the fraction: 2.9
			// becomes 2 and -2.9 becomes -2.
			if (!(value > -2147483648.0f && value < 2147483648.0f))
				return false;
			SetInt(static_cast<int>(value));
			return true;
		}
		if (newType == FIELD_BOOLEAN)
		{
			SetBool(m_Value.flVal != 0.0f);
			return true;
		}
		return false;

	case FIELD_INTEGER:
		if (newType == FIELD_FLOAT)
		{
			SetFloat(static_cast<float>(m_Value.iVal));
			return true;
		}
		if (newType == FIELD_BOOLEAN)
		{
			SetBool(m_Value.iVal != 0);
			return true;
		}
		return false;

	case FIELD_STRING:
	{
		const char *pszText = STRING(m_Value.iszVal);
		switch (newType)
		{
		case FIELD_FLOAT:
			SetFloat(static_cast<float>(atof(pszText)));
			return true;
		// atoi takes the leading number and gives 0 when there is none: "12abc" is 12 and "abc" is
		// 0. Text therefore never fails to convert to a number here.
		case FIELD_INTEGER:
			SetInt(atoi(pszText));
			return true;
		case FIELD_BOOLEAN:
			SetBool(atoi(pszText) != 0);
			return true;
		case FIELD_VECTOR:
			SetVector(StringToVector(pszText));
			return true;
		case FIELD_COLOR32:
		{
			const color32 color = StringToColor(pszText);
			SetColor(color.r, color.g, color.b, color.a);
			return true;
		}
		case FIELD_EHANDLE:
			// The search runs before SetEntity resets the value, while the text is still held. A
			// name that finds nothing gives a null entity, yet the conversion counts as done.
			SetEntity(m_Value.iszVal.m_pszValue ? gEntList.FindEntityByName(nullptr, pszText) : nullptr);
			return true;
		default:
			return false;
		}
	}

	case FIELD_EHANDLE:
		if (newType == FIELD_STRING)
		{
			// A stale handle stays an entity value; the conversion still counts as done.
			if (CBaseEntity *pEntity = m_eVal.Get())
				SetString(pEntity->GetEntityName());
			return true;
		}
		return false;

	default:
		return false;
	}
}

// Apart from string values and the default text, results sit in one static buffer that all
// variants share, so a caller must use or copy the text before the next call.
const char *variant_t::String() const
{
	switch (m_Type)
	{
	case FIELD_VOID:
		s_szVariantText[0] = '\0';
		return s_szVariantText;
	case FIELD_FLOAT:
		// %g keeps six significant digits: 1234567 comes out as 1.23457e+06.
		snprintf(s_szVariantText, sizeof(s_szVariantText), "%g", m_Value.flVal);
		return s_szVariantText;
	case FIELD_STRING:
		return STRING(m_Value.iszVal);
	case FIELD_VECTOR:
		snprintf(s_szVariantText, sizeof(s_szVariantText), "[%g %g %g]", m_Value.vec3Val[0], m_Value.vec3Val[1],
				 m_Value.vec3Val[2]);
		return s_szVariantText;
	case FIELD_INTEGER:
		snprintf(s_szVariantText, sizeof(s_szVariantText), "%i", m_Value.iVal);
		return s_szVariantText;
	case FIELD_BOOLEAN:
		snprintf(s_szVariantText, sizeof(s_szVariantText), "%s", m_Value.bVal ? "true" : "false");
		return s_szVariantText;
	case FIELD_COLOR32:
		snprintf(s_szVariantText, sizeof(s_szVariantText), "%d %d %d %d", m_Value.rgbaVal.r, m_Value.rgbaVal.g,
				 m_Value.rgbaVal.b, m_Value.rgbaVal.a);
		return s_szVariantText;
	case FIELD_EHANDLE:
	{
		const CBaseEntity *pEntity = m_eVal.Get();
		snprintf(s_szVariantText, sizeof(s_szVariantText), "%s",
				 pEntity ? STRING(pEntity->GetEntityName()) : "<<null entity>>");
		return s_szVariantText;
	}
	// Position vectors, shorts, characters and class pointers end here too.
	default:
		return "No conversion to string";
	}
}

// pMember must point to a member of the variant's current type, as nothing here converts; call
// ConvertTo first. A void value writes nothing.
void variant_t::StoreInto(void *pMember) const
{
	switch (m_Type)
	{
	case FIELD_FLOAT:
	case FIELD_INTEGER:
	case FIELD_COLOR32:
		memcpy(pMember, &m_Value, 4);
		break;
	case FIELD_STRING:
		memcpy(pMember, &m_Value.iszVal, sizeof(string_t));
		break;
	case FIELD_VECTOR:
	case FIELD_POSITION_VECTOR:
		memcpy(pMember, m_Value.vec3Val, sizeof(m_Value.vec3Val));
		break;
	case FIELD_BOOLEAN:
		*static_cast<bool *>(pMember) = m_Value.bVal != 0;
		break;
	case FIELD_SHORT:
	{
		// Narrowed into a local first, so exactly two bytes reach the member and its neighbour is
		// left alone.
		const auto value = static_cast<int16_t>(m_Value.iVal);
		memcpy(pMember, &value, sizeof(value));
		break;
	}
	case FIELD_CHARACTER:
		*static_cast<int8_t *>(pMember) = static_cast<int8_t>(m_Value.iVal);
		break;
	case FIELD_EHANDLE:
		*static_cast<CEntityHandleBase *>(pMember) = m_eVal;
		break;
	case FIELD_CLASSPTR:
		*static_cast<CBaseEntity **>(pMember) = m_eVal.Get();
		break;
	default:
		break;
	}
}

// On false the result is left unwritten.
bool VariantStrictInteger(const variant_t &value, int &result)
{
	switch (value.FieldType())
	{
	case FIELD_INTEGER:
		result = value.Int();
		return true;
	case FIELD_FLOAT:
	{
		const float number = value.Float();
		// 3.0 passes and 3.5 does not; NaN fails the range test.
		if (!(number > -2147483648.0f && number < 2147483648.0f) || number != std::trunc(number))
			return false;
		result = static_cast<int>(number);
		return true;
	}
	case FIELD_STRING:
	{
		const char *pszText = value.String();
		char *pszEnd = nullptr;
		// strtol sets errno on a range error but does not clear it on success, so an old ERANGE
		// would refuse a good number.
		errno = 0;
		const long number = std::strtol(pszText, &pszEnd, 10);
		while (pszEnd && (*pszEnd == ' ' || *pszEnd == '\t'))
			++pszEnd;
		// Blanks after the number are allowed, other text is not: "42 " gives 42, while "42x" and
		// empty text are refused. The int limits matter where long is wider than int.
		if (pszEnd == pszText || !pszEnd || *pszEnd || errno == ERANGE || number < INT_MIN || number > INT_MAX)
			return false;
		result = static_cast<int>(number);
		return true;
	}
	default:
		return false;
	}
}
