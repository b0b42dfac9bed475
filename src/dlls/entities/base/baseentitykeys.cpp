/*
 * Turns text keys and values into entity state. ParseMapData feeds each pair of a map block to
 * KeyValue, which handles keys that need a setter or a side effect itself and passes the rest to
 * KeyValueFromDataDesc. That walks the class's data descriptions from the most derived to the
 * root, and DataDesc_ApplyKey writes the first matching member at its offset. The typed variants
 * format their value as text and take the same path, so KeyValue stays the one place where a key
 * gets its meaning.
 */
#include "dlls/entities/base/baseentity.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "game_shared/mapdata/entitymapdata.h"
#include "game_shared/saverestore/saverestoreops.h"
#include "dlls/entities/util/asciicase.h"
#include "game_shared/mapdata/keyparsing.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Holds a class name. Keys given to entities of that class, or resolved in its table or a base
// table after it, are printed by KeyValueFromDataDesc.
ConVar ent_debugkeys("ent_debugkeys", "");

namespace
{
constexpr int KEY_FORMAT_SIZE = 256;

// Names compare ignoring case; the first letters are compared before the rest.
bool KeyNameMatches(const char *pszExternalName, const char *pszKey)
{
	// Comparing one letter first spares the full comparison for most entries, which matters
	// because each key is checked against many names.
	return AsciiToLower(*pszExternalName) == AsciiToLower(*pszKey) && Q_stricmp(pszExternalName, pszKey) == 0;
}

// Parses the value into the member by field type; false for a type that takes no key.
bool ParseKeyField(const fielddesc_t &entry, void *pObject, const char *pszValue)
{
	// The offset is relative to pObject, which must be the object the entry's table describes; for
	// embedded members the caller has already moved the pointer.
	char *pField = static_cast<char *>(pObject) + entry.m_nOffset;
	switch (entry.m_nFieldType)
	{
	// atof and atoi give zero for text that holds no number, so a malformed value sets the member
	// to zero instead of leaving it alone.
	case FIELD_FLOAT:
	case FIELD_TIME:
		*reinterpret_cast<float *>(pField) = static_cast<float>(atof(pszValue));
		return true;
	case FIELD_STRING:
	case FIELD_MODELNAME:
	case FIELD_SOUNDNAME:
		*reinterpret_cast<string_t *>(pField) = AllocPooledString(pszValue);
		return true;
	case FIELD_VECTOR:
	case FIELD_POSITION_VECTOR:
		UTIL_StringToVector(reinterpret_cast<float *>(pField), pszValue);
		return true;
	case FIELD_INTEGER:
	case FIELD_TICK:
		*reinterpret_cast<int *>(pField) = atoi(pszValue);
		return true;
	case FIELD_BOOLEAN:
		*reinterpret_cast<bool *>(pField) = atoi(pszValue) != 0;
		return true;
	// Narrowing keeps the low 16 bits: "70000" is stored as 4464.
	case FIELD_SHORT:
		*reinterpret_cast<short *>(pField) = static_cast<short>(atoi(pszValue));
		return true;
	case FIELD_CHARACTER:
		*reinterpret_cast<char *>(pField) = static_cast<char>(atoi(pszValue));
		return true;
	case FIELD_COLOR32:
		UTIL_StringToColor32(reinterpret_cast<Color *>(pField), pszValue);
		return true;
	case FIELD_CUSTOM:
		// A custom field without operations stores nothing but still counts as handled, which ends
		// the search for the key.
		if (entry.m_pSaveRestoreOps)
			entry.m_pSaveRestoreOps->Parse(SaveCustomFieldInfo_t{pField, pObject, &entry}, pszValue);
		return true;
	case FIELD_VMATRIX:
	case FIELD_VMATRIX_WORLDSPACE:
		UTIL_StringToFloatArray(reinterpret_cast<float *>(pField), 16, pszValue);
		return true;
	case FIELD_MATRIX3X4_WORLDSPACE:
		UTIL_StringToFloatArray(reinterpret_cast<float *>(pField), 12, pszValue);
		return true;
	default:
		Warning("Bad field in entity!!\n");
		return false;
	}
}
} // namespace

