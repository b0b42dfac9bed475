/*
 * Saves and restores variant_t members. Each variant is written as its type number, followed by a
 * one-field record when the type has one. The value passes through VariantSave_t, whose plain
 * members give the field descriptions fixed offsets to point at. Restore reads in the same order
 * and hands the value to the variant's own setters, so a change to what Save writes needs the same
 * change there.
 */
#include "game_shared/saverestore/saverestoreops.h"
#include "dlls/entities/io/variant.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/savedfield.h"
#include "ostrum0/dbg.h"

#include <cstddef>

namespace
{
// The value of a variant laid out as members, one per saved type.
struct VariantSave_t
{
	bool bVal = false;
	int iVal = 0;
	float flVal = 0.0f;
	string_t iszVal;
	color32 rgbaVal;
	Vector vecSave{0.0f, 0.0f, 0.0f};
	EHANDLE eVal;
};

// The one-entry description a value of the type is saved with; null for a type
// a saved variant cannot hold.
const fielddesc_t *EntryForType(int type)
{
	// Built on the first call and kept, so the returned pointers stay valid. The offsets are into
	// VariantSave_t, so an entry may only be used with such a struct as its base. Vector and
	// position share vecSave and differ only in field type.
	static const fielddesc_t s_Bool = DataDescSavedField(FIELD_BOOLEAN, "bVal", offsetof(VariantSave_t, bVal));
	static const fielddesc_t s_Int = DataDescSavedField(FIELD_INTEGER, "iVal", offsetof(VariantSave_t, iVal));
	static const fielddesc_t s_Float = DataDescSavedField(FIELD_FLOAT, "flVal", offsetof(VariantSave_t, flVal));
	static const fielddesc_t s_EHandle = DataDescSavedField(FIELD_EHANDLE, "eVal", offsetof(VariantSave_t, eVal));
	static const fielddesc_t s_String = DataDescSavedField(FIELD_STRING, "iszVal", offsetof(VariantSave_t, iszVal));
	static const fielddesc_t s_Color = DataDescSavedField(FIELD_COLOR32, "rgbaVal", offsetof(VariantSave_t, rgbaVal));
	static const fielddesc_t s_Vector = DataDescSavedField(FIELD_VECTOR, "vecSave", offsetof(VariantSave_t, vecSave));
	static const fielddesc_t s_Position =
		DataDescSavedField(FIELD_POSITION_VECTOR, "vecSave", offsetof(VariantSave_t, vecSave));
	switch (type)
	{
	case FIELD_BOOLEAN:
		return &s_Bool;
	case FIELD_INTEGER:
		return &s_Int;
	case FIELD_FLOAT:
		return &s_Float;
	case FIELD_EHANDLE:
		return &s_EHandle;
	case FIELD_STRING:
		return &s_String;
	case FIELD_COLOR32:
		return &s_Color;
	case FIELD_VECTOR:
		return &s_Vector;
	case FIELD_POSITION_VECTOR:
		return &s_Position;
	default:
		return nullptr;
	}
}

// The entry of a saved type; null for a void variant, which has no record, and,
// with a warning, for a type a saved variant cannot hold.
const fielddesc_t *RecordEntry(int type)
{
	if (type == FIELD_VOID)
		return nullptr;
	const fielddesc_t *pEntry = EntryForType(type);
	if (!pEntry)
		Warning("Bad type %d in saved variant_t\n", type);
	return pEntry;
}

// The type must be one that EntryForType accepts. Position vectors are handled by the default
// case, so a type added there without a case here would be restored as a position.
void SetFromSaved(variant_t &value, fieldtype_t type, const VariantSave_t &saved)
{
	switch (type)
	{
	case FIELD_BOOLEAN:
		value.SetBool(saved.bVal);
		break;
	case FIELD_INTEGER:
		value.SetInt(saved.iVal);
		break;
	case FIELD_FLOAT:
		value.SetFloat(saved.flVal);
		break;
	case FIELD_EHANDLE:
		value.Set(FIELD_EHANDLE, &saved.eVal);
		break;
	case FIELD_STRING:
		value.SetString(saved.iszVal);
		break;
	case FIELD_COLOR32:
		value.SetColor(saved.rgbaVal.r, saved.rgbaVal.g, saved.rgbaVal.b, saved.rgbaVal.a);
		break;
	case FIELD_VECTOR:
		value.SetVector(saved.vecSave);
		break;
	default:
		value.SetPosition(saved.vecSave);
		break;
	}
}

// The number comes straight from the save, so it is checked against the range of field types
// before the cast; void and numbers outside the range leave the value as it was.
void SetZeroOfType(variant_t &value, int type)
{
	if (type <= FIELD_VOID || type >= FIELD_TYPECOUNT)
		return;
	// Set reads a value of the given type through the pointer, so the buffer must be as large and
	// as aligned as the largest one; a vector's three floats take 12 of the 16 bytes.
	alignas(16) const unsigned char zero[16] = {};
	value.Set(static_cast<fieldtype_t>(type), zero);
}

class CVariantSaveDataOps final : public CDefSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		const auto *pValues = static_cast<const variant_t *>(fieldInfo.m_pField);
		for (int i = 0; i < fieldInfo.m_pTypeDesc->m_nCount; ++i)
		{
			const variant_t &value = pValues[i];
			const int type = value.FieldType();
			// Written even for a void variant: Restore reads one type per element and decides from
			// it whether a record follows.
			pSave->WriteInt(&type, 1);
			const fielddesc_t *pEntry = RecordEntry(type);
			if (!pEntry)
				continue;
			// Readers whose type does not match give zero, so all members can be filled without a
			// switch, and pEntry picks the one written. An integer variant of 7 fills iVal with 7
			// and bVal with false, and only iVal is saved.
			VariantSave_t saved;
			saved.bVal = value.Bool();
			saved.iVal = value.Int();
			saved.flVal = value.Float();
			saved.iszVal = value.StringID();
			saved.rgbaVal = value.Color32();
			saved.vecSave = value.GetVector();
			saved.eVal = value.Handle();
			pSave->WriteFields(fieldInfo.m_pTypeDesc->m_pszFieldName, &saved, nullptr, pEntry, 1);
		}
	}

	// A type with no saved record keeps its type with a zero value; one a
	// variant cannot hold at all (a damaged save) leaves the variant void.
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		auto *pValues = static_cast<variant_t *>(fieldInfo.m_pField);
		for (int i = 0; i < fieldInfo.m_pTypeDesc->m_nCount; ++i)
		{
			variant_t &value = pValues[i];
			// Starts from void, so nothing of the old value survives when the record cannot be
			// read.
			value = variant_t();
			const int type = pRestore->ReadInt();
			const fielddesc_t *pEntry = RecordEntry(type);
			if (!pEntry)
			{
				SetZeroOfType(value, type);
				continue;
			}
			VariantSave_t saved;
			if (pRestore->ReadFields(fieldInfo.m_pTypeDesc->m_pszFieldName, &saved, nullptr, pEntry, 1))
				SetFromSaved(value, static_cast<fieldtype_t>(type), saved);
		}
	}

	// Only the type counts: an integer 0 is not empty, and one such element makes a whole array of
	// void variants worth saving.
	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		const auto *pValues = static_cast<const variant_t *>(fieldInfo.m_pField);
		for (int i = 0; i < fieldInfo.m_pTypeDesc->m_nCount; ++i)
		{
			if (pValues[i].FieldType() != FIELD_VOID)
				return false;
		}
		return true;
	}
};
} // namespace

ISaveRestoreOps *VariantSaveDataOps()
{
	static CVariantSaveDataOps s_Ops;
	return &s_Ops;
}
