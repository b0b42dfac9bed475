// variant_t: the typed value that travels with inputs and outputs (a connection's
// parameter, an output's value, a queued event's value, what a handler receives).
// It converts between some types when an input expects another and renders
// itself as text for messages.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "interfaces/string_t.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

class ISaveRestoreOps;

struct color32
{
	uint8_t r = 0;
	uint8_t g = 0;
	uint8_t b = 0;
	uint8_t a = 0;
};

class variant_t
{
public:
	variant_t() = default;

	fieldtype_t FieldType() const { return m_Type; }

	// Copies a value of the given type; a type a variant does not hold leaves it void.
	void Set(fieldtype_t type, const void *pValue);
	void SetBool(bool value);
	void SetInt(int value);
	void SetFloat(float value);
	void SetString(string_t value);
	void SetVector(const Vector &value);
	void SetPosition(const Vector &value);
	void SetColor(int r, int g, int b, int a = 0);
	void SetEntity(CBaseEntity *pEntity);

	// Each reader returns its member when the type matches, else zero, null or none.
	bool Bool() const { return m_Type == FIELD_BOOLEAN && m_Value.bVal; }
	int Int() const { return m_Type == FIELD_INTEGER ? m_Value.iVal : 0; }
	float Float() const { return m_Type == FIELD_FLOAT ? m_Value.flVal : 0.0f; }
	string_t StringID() const { return m_Type == FIELD_STRING ? m_Value.iszVal : string_t(); }
	color32 Color32() const { return m_Type == FIELD_COLOR32 ? m_Value.rgbaVal : color32{}; }
	Vector GetVector() const;
	EHANDLE GetEntity() const { return m_Type == FIELD_EHANDLE ? m_eVal : EHANDLE(); }
	// The handle whatever the type (entity and class-pointer values keep it here).
	const EHANDLE &Handle() const { return m_eVal; }

	// Converts in place; false (unchanged) for a pair without a conversion.
	bool ConvertTo(fieldtype_t newType);
	// The value as text, in one buffer shared by all variants (valid until the next call).
	const char *String() const;
	// Writes the value into a member laid out as the variant's type.
	void StoreInto(void *pMember) const;

private:
	union Value_t
	{
		bool bVal;
		int iVal;
		float flVal;
		string_t iszVal;
		color32 rgbaVal;
		float vec3Val[3];
	};

	void Reset(fieldtype_t type);

	Value_t m_Value{.vec3Val = {0.0f, 0.0f, 0.0f}};
	EHANDLE m_eVal;
	fieldtype_t m_Type = FIELD_VOID;
};

// The custom-member operations of variant_t members.
ISaveRestoreOps *VariantSaveDataOps();

// The whole number a value carries: an integer, a float without a fraction, or
// text that reads wholly as one (surrounding blanks allowed), within the range
// of int. False for any other value (a fraction, words, no value), which a
// health input ignores.
bool VariantStrictInteger(const variant_t &value, int &result);