// Declared ahead because the two overloads call each other: a table enters the chain of an
// embedded member, and a chain goes through its tables.
bool DataDesc_ApplyKey(void *pObject, const datadescmap_t *pMap, const char *pszKey, const char *pszValue);

// One table of the chain: embedded members first, then key entries.
bool DataDesc_ApplyKey(void *pObject, const fielddesc_t *pEntries, int count, const char *pszKey, const char *pszValue)
{
	for (int i = 0; i < count; ++i)
	{
		const fielddesc_t &entry = pEntries[i];
		if (entry.m_nFlags & FIELDFLAG_PREDICTION)
			continue;
		// Embedded objects are searched through their whole chain with the pointer moved to the
		// member. Arrays of them are passed over, since a key has no way to say which element it
		// means.
		if (entry.m_nFieldType == FIELD_EMBEDDED && entry.m_nCount == 1 && entry.m_pEmbeddedMap &&
			DataDesc_ApplyKey(static_cast<char *>(pObject) + entry.m_nOffset, entry.m_pEmbeddedMap, pszKey, pszValue))
			return true;
		// An entry whose type takes no key warns and returns false, so the search goes on with the
		// entries after it.
		if ((entry.m_nFlags & FIELDFLAG_KEY) && entry.m_pszExternalName && KeyNameMatches(entry.m_pszExternalName, pszKey) &&
			ParseKeyField(entry, pObject, pszValue))
			return true;
	}
	return false;
}

// The whole chain from the map down to its root.
bool DataDesc_ApplyKey(void *pObject, const datadescmap_t *pMap, const char *pszKey, const char *pszValue)
{
	// Derived tables come first, so a derived class's key hides one of the same name in its base.
	for (; pMap; pMap = pMap->m_pBaseMap)
	{
		if (DataDesc_ApplyKey(pObject, pMap->m_pEntries, pMap->m_nEntries, pszKey, pszValue))
			return true;
	}
	return false;
}

// Returns whether the key was recognised. The special keys come before the data description
// because they go through setters or need more than a plain write; a member of the same name is
// not reached through this method.
bool CBaseEntity::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// An output written as its name, '#' and a number is the output itself.
	char key[MAPKEY_MAXLENGTH];
	// The copy lets the suffix be cut without touching the caller's text: "OnTrigger#3" is looked
	// up as "OnTrigger".
	Q_strncpy(key, pszKeyName ? pszKeyName : "", sizeof(key));
	if (char *pszHash = strchr(key, '#'))
		*pszHash = '\0';
	pszValue = pszValue ? pszValue : "";

	if (KeyNameMatches("rendercolor", key) || KeyNameMatches("rendercolor32", key))
	{
		Color color;
		UTIL_StringToColor32(&color, pszValue);
		SetRenderColorRGB(color.r(), color.g(), color.b());
		return true;
	}
	if (KeyNameMatches("renderamt", key))
	{
		SetRenderAlpha(atoi(pszValue));
		return true;
	}
	// This key can set the effect but not clear it: a value of 0 is accepted and leaves the
	// effects as they are. "disablereceiveshadows" and "nodamageforces" behave the same way.
	if (KeyNameMatches("disableshadows", key))
	{
		if (atoi(pszValue))
			AddEffects(EF_CASTS_NO_SHADOW);
		return true;
	}
	if (KeyNameMatches("mins", key) || KeyNameMatches("maxs", key))
	{
		Vector bound;
		UTIL_StringToVector(&bound.x, pszValue);
		bool isMins = KeyNameMatches("mins", key);
		// Just one corner comes from the key; the other is read back from the current bounds, so
		// "mins" and "maxs" may arrive in either order.
		m_Collision.SetCollisionBounds(isMins ? bound : m_Collision.OBBMins(), isMins ? m_Collision.OBBMaxs() : bound);
		return true;
	}
	if (KeyNameMatches("disablereceiveshadows", key))
	{
		if (atoi(pszValue))
			AddEffects(EF_TAKES_NO_SHADOW);
		return true;
	}
	if (KeyNameMatches("nodamageforces", key))
	{
		if (atoi(pszValue))
			AddEFlags(ENTFLAG_NO_DAMAGE_FORCES);
		return true;
	}
	// A single yaw is rewritten as a full angles text, using the current rotation, and sent round
	// again as "angles" so that both keys end in the same setter.
	if (KeyNameMatches("angle", key))
	{
		char angles[64];
		UTIL_AnglesTextOfYaw(m_angRotation, static_cast<float>(atof(pszValue)), angles, sizeof(angles));
		return KeyValue("angles", angles);
	}
	if (KeyNameMatches("angles", key))
	{
		QAngle angles;
		UTIL_StringToVector(&angles.x, pszValue);
		SetAbsAngles(angles);
		return true;
	}
	if (KeyNameMatches("origin", key))
	{
		Vector origin;
		UTIL_StringToVector(&origin.x, pszValue);
		SetAbsOrigin(origin);
		return true;
	}
	if (KeyNameMatches("targetname", key))
	{
		SetName(AllocPooledString(pszValue));
		return true;
	}
	// A key of the data description may be "classname", by which the list files the entity.
	const bool bHandled = KeyValueFromDataDesc(key, pszValue);
	gEntList.UpdateEntityIndex(this);
	return bHandled;
}

// Walks the tables itself instead of calling the chain overload, so that it knows which class
// handled the key and can name it in the debug output.
bool CBaseEntity::KeyValueFromDataDesc(const char *pszKeyName, const char *pszValue)
{
	const char *pszDebugClass = ent_debugkeys.GetString();
	bool debugging = pszDebugClass && *pszDebugClass && Q_stricmp(pszDebugClass, GetClassname()) == 0;
	const char *pszDebugName = GetClassname();
	for (const datadescmap_t *pMap = GetDataDescMap(); pMap; pMap = pMap->m_pBaseMap)
	{
		// Debugging can also be switched on by a base class met on the way up. Keys resolved in a
		// more derived table before that point are not printed.
		if (pszDebugClass && *pszDebugClass && !debugging && Q_stricmp(pMap->m_pszClassName, pszDebugClass) == 0)
		{
			debugging = true;
			pszDebugName = pMap->m_pszClassName;
		}
		if (DataDesc_ApplyKey(this, pMap->m_pEntries, pMap->m_nEntries, pszKeyName, pszValue))
		{
			if (debugging)
				Msg("(%s) key: %-16s value: %s\n", pszDebugName, pszKeyName, pszValue);
			return true;
		}
	}
	if (debugging)
		Msg("!! (%s) key not handled: \"%s\" \"%s\"\n", GetClassname(), pszKeyName, pszValue);
	return false;
}

// The value passes through text with six decimals, so 0.5 arrives as "0.500000" and finer digits
// are lost.
bool CBaseEntity::KeyValueFloat(const char *pszKeyName, float value)
{
	char text[KEY_FORMAT_SIZE];
	Q_snprintf(text, sizeof(text), "%f", value);
	return KeyValue(pszKeyName, text);
}

bool CBaseEntity::KeyValueVector(const char *pszKeyName, const Vector &value)
{
	char text[KEY_FORMAT_SIZE];
	Q_snprintf(text, sizeof(text), "%f %f %f", value.x, value.y, value.z);
	return KeyValue(pszKeyName, text);
}

// Applies the keys in the order the block gives them, so a later key can overwrite an earlier one.
// A block without keys leaves the entity unchanged.
void CBaseEntity::ParseMapData(CEntityMapData *pMapData)
{
	char key[MAPKEY_MAXLENGTH];
	char value[MAPKEY_MAXLENGTH];
	if (!pMapData->GetFirstKey(key, value))
		return;
	do
	{
		// The entity was made as the class its block names first: a later
		// "classname" naming another would file it as a kind it is not.
		if (KeyNameMatches("classname", key) && Q_stricmp(value, GetClassname()) != 0)
		{
			Warning("Entity %s: a second \"classname\" \"%s\" is ignored\n", GetClassname(), value);
			// In a do-while loop this jumps to the condition, so the next key is still fetched and
			// the loop moves on.
			continue;
		}
		KeyValue(key, value);
	} while (pMapData->GetNextKey(key, value));
}
